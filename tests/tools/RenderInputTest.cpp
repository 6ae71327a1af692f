// The renderer's reading of its input files: states and MIDI files from any file,
// device or pipe, within their caps, and every MIDI file through its own reader.
#include "engine/parameters/StateBlock.h"
#include "tests/support/TestWaves.h"
#include "tests/support/WaveformFixture.h"
#include "tests/tools/ToolRunner.h"

#include <gtest/gtest.h>

using namespace ToolRunner;

namespace
{
constexpr int maxStateBytes = 1 << 20, maxMidiBytes = 4 << 20, maxMidiEvents = 1 << 20;

// One track of format 0 at 960 ticks a beat; the file is padded with zeros after the
// track up to paddedSize, which a reader leaves unread.
juce::MemoryBlock midiFile (const juce::MemoryBlock& trackBody, size_t paddedSize = 0)
{
    juce::MemoryOutputStream out;
    out.write ("MThd", 4);
    out.writeIntBigEndian (6);
    out.writeShortBigEndian (0);
    out.writeShortBigEndian (1);
    out.writeShortBigEndian (960);
    out.write ("MTrk", 4);
    out.writeIntBigEndian ((int) trackBody.getSize());
    out << trackBody;
    while (out.getDataSize() < paddedSize)
        out.writeByte (0);
    return out.getMemoryBlock();
}

// A program change, then `events - 2` more by running status, then the end of the
// track: `events` events in all, two bytes each.
juce::MemoryBlock programChanges (int events)
{
    juce::MemoryOutputStream body;
    body.write ("\x00\xc1\x05", 3);
    for (int i = 0; i < events - 2; ++i)
        body.write ("\x00\x05", 2);
    body.write ("\x00\xff\x2f\x00", 4);
    return body.getMemoryBlock();
}

juce::MemoryBlock stateBlock()
{
    juce::ValueTree state ("Parameters");
    state.appendChild (
        juce::ValueTree (StateBlock::parameterType, { { StateBlock::idProperty, "OSC1GAIN" }, { StateBlock::valueProperty, -6.0 } }),
        nullptr);
    juce::MemoryBlock block;
    StateBlock::write (state, block);
    return block;
}
} // namespace

TEST (Renderer, ReadsEveryInputThroughItsStreamUpToItsCap)
{
    WaveformFixture fixture;
    fixture.addWave ("A", "Saw.wav", TestWaves::rampCycle());
    const auto dir = fixture.getDirectory();
    const auto path = [&] (const char* name) { return dir.getChildFile (name).getFullPathName(); };
    const auto out = path ("out.wav");

    juce::MemoryBlock bigState (maxStateBytes + 1, true);
    bigState.copyFrom ("VC2!", 0, 4);
    fixture.write ("big.state", bigState);
    fixture.write ("patch.state", stateBlock());
    const auto song = midiFile (programChanges (4));
    fixture.write ("song.mid", song);
    fixture.write ("at-cap.mid", midiFile (programChanges (4), maxMidiBytes));
    fixture.write ("past-cap.mid", midiFile (programChanges (4), maxMidiBytes + 1));
    fixture.write ("most-events.mid", midiFile (programChanges (maxMidiEvents)));
    fixture.write ("too-many-events.mid", midiFile (programChanges (maxMidiEvents + 1)));

    struct Case
    {
        const char* option;
        juce::String file;
        const char* refusal;        // nullptr: it plays
        juce::String fifoSource {}; // the file is a FIFO that the shell feeds from this
    };
    const Case cases[] = {
        { "--state", "/dev/zero", "larger than 1 MB" },
        { "--midi", "/dev/zero", "larger than 4 MB" },
        { "--state", path ("zero.fifo"), "larger than 1 MB", "/dev/zero" },
        { "--midi", path ("zero.fifo"), "larger than 4 MB", "/dev/zero" },
        { "--state", path ("big.state"), "larger than 1 MB" },
        { "--midi", path ("past-cap.mid"), "larger than 4 MB" },
        { "--midi", path ("at-cap.mid"), nullptr },
        { "--midi", path ("most-events.mid"), nullptr },
        { "--midi", path ("too-many-events.mid"), "it holds more than 1048576 events" },
        { "--state", path ("patch.fifo"), nullptr, path ("patch.state") },
        { "--midi", path ("song.fifo"), nullptr, path ("song.mid") },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.option) + " " + c.file);
        const juce::StringArray command { TAVREL_RENDER, "--out", out, c.option, c.file, "--rate", "8000" };
        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto outcome = c.fifoSource.isEmpty() ? run (command) : runFeedingFifo (juce::File (c.file), c.fifoSource, command);
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 10000.0) << "reads no more than its cap";
        if (c.fifoSource.isNotEmpty() && juce::File (c.file).isAChildOf (dir))
            juce::File (c.file).deleteFile();

        if (c.refusal == nullptr)
        {
            EXPECT_EQ (outcome.exitCode, 0) << outcome.lines.joinIntoString ("\n");
            continue;
        }
        EXPECT_EQ (outcome.exitCode, 2);
        ASSERT_EQ (outcome.lines.size(), 1) << outcome.lines.joinIntoString ("\n");
        EXPECT_TRUE (outcome.lines[0].contains (juce::String (c.option) + " " + c.file + ": " + c.refusal)) << outcome.lines[0];
    }
}

TEST (Renderer, PlaysEveryMidiSeedOrRefusesItOnOneLine)
{
    WaveformFixture fixture;
    fixture.addWave ("A", "Saw.wav", TestWaves::rampCycle());
    const auto out = fixture.getDirectory().getChildFile ("out.wav");
    const auto before = namesIn (fixture.getDirectory());

    const auto seeds = midiSeed ("").findChildFiles (juce::File::findFiles, false);
    ASSERT_GE (seeds.size(), 30);
    for (const auto& seed : seeds)
    {
        SCOPED_TRACE (seed.getFileName());
        const auto outcome = run ({ TAVREL_RENDER, "--out", out.getFullPathName(), "--midi", seed.getFullPathName(), "--rate", "8000" });
        if (! seed.getFileName().startsWith ("refused-"))
        {
            EXPECT_EQ (outcome.exitCode, 0) << outcome.lines.joinIntoString ("\n");
            EXPECT_TRUE (out.deleteFile());
            continue;
        }
        EXPECT_EQ (outcome.exitCode, 2);
        ASSERT_EQ (outcome.lines.size(), 1) << outcome.lines.joinIntoString ("\n");
        EXPECT_TRUE (outcome.lines[0].startsWith ("TavrelRender: --midi " + seed.getFullPathName() + ": ")) << outcome.lines[0];
        EXPECT_EQ (namesIn (fixture.getDirectory()), before) << "nothing written";
    }
}

TEST (Renderer, SongLengthFollowsTheTempoMapAndTheTimeDivision)
{
    WaveformFixture fixture;
    fixture.addWave ("A", "Saw.wav", TestWaves::rampCycle());
    const auto out = fixture.getDirectory().getChildFile ("out.wav");

    struct Case
    {
        const char* seed;
        double seconds; // to the file's last event
    };
    const Case cases[] = {
        { "song.mid", 5.0 },                            // 120 beats a minute when no tempo is set
        { "tempo.mid", 3.0 },                           // 60 beats a minute from the start
        { "tempo-change.mid", 3.0 },                    // 120, then 60 from its second beat
        { "tempo-in-first-track.mid", 2.5 },            // one track's tempo map times the others
        { "smpte-25fps.mid", 2.5 },                     // frames, not beats: the tempo event is ignored
        { "meta-last.mid", 2.0 },                       // a text event after the last note counts
        { "escapes.mid", 1.5 },                         // escape and system exclusive events keep their place
        { "rmid.rmi", 0.5 },                            // the song in a RIFF file
        { "long-header.mid", 0.5 },                     // a header longer than its six bytes
        { "other-chunks-and-trailing-bytes.mid", 0.5 }, // chunks of other kinds are skipped
    };
    const double rate = 8000.0, release = 0.5, margin = 0.1;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.seed);
        ASSERT_EQ (run ({ TAVREL_RENDER, "--out", out.getFullPathName(), "--midi", midiSeed (c.seed).getFullPathName(), "--rate", "8000",
                          "--set", "ENV1RELEASE=0.5" })
                       .exitCode,
                   0);
        EXPECT_NEAR (readWave (out).getNumSamples(), (c.seconds + release + margin) * rate, 2.0);
    }
}

TEST (Renderer, SecondsBoundsAnySongAndASongOverAnHourWithoutItIsRefused)
{
    // A note from 0 to 0.5 s, and a second track whose End of Track falls at 3601 s.
    WaveformFixture fixture;
    fixture.addWave ("A", "Saw.wav", TestWaves::rampCycle());
    const auto dir = fixture.getDirectory();
    const auto out = dir.getChildFile ("out.wav");
    const auto song = midiSeed ("refused-over-an-hour.mid").getFullPathName();
    const juce::StringArray command { TAVREL_RENDER, "--out", out.getFullPathName(), "--midi", song, "--rate", "8000" };
    const auto before = namesIn (dir);

    auto outcome = run (command);
    EXPECT_EQ (outcome.exitCode, 2);
    ASSERT_EQ (outcome.lines.size(), 1) << outcome.lines.joinIntoString ("\n");
    EXPECT_EQ (outcome.lines[0], "TavrelRender: --midi " + song
                                     + ": lasts longer than 3600 s without --seconds: its last event, a meta event (End of Track) at tick "
                                       "6913920 of track 2, falls at 3601.000 s");
    EXPECT_EQ (namesIn (dir), before) << "nothing written";

    auto bounded = command;
    bounded.addArray ({ "--seconds", "10" });
    outcome = run (bounded);
    ASSERT_EQ (outcome.exitCode, 0) << outcome.lines.joinIntoString ("\n");
    const auto audio = readWave (out);
    EXPECT_EQ (audio.getNumSamples(), 10 * 8000);
    EXPECT_GT (rms (audio, 0.1, 0.45, 8000.0), 0.01) << "the note";
    EXPECT_LT (rms (audio, 0.7, 10.0, 8000.0), 1e-4) << "and nothing after it";
}

TEST (Renderer, PlaysTheNotesAroundEscapeSysExAndMetaEvents)
{
    // A4 from 0 to 0.5 s, ended by running status after a system exclusive and a text
    // event; C4 from 1 s to 1.5 s by running status; escapes in between, one carrying a
    // note-on that must not sound. The release is the default 0.1 s.
    WaveformFixture fixture;
    fixture.addWave ("A", "Saw.wav", TestWaves::rampCycle());
    const auto out = fixture.getDirectory().getChildFile ("out.wav");
    ASSERT_EQ (
        run ({ TAVREL_RENDER, "--out", out.getFullPathName(), "--midi", midiSeed ("escapes.mid").getFullPathName(), "--rate", "8000" })
            .exitCode,
        0);

    const auto audio = readWave (out);
    const double rate = 8000.0;
    EXPECT_GT (rms (audio, 0.1, 0.45, rate), 0.01) << "A4";
    EXPECT_LT (rms (audio, 0.7, 0.95, rate), 1e-4) << "A4 ended by running status; the escaped note-on unplayed";
    EXPECT_GT (rms (audio, 1.1, 1.45, rate), 0.01) << "C4 by running status";
    EXPECT_LT (rms (audio, 1.65, 1.7, rate), 1e-4) << "and ended";
}

TEST (Renderer, PlaysEveryEventOfACrowdInItsPlace)
{
    // 3000 program changes and then A4 at the first tick, 1500 more over the next 1500
    // ticks (0.78 s), A4 off at 1 s: crowds far past what one block hands on at once.
    juce::MemoryOutputStream body;
    body.write ("\x00\xc1\x05", 3);
    for (int i = 0; i < 2999; ++i)
        body.write ("\x00\x05", 2);
    body.write ("\x00\x91\x39\x64\x01\xc1\x05", 7);
    for (int i = 0; i < 1499; ++i)
        body.write ("\x01\x05", 2);
    body.write ("\x83\x24\x81\x39\x00\x00\xff\x2f\x00", 9); // 420 ticks later: 1920, one second
    WaveformFixture fixture;
    fixture.addWave ("A", "Saw.wav", TestWaves::rampCycle());
    const auto song = fixture.write ("crowd.mid", midiFile (body.getMemoryBlock()));
    const auto out = fixture.getDirectory().getChildFile ("out.wav");

    for (const char* block : { "512", "65536" })
    {
        SCOPED_TRACE (juce::String ("--block ") + block);
        ASSERT_EQ (
            run ({ TAVREL_RENDER, "--out", out.getFullPathName(), "--midi", song.getFullPathName(), "--rate", "8000", "--block", block })
                .exitCode,
            0);
        const auto audio = readWave (out);
        EXPECT_GT (rms (audio, 0.02, 0.95, 8000.0), 0.01) << "the note after the crowd sounds at once";
        EXPECT_LT (rms (audio, 1.15, 1.2, 8000.0), 1e-4) << "and ends on time";
    }
}
