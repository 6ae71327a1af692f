// What the renderer refuses before it renders, because its file could never take its
// place or would not fit, and what both tools do when stdout refuses their report.
#include "engine/waves/WaveformFolder.h"
#include "tests/support/TestWaves.h"
#include "tests/support/WaveformFixture.h"
#include "tests/tools/FileSystemFixtures.h"
#include "tests/tools/ToolRunner.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <linux/fs.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ToolRunner;

namespace
{
// The command with its stdout on a path of the shell's.
juce::StringArray withStdout (const char* path, const juce::StringArray& command)
{
    // Builds a `sh -c` command whose script is `exec "$@" > path`. The "sh" that follows becomes
    // $0, so the tool's own arguments become "$@". For example, withStdout ("/dev/full", { render,
    // "--help" }) runs render --help with its stdout opened on /dev/full, and exec leaves no shell
    // between the tool and the runner.
    juce::StringArray shell { "/bin/sh", "-c", juce::String ("exec \"$@\" > ") + path, "sh" };
    // These come after "sh", so they are the positional parameters that "$@" expands to, each kept
    // as one word.
    shell.addArray (command);
    return shell;
}
} // namespace

TEST (Renderer, RefusesBeforeRenderingAFileItCouldNotReplace)
{
    WaveformFixture fixture;
    fixture.addWave ("A", "Saw.wav", TestWaves::rampCycle());
    const auto dir = fixture.getDirectory();
    // A command prefix that runs what follows as an unprivileged user; it is empty when there is
    // no such user here, and the rows marked runsAsNobody are then skipped.
    const auto nobody = asNobody (dir);

    // Each sets up its out.wav in a folder of its own, and gives what holds the setting
    // while the row runs; nothing when it cannot be set up here.
    using Keeper = std::shared_ptr<void>;
    // One row: a case name, the setup that puts out.wav in that state, and the text the refusal
    // must contain.
    struct Case
    {
        const char* name;
        // Keeper is a shared_ptr<void>, so any scoped object can be held until the row ends. A
        // null result marks a row that cannot be set up here.
        std::function<Keeper (const juce::File& folder, const juce::File& out)> setUp;
        const char* reason;
        // When true, the renderer is started through the unprivileged prefix rather than as the
        // current user.
        bool runsAsNobody = false;
    };
    const Case cases[] = {
        { "an append-only file",
          [] (const juce::File&, const juce::File& out) { return Keeper (ScopedAttribute::set (out, FS_APPEND_FL)); },
          ": is append-only (chattr +a), so it cannot be replaced" },
        { "an immutable file",
          [] (const juce::File&, const juce::File& out) { return Keeper (ScopedAttribute::set (out, FS_IMMUTABLE_FL)); },
          ": is immutable (chattr +i), so it cannot be replaced" },
        { "an append-only folder",
          [] (const juce::File& folder, const juce::File&) { return Keeper (ScopedAttribute::set (folder, FS_APPEND_FL)); },
          " is append-only, so nothing in it can be replaced or removed" },
        { "a file mounted on",
          [] (const juce::File& folder, const juce::File& out) {
              // The source lies beside the folder, not in it, so the bind mount over out adds no
              // name that namesIn (folder) would list.
              const auto source = folder.getSiblingFile (folder.getFileName() + ".source");
              source.replaceWithText ("another file");
              return Keeper (ScopedMount::bind (source, out));
          },
          ": has a file mounted on it, so it cannot be replaced" },
        { "another user's file in a sticky folder",
          [] (const juce::File& folder, const juce::File& out) {
              // A sticky, world-writable folder, with out owned by uid 1234, which is not the
              // unprivileged renderer's own uid. If either call fails, for example chown without
              // privilege, the keeper is null and the row is skipped.
              const bool shared = ::chmod (folder.getFullPathName().toRawUTF8(), 01777) == 0
                                  && ::chown (out.getFullPathName().toRawUTF8(), 1234, 1234) == 0;
              // A dummy int serves as a non-null keeper, because nothing set here has to be undone
              // while the row runs.
              return shared ? Keeper (std::make_shared<int>()) : Keeper();
          },
          ": belongs to uid 1234 in the sticky folder ", true },
        { "a read-only file system",
          [] (const juce::File& folder, const juce::File& out) {
              // The tmpfs covers the folder and hides the out.wav written earlier in the row, so
              // out.wav is written again on the new volume before that volume goes read-only.
              auto volume = ScopedMount::tmpfs (folder, "size=1m,mode=0755");
              if (volume == nullptr)
                  return Keeper();
              out.replaceWithText ("the last good render");
              // Moving the mount into the keeper keeps the volume in place for the whole row.
              return volume->remountReadOnly() ? Keeper (std::move (volume)) : Keeper();
          },
          ": is on a read-only file system" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each row gets its own folder, so one row's attributes or mounts cannot reach another
        // row; for example, "a file mounted on" becomes "a-file-mounted-on".
        const auto folder = dir.getChildFile (juce::String (c.name).replaceCharacter (' ', '-'));
        const auto out = folder.getChildFile ("out.wav");
        ASSERT_TRUE (folder.createDirectory());
        out.replaceWithText ("the last good render");
        // For a nobody-only row without a nobody prefix, the && short-circuits before setUp, so
        // the folder is never altered.
        const auto keeper = c.runsAsNobody && ! nobody ? Keeper() : c.setUp (folder, out);
        if (keeper == nullptr)
        {
            std::cout << "cannot set up " << c.name << " here: that case is left out\n";
            continue;
        }
        // The names and content are taken after setUp, so a difference found later can come only
        // from the render.
        const auto names = namesIn (folder);
        const auto content = out.loadFileAsString(); // a file mounted on it shows the mounted one

        auto command = c.runsAsNobody ? *nobody : juce::StringArray();
        command.addArray ({ TAVREL_RENDER, "--out", out.getFullPathName(), "--seconds", "1" });
        const auto outcome = run (command);
        // Exit code 2 is a refusal, which differs from the 1 that a write failure gives.
        EXPECT_EQ (outcome.exitCode, 2);
        ASSERT_EQ (outcome.lines.size(), 1) << outcome.lines.joinIntoString ("\n");
        EXPECT_TRUE (outcome.lines[0].startsWith ("TavrelRender: --out " + out.getFullPathName())) << outcome.lines[0];
        EXPECT_TRUE (outcome.lines[0].contains (c.reason)) << outcome.lines[0];
        // Nothing was replaced, and nothing, such as a temporary file, was left in the folder.
        EXPECT_EQ (out.loadFileAsString(), content);
        EXPECT_EQ (namesIn (folder), names);
    }
}

TEST (Renderer, ComparesItsSizeWithTheRoomItsFileSystemHas)
{
    WaveformFixture fixture;
    fixture.addWave ("A", "Saw.wav", TestWaves::rampCycle());
    const auto volume = fixture.getDirectory().getChildFile ("small");
    ASSERT_TRUE (volume.createDirectory());
    // A 64 KiB tmpfs, which is 65536 bytes and is reported below as 65.5 KB in units of 1000
    // bytes.
    auto mount = ScopedMount::tmpfs (volume, "size=64k,mode=0755");
    if (mount == nullptr)
    {
        std::cout << "cannot mount a tmpfs here: the room is not measured\n";
        return;
    }
    const auto out = volume.getChildFile ("out.wav");
    const auto render = [&] (const char* seconds) { return run ({ TAVREL_RENDER, "--out", out.getFullPathName(), "--seconds", seconds }); };
    // Compares the whole line, so both the size the render would write and the room left are
    // checked to the digit.
    const auto expectRefused = [&] (const ToolRunner::Outcome& outcome, const juce::String& reason) {
        EXPECT_EQ (outcome.exitCode, 2);
        ASSERT_EQ (outcome.lines.size(), 1) << outcome.lines.joinIntoString ("\n");
        EXPECT_EQ (outcome.lines[0], "TavrelRender: --out " + out.getFullPathName() + ": " + reason);
    };

    // 3.9 KB in a 64 KB volume: written.
    const auto small = render ("0.01");
    EXPECT_EQ (small.exitCode, 0) << small.lines.joinIntoString ("\n");
    // 0.01 s at the default 48000 Hz is 480 samples.
    EXPECT_EQ (readWave (out).getNumSamples(), 480);
    // Deleted so that the next render measures the volume empty.
    ASSERT_TRUE (out.deleteFile());

    // More than the volume holds.
    expectRefused (render ("1"), "384.1 KB to write, 65.5 KB free on its file system");

    // Nothing free at all.
    {
        // Writes zeroed 4096-byte blocks until a write fails, with a flush after each block so the
        // data reaches the file system. The 1 MiB bound is far above the volume's size and stops
        // the loop even if no write fails.
        juce::FileOutputStream filling (volume.getChildFile ("filling"));
        const juce::MemoryBlock block (4096, true);
        while (filling.write (block.getData(), block.getSize()) && filling.getPosition() < (1 << 20))
            filling.flush();
    }
    // With no room at all, the reported free space is "0 bytes".
    expectRefused (render ("0.01"), "4.0 KB to write, 0 bytes free on its file system");
    // The refused render left only the filler behind.
    EXPECT_EQ (namesIn (volume), juce::StringArray ({ "filling" }));
    ASSERT_TRUE (volume.getChildFile ("filling").deleteFile());

    // Read-only: named as such, whatever room there is.
    ASSERT_TRUE (mount->remountReadOnly());
    // The filler is gone, so there is room again, yet the read-only reason is still the one given.
    expectRefused (render ("0.01"), "is on a read-only file system");
}

TEST (Tools, FailWhenStdoutRefusesTheirReportAndChangeNothing)
{
    WaveformFixture fixture;
    fixture.addWave ("A", "Saw.wav", TestWaves::rampCycle());
    const auto dir = fixture.getDirectory();
    const auto out = dir.getChildFile ("out.wav"), waves = dir.getChildFile ("waves");
    out.replaceWithText ("the last good render");
    // The generator first fills the waves folder, so the generator row below would rewrite
    // existing files if it wrote at all.
    ASSERT_EQ (run ({ TAVREL_WAVE_GENERATOR, waves.getFullPathName() }).exitCode, 0);
    const auto sine = waves.getChildFile ("Basic/Sine.wav");
    // An edit the generator would overwrite, which makes any write it does visible.
    sine.replaceWithText ("an edited wave");
    const auto names = namesIn (dir);
    const auto wavesBefore = bytesOf (waves.getChildFile ("Rich/Glass.wav"));

    // The --help rows show that even a tool that only prints, and touches no files, fails when its
    // report cannot be written.
    const juce::StringArray commands[] = {
        { TAVREL_RENDER, "--out", out.getFullPathName(), "--seconds", "0.05" },
        { TAVREL_WAVE_GENERATOR, waves.getFullPathName() },
        { TAVREL_RENDER, "--help" },
        { TAVREL_WAVE_GENERATOR, "--help" },
    };
    for (const auto& command : commands)
    {
        SCOPED_TRACE (command.joinIntoString (" "));
        // Every write to /dev/full fails with ENOSPC, which gives the "No space left on device"
        // text checked below.
        const auto outcome = run (withStdout ("/dev/full", command));
        // Exit code 1, because a failed write is not a refused request.
        EXPECT_EQ (outcome.exitCode, 1);
        ASSERT_EQ (outcome.lines.size(), 1) << outcome.lines.joinIntoString ("\n");
        EXPECT_TRUE (outcome.lines[0].contains (": cannot write to stdout (No space left on device)")) << outcome.lines[0];
        // The working render, the edited wave and the other generated waves are all unchanged.
        EXPECT_EQ (namesIn (dir), names);
        EXPECT_EQ (out.loadFileAsString(), "the last good render");
        EXPECT_EQ (sine.loadFileAsString(), "an edited wave");
        EXPECT_EQ (bytesOf (waves.getChildFile ("Rich/Glass.wav")), wavesBefore);
    }
}
