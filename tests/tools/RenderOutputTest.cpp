// What the tools may replace with their output, the paths and names they write under,
// and what they leave when stopped part way.
#include "engine/waves/WaveformFolder.h"
#include "tests/support/TestWaves.h"
#include "tests/support/WaveformFixture.h"
#include "tests/tools/FileSystemFixtures.h"
#include "tests/tools/ToolRunner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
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

// Uses lstat, so a symbolic link is described as the link itself and is not followed. The tuple
// holds st_mode (kind and permission bits), st_rdev and st_ino, so an entry that was replaced or
// changed kind compares unequal. A path that cannot be lstat'ed gives a default tuple.
Node nodeOf (const juce::File& file)
{
    struct stat info
    {
    };
    if (::lstat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return {};
    return { info.st_mode, info.st_rdev, info.st_ino };
}

// Binding an AF_UNIX stream socket to a path creates a socket node there. The node stays after the
// descriptor is closed, which is all that is needed here.
bool makeSocket (const juce::File& file)
{
    const auto path = file.getFullPathName().toStdString();
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The path and its terminating NUL must fit in sun_path; a path as long as the array leaves no
    // room for the NUL and is turned down.
    if (path.size() >= sizeof (address.sun_path))
        return false;
    std::memcpy (address.sun_path, path.c_str(), path.size() + 1);
    const int socket = ::socket (AF_UNIX, SOCK_STREAM, 0);
    // bind is only tried on a valid descriptor, and the descriptor is closed either way.
    const bool bound = socket >= 0 && ::bind (socket, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0;
    if (socket >= 0)
        ::close (socket);
    return bound;
}

// Repeats a UTF-8 sequence as whole characters; for example, repeated ("\xc3\xbc", 2) is two "ü",
// which is four bytes.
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
    // A named pipe; opening it for writing would block the renderer if the refusal did not come
    // first.
    ASSERT_EQ (::mkfifo (at ("fifo").getFullPathName().toRawUTF8(), 0644), 0);
    ASSERT_TRUE (makeSocket (at ("socket")));
    // A folder with a file in it, so that a render which removed or replaced the folder would
    // show.
    ASSERT_TRUE (at ("folder").createDirectory());
    at ("folder/inside.txt").replaceWithText ("kept");
    // A relative link to the fifo and an absolute link to the folder, so both kinds of link target
    // end in something that is not a regular file.
    ASSERT_TRUE (juce::File::createSymbolicLink (at ("to-fifo.wav"), "fifo", false));
    ASSERT_TRUE (juce::File::createSymbolicLink (at ("to-folder.wav"), at ("folder").getFullPathName(), false));

    juce::StringArray nodes { "fifo", "socket", "folder", "to-fifo.wav", "to-folder.wav" };
    // The device row is only added when mknod succeeded, which needs privilege.
    if (haveDevice)
        nodes.insert (0, "null");
    else
        std::cout << "cannot make a device node here: the device case is left out\n";

    // Names and node identities are taken before any render, so a node swapped for a regular file
    // of the same name is caught.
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
    // The node comparison also checks the kind and inode of every entry, not just that the names
    // are still there.
    EXPECT_EQ (namesIn (dir), before) << "nothing written, nothing deleted";
    for (int i = 0; i < before.size(); ++i)
        EXPECT_EQ (nodeOf (dir.getChildFile (before[i])), nodesBefore[(size_t) i]) << before[i] << " is what it was";
    EXPECT_EQ (at ("folder/inside.txt").loadFileAsString(), "kept");
    ::unlink (at ("socket").getFullPathName().toRawUTF8()); // the framework takes a socket for a folder and cannot delete it

    // Only a renderer that has just refused a device of its own is trusted with the system's.
    if (haveDevice && ! ::testing::Test::HasFailure())
    {
        // /dev/null is only tried when the device row ran and everything so far passed, so a
        // renderer that did not refuse its own copy never gets the system's.
        const juce::File null ("/dev/null");
        const auto node = nodeOf (null);
        const auto outcome = run ({ TAVREL_RENDER, "--out", "/dev/null", "--seconds", "0.1" });
        EXPECT_EQ (outcome.exitCode, 2);
        // The message names the kind, "a device", as well as the general refusal.
        EXPECT_EQ (outcome.lines.joinIntoString ("\n"), "TavrelRender: --out /dev/null: is a device, not a regular file");
        EXPECT_EQ (nodeOf (null), node);
    }

    // Its stdout, a pipe here, by the names the system gives it: what the kernel opens
    // there decides, not the link's text.
    for (const char* name : { "/dev/stdout", "/proc/self/fd/1" })
    {
        SCOPED_TRACE (name);
        // The runner reads the child's stdout through a pipe, so both names lead to a FIFO. The
        // message shows the link's target, pipe:[inode], in parentheses.
        const auto outcome = run ({ TAVREL_RENDER, "--out", name, "--seconds", "0.1" });
        EXPECT_EQ (outcome.exitCode, 2);
        ASSERT_EQ (outcome.lines.size(), 1) << outcome.lines.joinIntoString ("\n");
        EXPECT_TRUE (outcome.lines[0].startsWith (juce::String ("TavrelRender: --out ") + name + " (a link to pipe:[")) << outcome.lines[0];
        EXPECT_TRUE (outcome.lines[0].endsWith ("]): is a FIFO, not a regular file")) << outcome.lines[0];
    }
}

TEST (Renderer, ReplacesTheFileALinkLeadsToAndKeepsTheLink)
{
    WaveformFixture fixture;
    fixture.addWave ("A", "Saw.wav", TestWaves::rampCycle());
    const auto dir = fixture.getDirectory();
    const auto at = [&] (const char* name) { return dir.getChildFile (name); };
    // renders/take.wav exists, renders/fresh.wav does not, and loop-a.wav and loop-b.wav point at
    // each other.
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
        // The expected length is the seconds at 48000 Hz: 0.1 gives 4800, 0.2 gives 9600 and 0.25
        // gives 12000. This also shows the second render replaced the file the first one made.
        EXPECT_EQ (readWave (at (c.written)).getNumSamples(), (int) std::round (juce::String (c.seconds).getDoubleValue() * 48000.0));
    }
    // Each link still holds the text it was given, whether relative or absolute, so the render
    // wrote through the link rather than replacing it.
    EXPECT_EQ (at ("take.wav").getNativeLinkedTarget(), "renders/take.wav");
    EXPECT_EQ (at ("chain.wav").getNativeLinkedTarget(), "take.wav");
    EXPECT_EQ (at ("fresh.wav").getNativeLinkedTarget(), at ("renders/fresh.wav").getFullPathName());

    // A cycle of links has no file at its end, so it is refused on one line.
    const auto loop = run ({ TAVREL_RENDER, "--out", at ("loop-a.wav").getFullPathName(), "--seconds", "0.1" });
    EXPECT_EQ (loop.exitCode, 2);
    EXPECT_EQ (loop.lines.size(), 1) << loop.lines.joinIntoString ("\n");

    // The full recursive listing after every row, so any hidden temporary name left in dir or in
    // renders would appear.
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
        // Run inside dir so the name is the whole relative path, and its length is the length of
        // one name.
        const auto outcome = runIn (dir, { TAVREL_RENDER, "--out", name, "--seconds", "0.05" });
        EXPECT_EQ (outcome.exitCode, 0) << outcome.lines.joinIntoString ("\n");
        auto expected = before;
        expected.add (name);
        // Sorted the same way, without ignoring case, so it can be compared with namesIn.
        expected.sort (false);
        EXPECT_EQ (namesIn (dir), expected);
        // Removed so that each row starts from the same listing.
        dir.getChildFile (name).deleteFile();
    }

    // 252 + 4 = 256 bytes, one more than a name may have, so the system's "File name too long"
    // error is reported and nothing is made.
    const auto tooLong = runIn (dir, { TAVREL_RENDER, "--out", repeated ("n", 252) + ".wav", "--seconds", "0.05" });
    EXPECT_EQ (tooLong.exitCode, 2);
    ASSERT_EQ (tooLong.lines.size(), 1) << tooLong.lines.joinIntoString ("\n");
    EXPECT_TRUE (tooLong.lines[0].endsWith ("File name too long")) << tooLong.lines[0];
    EXPECT_EQ (namesIn (dir), before);
}

namespace
{
// A path inside dir by text alone: the framework's getChildFile takes a name starting
// with "~" for one in the home folder.
juce::File inside (const juce::File& dir, const juce::String& path) { return juce::File (dir.getFullPathName() + "/" + path); }

// A state file from the fuzz corpus, used as a --state input that reads without error.
juce::File stateSeed() { return juce::File (TAVREL_FUZZ_CORPUS_DIR).getChildFile ("state/valid-default.bin"); }

// A waveform folder holding an earlier render, which a render that stops part way
// must leave as it was, with nothing beside it.
struct EarlierRender
{
    // The members are built in declaration order: the fixture first, then dir and out from it. The
    // names are taken only after out exists, so they include it.
    EarlierRender()
    {
        fixture.addWave ("A", "Saw.wav", TestWaves::rampCycle());
        out.replaceWithText ("the last good render");
        names = namesIn (dir);
    }

    // The folder holds exactly the names it had, and out still holds the text it had.
    void expectKept() const
    {
        EXPECT_EQ (namesIn (dir), names);
        EXPECT_EQ (out.loadFileAsString(), "the last good render");
    }

    WaveformFixture fixture;
    // Declared after fixture so that getDirectory is called on a fixture already built.
    const juce::File dir = fixture.getDirectory(), out = dir.getChildFile ("out.wav");
    juce::StringArray names;
};
} // namespace

TEST (Tools, ReadEveryPathAsTheKernelDoes)
{
    WaveformFixture fixture;
    fixture.addWave ("A", "Saw.wav", TestWaves::rampCycle());
    const auto dir = fixture.getDirectory();
    // HOME is pointed at this empty folder; if it is still empty afterwards, no "~" was taken as
    // the home folder.
    TemporaryFolder home;
    ASSERT_TRUE (inside (dir, "real/sub").createDirectory());
    // A real folder named "~" inside dir, which a path starting with "~" must reach.
    ASSERT_TRUE (inside (dir, "~").createDirectory());
    ASSERT_TRUE (juce::File::createSymbolicLink (inside (dir, "linked"), "real/sub", false));
    // A relative link inside real/sub whose ".." is resolved from real/sub, giving
    // real/target.wav.
    ASSERT_TRUE (juce::File::createSymbolicLink (inside (dir, "real/sub/out.wav"), "../target.wav", false));
    // These files are written again before each row, so every row starts with the same older
    // renders.
    const char* const olderRenders[] = { "target.wav", "real/target.wav", "x.wav", "~/x.wav" };
    ASSERT_TRUE (midiSeed ("song.mid").copyFileTo (inside (dir, "~/song.mid")));
    ASSERT_TRUE (stateSeed().copyFileTo (inside (dir, "~/patch.state")));

    // A shared folder (sticky, writable by all, root's): links there are followed for
    // their owner and the folder's, and no one else's, dangling or not.
    const bool root = ::geteuid() == 0;
    // Making a link owned by another user needs chown rights, so these cases exist only as root.
    if (root)
    {
        ASSERT_TRUE (inside (dir, "pub").createDirectory());
        ASSERT_EQ (::chmod (inside (dir, "pub").getFullPathName().toRawUTF8(), 01777), 0);
        for (const auto& [link, target] : { std::pair ("pub/theirs.wav", "../target.wav"), std::pair ("pub/dangling.wav", "../made.wav"),
                                            std::pair ("pub/their-folder", "../real/sub"), std::pair ("pub/mine.wav", "../x.wav") })
        {
            ASSERT_TRUE (juce::File::createSymbolicLink (inside (dir, link), target, false));
            // mine.wav stays owned by root, who also owns the folder, so it is the one link that
            // is followed.
            if (juce::String (link) != "pub/mine.wav")
            {
                // lchown changes the owner of the link itself, not of its target.
                ASSERT_EQ (::lchown (inside (dir, link).getFullPathName().toRawUTF8(), nobodyUser(), nobodyGroup()), 0);
            }
        }
    }
    else
        std::cout << "not root: the links of another user in a shared folder are left out\n";

    struct Case
    {
        juce::StringArray args;
        const char* written; // what the render makes or replaces; nullptr: refused
    };
    // Each written value is relative to dir. For example, linked/../new.wav goes through linked to
    // real/sub and then up to real, giving real/new.wav rather than new.wav beside linked.
    std::vector<Case> cases = {
        { { "--out", "linked/out.wav" }, "real/target.wav" }, // the link's "..": from where the link lies
        { { "--out", "linked/../new.wav" }, "real/new.wav" }, // ".." after a linked folder: that folder's parent
        { { "--out", "~/x.wav" }, "~/x.wav" },                // "~" is a name like any other
        { { "--out", "~\\x.wav" }, "~\\x.wav" },
        { { "--out", "x.wav", "--midi", "~/song.mid" }, "x.wav" },
        { { "--out", "x.wav", "--state", "~/patch.state" }, "x.wav" },
        { { "--out", "~nobody/x.wav" }, nullptr }, // no such folder here, and no other user's home
        { { "--out", "x.wav/" }, nullptr },        // a trailing "/" names a folder
        { { "--out", "new.wav/" }, nullptr },
        { { "--out", "real/.." }, nullptr },
        { { "--out", "real/sub/." }, nullptr },
        { { "--out", "" }, nullptr },
    };
    if (root)
        cases.insert (cases.end(), {
                                       { { "--out", "pub/theirs.wav" }, nullptr },
                                       { { "--out", "pub/dangling.wav" }, nullptr },
                                       { { "--out", "pub/their-folder/out.wav" }, nullptr },
                                       { { "--out", "pub/mine.wav" }, "x.wav" },
                                   });
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        for (const char* name : olderRenders)
            inside (dir, name).replaceWithText ("an older render");
        const auto names = namesIn (dir);
        // env sets HOME for the renderer alone, so any "~" expansion would land in the watched
        // home folder.
        juce::StringArray command { "env", "HOME=" + home.getDirectory().getFullPathName(), TAVREL_RENDER, "--seconds", "0.05" };
        command.addArray (c.args);
        const auto outcome = runIn (dir, command);
        EXPECT_TRUE (namesIn (home.getDirectory()).isEmpty()) << "nothing in the home folder";

        auto expected = names;
        if (c.written != nullptr)
        {
            EXPECT_EQ (outcome.exitCode, 0) << outcome.lines.joinIntoString ("\n");
            // 0.05 s at 48000 Hz is 2400 samples.
            EXPECT_EQ (readWave (inside (dir, c.written)).getNumSamples(), 2400);
            // A replaced file is already in the list; a newly made one is added, and the list is
            // sorted again.
            expected.addIfNotAlreadyThere (c.written);
            expected.sort (false);
        }
        else
        {
            EXPECT_EQ (outcome.exitCode, 2);
            ASSERT_EQ (outcome.lines.size(), 1) << outcome.lines.joinIntoString ("\n");
            // The refusal shows the given path joined to the working folder as text, not as the
            // path it resolves to.
            EXPECT_TRUE (outcome.lines[0].startsWith ("TavrelRender: --out " + dir.getFullPathName() + "/" + c.args[1] + ": "))
                << outcome.lines[0];
        }
        EXPECT_EQ (namesIn (dir), expected);
        // Only the file a row names as written may differ from "an older render".
        for (const char* name : olderRenders)
            EXPECT_TRUE ((c.written != nullptr && juce::String (c.written) == name)
                         || inside (dir, name).loadFileAsString() == "an older render")
                << name;
    }
    // The link that the first row wrote through still holds its own text.
    EXPECT_EQ (inside (dir, "linked/out.wav").getNativeLinkedTarget(), "../target.wav");

    // The wave generator's folder likewise.
    for (const auto& [given, made] : { std::pair ("~/waves", "~/waves"), std::pair ("linked/../waves", "real/waves") })
    {
        SCOPED_TRACE (given);
        EXPECT_EQ (runIn (dir, { "env", "HOME=" + home.getDirectory().getFullPathName(), TAVREL_WAVE_GENERATOR, given }).exitCode, 0);
        // The folder the generator made holds 11 waves.
        EXPECT_EQ (WaveformFolder::scan (inside (dir, made)).size(), 11u);
        EXPECT_TRUE (namesIn (home.getDirectory()).isEmpty());
    }
    if (root)
    {
        const auto names = namesIn (dir);
        // The generator is refused the folder reached through a nobody-owned link in the shared
        // folder, exits with 1, and makes nothing.
        const auto outcome = runIn (dir, { TAVREL_WAVE_GENERATOR, "pub/their-folder/waves" });
        EXPECT_EQ (outcome.exitCode, 1);
        EXPECT_TRUE (
            outcome.lines.joinIntoString ("\n").contains ("the symbolic link " + dir.getFullPathName() + "/pub/their-folder belongs to"))
            << outcome.lines.joinIntoString ("\n");
        EXPECT_EQ (namesIn (dir), names);
    }
}

TEST (Renderer, RefusesToWriteOverAnyOfItsInputs)
{
    WaveformFixture fixture;
    fixture.addWave ("A", "Saw.wav", TestWaves::rampCycle());
    const auto dir = fixture.getDirectory();
    ASSERT_TRUE (midiSeed ("song.mid").copyFileTo (dir.getChildFile ("song.mid")));
    ASSERT_TRUE (stateSeed().copyFileTo (dir.getChildFile ("patch.state")));
    const auto state = bytesOf (stateSeed());
    // A hard link shares song.mid's inode, so the two are the same file under two names.
    ASSERT_EQ (
        ::link (dir.getChildFile ("song.mid").getFullPathName().toRawUTF8(), dir.getChildFile ("hard.mid").getFullPathName().toRawUTF8()),
        0);
    ASSERT_TRUE (juce::File::createSymbolicLink (dir.getChildFile ("soft.mid"), "song.mid", false));
    ASSERT_TRUE (dir.getChildFile ("sub").createDirectory());
    const auto song = bytesOf (dir.getChildFile ("song.mid"));
    const auto before = namesIn (dir);

    struct Case
    {
        const char* option;
        const char* input;
        const char* out;
    };
    // In every row, out names the input under another path: the same name, a hard link, a symbolic
    // link followed in either direction, a path through sub/.. or a leading "./".
    const Case cases[] = {
        { "--midi", "song.mid", "song.mid" },        { "--midi", "song.mid", "hard.mid" },        { "--midi", "song.mid", "soft.mid" },
        { "--midi", "soft.mid", "song.mid" },        { "--midi", "song.mid", "sub/../song.mid" }, { "--midi", "./song.mid", "song.mid" },
        { "--state", "patch.state", "patch.state" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.option) + " " + c.input + " --out " + c.out);
        const auto outcome = runIn (dir, { TAVREL_RENDER, c.option, c.input, "--out", c.out, "--seconds", "0.05" });
        EXPECT_EQ (outcome.exitCode, 2);
        ASSERT_EQ (outcome.lines.size(), 1) << outcome.lines.joinIntoString ("\n");
        // The reason names the option whose file it is.
        EXPECT_TRUE (outcome.lines[0].contains (juce::String (": is the file ") + c.option + " reads")) << outcome.lines[0];
        EXPECT_EQ (namesIn (dir), before);
        EXPECT_EQ (bytesOf (dir.getChildFile ("song.mid")), song);
        EXPECT_EQ (bytesOf (dir.getChildFile ("patch.state")), state);
        // The symbolic link is still a link to song.mid and was not replaced by a file.
        EXPECT_EQ (dir.getChildFile ("soft.mid").getNativeLinkedTarget(), "song.mid");
    }
}

namespace
{
// The hidden file a render writes in dir, once it holds more than `bytes`; none when
// it does not come within 20 s.
juce::File temporaryIn (const juce::File& dir, juce::int64 bytes)
{
    // Polls for up to 20000 rounds with a sleep of at least 1 ms each, so at least 20 s. It
    // returns the first hidden regular file in dir larger than the given number of bytes, or a
    // default File if none appears in time.
    for (int tries = 0; tries < 20000; ++tries)
    {
        for (const auto& entry : juce::RangedDirectoryIterator (dir, false, "*", juce::File::findFiles))
            if (entry.getFile().getFileName().startsWith (".") && entry.getFileSize() > bytes)
                return entry.getFile();
        juce::Thread::sleep (1);
    }
    return {};
}
} // namespace

// A shared earlier render whose folder and file every signal row must leave untouched.
TEST (Renderer, LeavesNothingBehindWhenASignalEndsIt)
{
    const EarlierRender earlier;
    const auto& dir = earlier.dir;
    const auto& out = earlier.out;
    // With out at 0644, a temporary file found at 0600 shows that the mode used while writing is
    // not out's mode.
    ASSERT_EQ (::chmod (out.getFullPathName().toRawUTF8(), 0644), 0);

    for (const int signal : { SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGUSR1, SIGALRM })
    {
        SCOPED_TRACE (::strsignal (signal));
        // 3000 s of audio with four notes, so the render is still writing when the signal comes.
        auto render = start ({ TAVREL_RENDER, "--out", out.getFullPathName(), "--seconds", "3000", "--notes", "4" });
        // Waits until more than 1 MiB is written, so the signal arrives in the middle of the
        // writing.
        const auto temporary = temporaryIn (dir, 1 << 20);
        ASSERT_NE (temporary, juce::File()) << "a temporary file that grows";
        struct stat info
        {
        };
        ASSERT_EQ (::stat (temporary.getFullPathName().toRawUTF8(), &info), 0);
        EXPECT_EQ (info.st_mode & 07777, 0600u) << "no one else may read it while it is written";

        ::kill (render.process, signal);
        const auto outcome = finish (render);
        // The process ended from the signal itself. Its exit code follows 128 plus the signal
        // number; for example, SIGTERM, which is 15, gives 143.
        EXPECT_EQ (outcome.signal, signal);
        EXPECT_EQ (outcome.exitCode, 128 + signal);
        earlier.expectKept();
    }

    // Waiting on its input, it has made no file yet.
    int pipe[2];
    // The test keeps the write end open and never writes to it, so the renderer blocks reading its
    // MIDI input. O_CLOEXEC keeps the child from inheriting pipe[1].
    ASSERT_EQ (::pipe2 (pipe, O_CLOEXEC), 0);
    auto waiting = start ({ TAVREL_RENDER, "--out", out.getFullPathName(), "--midi", "/dev/stdin" }, pipe[0]);
    // Enough time for the renderer to start and block on reading.
    juce::Thread::sleep (300);
    EXPECT_EQ (namesIn (dir), earlier.names);
    ::kill (waiting.process, SIGINT);
    EXPECT_EQ (finish (waiting).signal, SIGINT);
    ::close (pipe[0]);
    ::close (pipe[1]);
    // After the interrupted wait, the earlier render is still intact.
    earlier.expectKept();
}

TEST (Renderer, WritesInTheFolderItFoundWhenThatIsMovedAndAnotherTakesItsPlace)
{
    WaveformFixture fixture;
    fixture.addWave ("A", "Saw.wav", TestWaves::rampCycle());
    const auto dir = fixture.getDirectory();
    const auto found = dir.getChildFile ("renders"), moved = dir.getChildFile ("moved");
    ASSERT_TRUE (found.createDirectory());
    found.getChildFile ("out.wav").replaceWithText ("the last good render");

    // Held still once it is writing, while its folder moves away and a new one is made
    // under the old name.
    auto render =
        start ({ TAVREL_RENDER, "--out", found.getChildFile ("out.wav").getFullPathName(), "--rate", "8000", "--seconds", "120" });
    // Waits for any hidden file with content, which shows the render has opened its output in
    // found.
    ASSERT_NE (temporaryIn (found, 0), juce::File()) << "a temporary file";
    ::kill (render.process, SIGSTOP);
    // While the renderer is stopped, its folder is renamed and a new, empty folder takes the old
    // name.
    EXPECT_TRUE (found.moveFileTo (moved));
    EXPECT_TRUE (found.createDirectory());
    ::kill (render.process, SIGCONT);
    const auto outcome = finish (render);

    EXPECT_EQ (outcome.exitCode, 0) << outcome.lines.joinIntoString ("\n");
    // The output went to the folder the renderer had opened, now called moved: 120 s × 8000 Hz =
    // 960000 samples.
    EXPECT_EQ (readWave (moved.getChildFile ("out.wav")).getNumSamples(), 120 * 8000);
    // The new renders folder is empty, and no hidden file remains anywhere.
    EXPECT_EQ (namesIn (dir), juce::StringArray ({ "A", "A/Saw.wav", "moved", "moved/out.wav", "renders" }))
        << "nothing in the folder that took its place, nothing left beside it";
}

TEST (Renderer, SaysInOneLineThatAWriteFailedAndKeepsTheOldFile)
{
    const EarlierRender earlier;
    const auto& out = earlier.out;

    // The shell's limit in blocks of 512 bytes: none at all, and part of the render.
    for (const char* blocks : { "0", "100" })
    {
        SCOPED_TRACE (juce::String ("ulimit -f ") + blocks);
        // ulimit -f counts 512-byte blocks. Zero blocks allow no byte at all, while 100 blocks
        // allow 51200 bytes, which is less than a one-second render; exec then runs the renderer
        // under that limit.
        const auto outcome = run ({ "/bin/sh", "-c", juce::String ("ulimit -f ") + blocks + " && exec \"$@\"", "sh", TAVREL_RENDER, "--out",
                                    out.getFullPathName(), "--seconds", "1" });
        EXPECT_EQ (outcome.exitCode, 1);
        ASSERT_EQ (outcome.lines.size(), 1) << outcome.lines.joinIntoString ("\n");
        // Exit code 1 with the system's "File too large" text, and the earlier render is kept.
        EXPECT_EQ (outcome.lines[0], "TavrelRender: --out " + out.getFullPathName() + ": writing failed (File too large)");
        earlier.expectKept();
    }
}

TEST (Renderer, KeepsTheModeOwnerAndGroupOfTheFileItReplaces)
{
    WaveformFixture fixture;
    fixture.addWave ("A", "Saw.wav", TestWaves::rampCycle());
    const auto dir = fixture.getDirectory();
    const bool root = ::geteuid() == 0;

    // As root the file belongs to someone else; the render gives it back to them.
    const uid_t owner = root ? 1234 : ::geteuid();
    const gid_t group = root ? 5678 : ::getegid();
    // The modes include a read-only file and 02664, which has the set-group-ID bit.
    for (const mode_t mode : { 0600u, 0664u, 0640u, 0444u, 02664u })
    {
        // The mode in hexadecimal; for example, 0664 shows as "1b4".
        SCOPED_TRACE (juce::String::toHexString ((int) mode));
        const auto out = dir.getChildFile ("out.wav");
        out.replaceWithText ("the last good render");
        ASSERT_EQ (::chown (out.getFullPathName().toRawUTF8(), owner, group), 0);
        // The mode is set last, after the owner, so that it is exactly the value listed.
        ASSERT_EQ (::chmod (out.getFullPathName().toRawUTF8(), mode), 0);
        EXPECT_EQ (run ({ TAVREL_RENDER, "--out", out.getFullPathName(), "--seconds", "0.05" }).exitCode, 0);
        EXPECT_EQ (readWave (out).getNumSamples(), 2400);
        struct stat info
        {
        };
        ASSERT_EQ (::stat (out.getFullPathName().toRawUTF8(), &info), 0);
        // The permission bits, including set-group-ID, match the old file's, and so do its owner
        // and group.
        EXPECT_EQ (info.st_mode & 07777, mode);
        EXPECT_EQ (info.st_uid, owner);
        EXPECT_EQ (info.st_gid, group);
    }

    // An unprivileged user's own file, in a folder of theirs.
    ASSERT_EQ (::chmod (dir.getFullPathName().toRawUTF8(), 0755), 0);
    const auto asNobody = ::asNobody (dir);
    if (! asNobody)
    {
        std::cout << "no unprivileged user who can run the renderer: that case is left out\n";
        return;
    }
    const auto folder = dir.getChildFile ("theirs");
    ASSERT_TRUE (folder.createDirectory());
    const auto out = folder.getChildFile ("out.wav");
    out.replaceWithText ("the last good render");
    // Both the folder and the file belong to the unprivileged user, who therefore needs no
    // privilege to keep the file's ownership.
    for (const auto& file : { folder, out })
        ASSERT_EQ (::chown (file.getFullPathName().toRawUTF8(), nobodyUser(), nobodyGroup()), 0);
    ASSERT_EQ (::chmod (out.getFullPathName().toRawUTF8(), 0660), 0);
    auto render = *asNobody;
    render.addArray ({ TAVREL_RENDER, "--out", out.getFullPathName(), "--seconds", "0.05" });
    const auto outcome = run (render);
    EXPECT_EQ (outcome.exitCode, 0) << outcome.lines.joinIntoString ("\n");
    struct stat info
    {
    };
    ASSERT_EQ (::stat (out.getFullPathName().toRawUTF8(), &info), 0);
    // The file is still group-writable and still belongs to the unprivileged user after they
    // replaced it.
    EXPECT_EQ (info.st_mode & 07777, 0660u);
    EXPECT_EQ (info.st_uid, nobodyUser());
    EXPECT_EQ (readWave (out).getNumSamples(), 2400);
}
