// What the renderer may replace with its output, and the names it writes under.
#include "tests/support/TestWaves.h"
#include "tests/support/WaveformFixture.h"
#include "tests/tools/ToolRunner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iostream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <tuple>
#include <unistd.h>

using namespace ToolRunner;

namespace
{
// What a directory entry is, itself (a link is not followed): kind, device and inode.
using Node = std::tuple<mode_t, dev_t, ino_t>;

Node nodeOf (const juce::File& file)
{
    struct stat info
    {
    };
    if (::lstat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return {};
    return { info.st_mode, info.st_rdev, info.st_ino };
}

bool makeSocket (const juce::File& file)
{
    const auto path = file.getFullPathName().toStdString();
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof (address.sun_path))
        return false;
    std::memcpy (address.sun_path, path.c_str(), path.size() + 1);
    const int socket = ::socket (AF_UNIX, SOCK_STREAM, 0);
    const bool bound = socket >= 0 && ::bind (socket, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0;
    if (socket >= 0)
        ::close (socket);
    return bound;
}

juce::String repeated (const char* utf8, int times) { return juce::String::repeatedString (juce::String::fromUTF8 (utf8), times); }
} // namespace

TEST (Renderer, LeavesAnOutThatIsNoRegularFileAsItIs)
{
    WaveformFixture fixture;
    fixture.addWave ("A", "Saw.wav", TestWaves::rampCycle());
    const auto dir = fixture.getDirectory();
    const auto at = [&] (const char* name) { return dir.getChildFile (name); };

    // A copy of the system's /dev/null needs the right to make device nodes.
    const bool haveDevice = ::mknod (at ("null").getFullPathName().toRawUTF8(), S_IFCHR | 0666, makedev (1, 3)) == 0;
    ASSERT_EQ (::mkfifo (at ("fifo").getFullPathName().toRawUTF8(), 0644), 0);
    ASSERT_TRUE (makeSocket (at ("socket")));
    ASSERT_TRUE (at ("folder").createDirectory());
    at ("folder/inside.txt").replaceWithText ("kept");
    ASSERT_TRUE (juce::File::createSymbolicLink (at ("to-fifo.wav"), "fifo", false));
    ASSERT_TRUE (juce::File::createSymbolicLink (at ("to-folder.wav"), at ("folder").getFullPathName(), false));

    juce::StringArray nodes { "fifo", "socket", "folder", "to-fifo.wav", "to-folder.wav" };
    if (haveDevice)
        nodes.insert (0, "null");
    else
        std::cout << "cannot make a device node here: the device case is left out\n";

    const auto before = namesIn (dir);
    std::vector<Node> nodesBefore;
    for (const auto& name : before)
        nodesBefore.push_back (nodeOf (dir.getChildFile (name)));

    for (const auto& name : nodes)
    {
        SCOPED_TRACE (name);
        const auto outcome = run ({ TAVREL_RENDER, "--out", dir.getChildFile (name).getFullPathName(), "--seconds", "0.1" });
        EXPECT_EQ (outcome.exitCode, 2);
        ASSERT_EQ (outcome.lines.size(), 1) << outcome.lines.joinIntoString ("\n");
        EXPECT_TRUE (outcome.lines[0].contains ("--out " + dir.getChildFile (name).getFullPathName())) << outcome.lines[0];
        EXPECT_TRUE (outcome.lines[0].endsWith (", not a regular file")) << outcome.lines[0];
    }
    EXPECT_EQ (namesIn (dir), before) << "nothing written, nothing deleted";
    for (int i = 0; i < before.size(); ++i)
        EXPECT_EQ (nodeOf (dir.getChildFile (before[i])), nodesBefore[(size_t) i]) << before[i] << " is what it was";
    EXPECT_EQ (at ("folder/inside.txt").loadFileAsString(), "kept");
    ::unlink (at ("socket").getFullPathName().toRawUTF8()); // the framework takes a socket for a folder and cannot delete it

    // Only a renderer that has just refused a device of its own is trusted with the system's.
    if (haveDevice && ! ::testing::Test::HasFailure())
    {
        const juce::File null ("/dev/null");
        const auto node = nodeOf (null);
        const auto outcome = run ({ TAVREL_RENDER, "--out", "/dev/null", "--seconds", "0.1" });
        EXPECT_EQ (outcome.exitCode, 2);
        EXPECT_EQ (outcome.lines.joinIntoString ("\n"), "TavrelRender: --out /dev/null: is a device, not a regular file");
        EXPECT_EQ (nodeOf (null), node);
    }
}

TEST (Renderer, ReplacesTheFileALinkLeadsToAndKeepsTheLink)
{
    WaveformFixture fixture;
    fixture.addWave ("A", "Saw.wav", TestWaves::rampCycle());
    const auto dir = fixture.getDirectory();
    const auto at = [&] (const char* name) { return dir.getChildFile (name); };
    at ("renders").createDirectory();
    at ("renders/take.wav").replaceWithText ("an older render");
    ASSERT_TRUE (juce::File::createSymbolicLink (at ("take.wav"), "renders/take.wav", false));
    ASSERT_TRUE (juce::File::createSymbolicLink (at ("chain.wav"), "take.wav", false));
    ASSERT_TRUE (juce::File::createSymbolicLink (at ("fresh.wav"), at ("renders/fresh.wav").getFullPathName(), false));
    ASSERT_TRUE (juce::File::createSymbolicLink (at ("loop-a.wav"), "loop-b.wav", false));
    ASSERT_TRUE (juce::File::createSymbolicLink (at ("loop-b.wav"), "loop-a.wav", false));

    struct Case
    {
        const char* out;
        const char* seconds;
        const char* written; // the file the render must replace or make
    };
    const Case cases[] = {
        { "take.wav", "0.1", "renders/take.wav" },    // a relative link
        { "chain.wav", "0.2", "renders/take.wav" },   // a link to a link
        { "fresh.wav", "0.25", "renders/fresh.wav" }, // a link to nothing yet
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.out);
        EXPECT_EQ (run ({ TAVREL_RENDER, "--out", at (c.out).getFullPathName(), "--seconds", c.seconds }).exitCode, 0);
        EXPECT_EQ (readWave (at (c.written)).getNumSamples(), (int) std::round (juce::String (c.seconds).getDoubleValue() * 48000.0));
    }
    EXPECT_EQ (at ("take.wav").getNativeLinkedTarget(), "renders/take.wav");
    EXPECT_EQ (at ("chain.wav").getNativeLinkedTarget(), "take.wav");
    EXPECT_EQ (at ("fresh.wav").getNativeLinkedTarget(), at ("renders/fresh.wav").getFullPathName());

    const auto loop = run ({ TAVREL_RENDER, "--out", at ("loop-a.wav").getFullPathName(), "--seconds", "0.1" });
    EXPECT_EQ (loop.exitCode, 2);
    EXPECT_EQ (loop.lines.size(), 1) << loop.lines.joinIntoString ("\n");

    EXPECT_EQ (namesIn (dir), juce::StringArray ({ "A", "A/Saw.wav", "chain.wav", "fresh.wav", "loop-a.wav", "loop-b.wav", "renders",
                                                   "renders/fresh.wav", "renders/take.wav", "take.wav" }))
        << "no temporary file left beside a link or its file";
}

TEST (Renderer, WritesUnderAnyNameTheFileSystemTakes)
{
    WaveformFixture fixture;
    fixture.addWave ("A", "Saw.wav", TestWaves::rampCycle());
    const auto dir = fixture.getDirectory();
    const auto before = namesIn (dir);

    // Names up to the 255 bytes a name may have, counted in UTF-8; the hidden
    // temporary name beside each must fit as well.
    const juce::String names[] = {
        "a.wav",
        repeated ("n", 246) + ".wav",
        repeated ("n", 251) + ".wav",
        repeated ("\xc3\xbc", 123) + ".wav",      // "ü": 250 bytes
        repeated ("\xe3\x81\x82", 83) + "xx.wav", // "あ": 255 bytes; the temporary name is cut between characters
    };
    for (const auto& name : names)
    {
        SCOPED_TRACE (juce::String (name.getNumBytesAsUTF8()) + " bytes");
        ASSERT_LE (name.getNumBytesAsUTF8(), 255u);
        const auto outcome = runIn (dir, { TAVREL_RENDER, "--out", name, "--seconds", "0.05" });
        EXPECT_EQ (outcome.exitCode, 0) << outcome.lines.joinIntoString ("\n");
        auto expected = before;
        expected.add (name);
        expected.sort (false);
        EXPECT_EQ (namesIn (dir), expected);
        dir.getChildFile (name).deleteFile();
    }

    const auto tooLong = runIn (dir, { TAVREL_RENDER, "--out", repeated ("n", 252) + ".wav", "--seconds", "0.05" });
    EXPECT_EQ (tooLong.exitCode, 2);
    ASSERT_EQ (tooLong.lines.size(), 1) << tooLong.lines.joinIntoString ("\n");
    EXPECT_TRUE (tooLong.lines[0].endsWith ("File name too long")) << tooLong.lines[0];
    EXPECT_EQ (namesIn (dir), before);
}
