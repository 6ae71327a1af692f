// Every point where writing the tools' files can fail or be stopped: a library of the
// tests' own (preload/FailingCalls.c), preloaded into the built program, makes one of
// its calls fail or sends a signal just before it. Whatever happens, the files end all
// old or all new, with nothing left beside them, and the exit code says which.
#include "engine/waves/WaveformFolder.h"
#include "tests/support/TestWaves.h"
#include "tests/support/WaveformFixture.h"
#include "tests/tools/FileSystemFixtures.h"
#include "tests/tools/ToolRunner.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <iostream>
#include <sys/stat.h>

using namespace ToolRunner;

namespace
{
struct FailurePoint
{
    const char* call; // as the preloaded library names them
    int at;           // which of those calls, from 1
    int error;        // the errno it fails with, or
    int signal;       // the signal sent just before it, which then runs
};

juce::String describe (const FailurePoint& point)
{
    return juce::String (point.call) + " " + juce::String (point.at) + ": "
           + juce::String (point.signal != 0 ? ::strsignal (point.signal) : std::strerror (point.error));
}

juce::StringArray failingAt (const FailurePoint& point, const juce::StringArray& command)
{
    juce::StringArray env { "env", juce::String ("LD_PRELOAD=") + TAVREL_FAILING_CALLS, juce::String ("TAVREL_FAIL_CALL=") + point.call,
                            "TAVREL_FAIL_AT=" + juce::String (point.at),
                            point.signal != 0 ? "TAVREL_FAIL_SIGNAL=" + juce::String (point.signal)
                                              : "TAVREL_FAIL_ERROR=" + juce::String (point.error) };
    env.addArray (command);
    return env;
}

// What a run must end with.
enum class Ends
{
    allOld,
    allNew
};

// The exit code of a run that ends so at that point: once the new files stand it is 0,
// a signal then ending nothing; before, a signal shows as itself and a failure is 1.
int exitCodeFor (const FailurePoint& point, Ends ends)
{
    if (ends == Ends::allNew)
        return 0;
    return point.signal != 0 ? 128 + point.signal : 1;
}
} // namespace

TEST (WaveGenerator, EndsWithAllOldWavesOrAllNewWhereverItFailsOrIsStopped)
{
    WaveformFixture fixture;
    const auto dir = fixture.getDirectory();
    const auto set = dir.getChildFile ("set");
    ASSERT_EQ (run ({ TAVREL_WAVE_GENERATOR, set.getFullPathName() }).exitCode, 0);
    const auto names = namesIn (dir);
    juce::StringArray waves;
    for (const auto& name : namesIn (set))
        if (name.endsWith (".wav"))
            waves.add (name);
    ASSERT_EQ (waves.size(), 11);

    // The waves of an earlier run, or the edits of their user: all of them stay, or none.
    const auto makeOld = [&] {
        for (const auto& wave : waves)
            set.getChildFile (wave).replaceWithText ("an older " + wave);
    };
    const auto oldWaves = [&] {
        int old = 0;
        for (const auto& wave : waves)
            old += set.getChildFile (wave).loadFileAsString() == "an older " + wave ? 1 : 0;
        return old;
    };
    const auto newWaves = [&] {
        int fresh = 0;
        for (const auto& wave : waves)
            fresh += readWave (set.getChildFile (wave)).getNumSamples() == 1024 ? 1 : 0;
        return fresh;
    };

    struct Case
    {
        FailurePoint point;
        Ends ends;
    };
    // Over the set: each wave takes one write of its samples and one of its header, one
    // fsync, one close and one rename; the two folders are synced once all are in
    // place, and again once the old waves are gone.
    std::vector<Case> cases = {
        { { "write", 1, EIO, 0 }, Ends::allOld },           { { "write", 6, ENOSPC, 0 }, Ends::allOld },
        { { "fsync", 3, EIO, 0 }, Ends::allOld },           { { "close", 3, EIO, 0 }, Ends::allOld },
        { { "rename", 1, EPERM, 0 }, Ends::allOld },        { { "rename", 8, EPERM, 0 }, Ends::allOld },
        { { "rename", 11, EIO, 0 }, Ends::allOld },         { { "folder-sync", 1, EIO, 0 }, Ends::allOld },
        { { "folder-sync", 2, EIO, 0 }, Ends::allOld },     { { "folder-sync", 3, EIO, 0 }, Ends::allNew },
        { { "write", 3, 0, SIGTERM }, Ends::allOld },       { { "folder-sync", 2, 0, SIGTERM }, Ends::allOld },
        { { "folder-sync", 3, 0, SIGTERM }, Ends::allNew },
    };
    for (int rename = 1; rename <= 11; ++rename)
        cases.push_back ({ { "rename", rename, 0, SIGTERM }, Ends::allOld });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (describe (c.point));
        makeOld();
        const auto outcome = run (failingAt (c.point, { TAVREL_WAVE_GENERATOR, set.getFullPathName() }));
        EXPECT_EQ (outcome.exitCode, exitCodeFor (c.point, c.ends)) << outcome.lines.joinIntoString ("\n");
        EXPECT_EQ (c.ends == Ends::allOld ? oldWaves() : newWaves(), 11);
        EXPECT_EQ (namesIn (dir), names) << "nothing left beside the waves";
        if (c.point.signal == 0 && c.ends == Ends::allOld)
        {
            EXPECT_EQ (outcome.lines.size(), 1) << outcome.lines.joinIntoString ("\n");
        }
    }

    // On a file system that cannot exchange two names each old wave steps aside first:
    // two renames a wave, the second put back at once when it fails.
    const Case withoutExchange[] = {
        { { "rename", 1, EPERM, 0 }, Ends::allOld },    { { "rename", 15, EPERM, 0 }, Ends::allOld },
        { { "rename", 16, EIO, 0 }, Ends::allOld },     { { "rename", 9, 0, SIGTERM }, Ends::allOld },
        { { "folder-sync", 3, EIO, 0 }, Ends::allNew },
    };
    for (const auto& c : withoutExchange)
    {
        SCOPED_TRACE ("without exchange, " + describe (c.point));
        makeOld();
        auto command = failingAt (c.point, { TAVREL_WAVE_GENERATOR, set.getFullPathName() });
        command.insert (1, "TAVREL_NO_EXCHANGE=1");
        const auto outcome = run (command);
        EXPECT_EQ (outcome.exitCode, exitCodeFor (c.point, c.ends)) << outcome.lines.joinIntoString ("\n");
        EXPECT_EQ (c.ends == Ends::allOld ? oldWaves() : newWaves(), 11);
        EXPECT_EQ (namesIn (dir), names) << "nothing left beside the waves";
    }

    // Into a new folder: it goes again with all it holds, unless every wave is written.
    // Its three new parents are synced first, then the two folders of waves twice.
    const auto fresh = dir.getChildFile ("new/deeper");
    const Case intoNew[] = {
        { { "mkdir", 3, EACCES, 0 }, Ends::allOld },       { { "write", 1, ENOSPC, 0 }, Ends::allOld },
        { { "fsync", 11, EIO, 0 }, Ends::allOld },         { { "rename", 11, EIO, 0 }, Ends::allOld },
        { { "folder-sync", 1, EIO, 0 }, Ends::allOld },    { { "folder-sync", 5, EIO, 0 }, Ends::allOld },
        { { "folder-sync", 7, EIO, 0 }, Ends::allNew },    { { "rename", 6, 0, SIGINT }, Ends::allOld },
        { { "folder-sync", 1, 0, SIGINT }, Ends::allOld }, { { "folder-sync", 7, 0, SIGINT }, Ends::allNew },
    };
    for (const auto& c : intoNew)
    {
        SCOPED_TRACE ("into a new folder, " + describe (c.point));
        const auto outcome = run (failingAt (c.point, { TAVREL_WAVE_GENERATOR, fresh.getFullPathName() }));
        EXPECT_EQ (outcome.exitCode, exitCodeFor (c.point, c.ends)) << outcome.lines.joinIntoString ("\n");
        if (c.ends == Ends::allOld)
            EXPECT_EQ (namesIn (dir), names) << "no folder made, no wave left";
        else
            EXPECT_EQ (WaveformFolder::scan (fresh).size(), 11u);
        dir.getChildFile ("new").deleteRecursively();
    }
}

TEST (Renderer, KeepsOrReplacesItsFileWholeWhereverItFailsOrIsStopped)
{
    WaveformFixture fixture;
    fixture.addWave ("A", "Saw.wav", TestWaves::rampCycle());
    const auto dir = fixture.getDirectory();
    const auto out = dir.getChildFile ("out.wav");
    const juce::StringArray render { TAVREL_RENDER, "--out", out.getFullPathName(), "--seconds", "0.05" };

    // The file is written in two writes, synced and closed, renamed into place; its
    // folder is synced then, and again once the old file is gone.
    struct Case
    {
        FailurePoint point;
        Ends ends;
    };
    const Case cases[] = {
        { { "write", 1, EIO, 0 }, Ends::allOld },           { { "fsync", 1, EIO, 0 }, Ends::allOld },
        { { "close", 1, EIO, 0 }, Ends::allOld },           { { "rename", 1, EPERM, 0 }, Ends::allOld },
        { { "folder-sync", 1, EIO, 0 }, Ends::allOld },     { { "folder-sync", 2, EIO, 0 }, Ends::allNew },
        { { "rename", 1, 0, SIGTERM }, Ends::allOld },      { { "folder-sync", 1, 0, SIGTERM }, Ends::allOld },
        { { "folder-sync", 2, 0, SIGTERM }, Ends::allNew },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (describe (c.point));
        out.replaceWithText ("the last good render");
        const auto names = namesIn (dir);
        const auto outcome = run (failingAt (c.point, render));
        EXPECT_EQ (outcome.exitCode, exitCodeFor (c.point, c.ends)) << outcome.lines.joinIntoString ("\n");
        if (c.ends == Ends::allOld)
            EXPECT_EQ (out.loadFileAsString(), "the last good render");
        else
            EXPECT_EQ (readWave (out).getNumSamples(), 2400);
        EXPECT_EQ (namesIn (dir), names);

        // A failure is one line; a failure once the file is in place says so beside the report.
        const auto text = outcome.lines.joinIntoString ("\n");
        if (c.point.signal == 0)
        {
            EXPECT_EQ (outcome.lines.size(), c.ends == Ends::allOld ? 1 : 2) << text;
            EXPECT_EQ (text.contains ("is written, but tidying up after it failed"), c.ends == Ends::allNew) << text;
        }
    }

    // A folder its user may write but not read can still be synced.
    const auto nobody = asNobody (dir);
    if (! nobody)
    {
        std::cout << "no unprivileged user who can run the renderer: the write-only folder is left out\n";
        return;
    }
    const auto folder = dir.getChildFile ("write-only");
    ASSERT_TRUE (folder.createDirectory());
    folder.getChildFile ("out.wav").replaceWithText ("the last good render");
    for (const auto& file : { folder, folder.getChildFile ("out.wav") })
        ASSERT_EQ (::chown (file.getFullPathName().toRawUTF8(), nobodyUser(), nobodyGroup()), 0);
    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0300), 0);
    auto command = *nobody;
    command.addArray ({ TAVREL_RENDER, "--out", folder.getChildFile ("out.wav").getFullPathName(), "--seconds", "0.05" });
    const auto outcome = run (command);
    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0755), 0);
    EXPECT_EQ (outcome.exitCode, 0) << outcome.lines.joinIntoString ("\n");
    EXPECT_EQ (outcome.lines.size(), 1) << outcome.lines.joinIntoString ("\n");
    EXPECT_EQ (readWave (folder.getChildFile ("out.wav")).getNumSamples(), 2400);
    EXPECT_EQ (namesIn (folder), juce::StringArray ({ "out.wav" }));
}
