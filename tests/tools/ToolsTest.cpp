#include "engine/parameters/StateBlock.h"
#include "engine/waves/WavFileReader.h"
#include "engine/waves/WaveformFolder.h"
#include "tests/support/TestWaves.h"
#include "tests/support/WaveformFixture.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

namespace
{
struct Outcome
{
    int exitCode = -1;
    juce::StringArray lines; // stdout and stderr, without the framework's debug banner
};

Outcome runTool (const juce::StringArray& command)
{
    Outcome outcome;
    juce::ChildProcess process;
    if (! process.start (command))
        return outcome;
    outcome.lines.addLines (process.readAllProcessOutput().trimEnd());
    for (int i = outcome.lines.size(); --i >= 0;)
        if (outcome.lines[i].startsWith ("JUCE v"))
            outcome.lines.remove (i);
    if (process.waitForProcessToFinish (60000))
        outcome.exitCode = (int) process.getExitCode();
    return outcome;
}

bool run (const juce::StringArray& command, juce::String* output = nullptr)
{
    const auto outcome = runTool (command);
    if (output != nullptr)
        *output = outcome.lines.joinIntoString ("\n");
    return outcome.exitCode == 0;
}

// Runs a command with the given working directory.
Outcome runIn (const juce::File& directory, const juce::StringArray& command)
{
    juce::StringArray shell { "/bin/sh", "-c", "cd \"$1\" && shift && exec \"$@\"", "sh", directory.getFullPathName() };
    shell.addArray (command);
    return runTool (shell);
}

juce::StringArray namesIn (const juce::File& directory)
{
    juce::StringArray names;
    // Hidden files too: the renderer's temporary file is one.
    for (const auto& entry : juce::RangedDirectoryIterator (directory, true, "*", juce::File::findFilesAndDirectories))
        names.add (entry.getFile().getRelativePathFrom (directory));
    names.sort (false);
    return names;
}

// Through the program's own reader, so what the tools write is what it accepts.
juce::AudioBuffer<float> readWave (const juce::File& file)
{
    auto samples = WavFileReader::read (file, std::numeric_limits<int>::max(), WavFileReader::maxChannels);
    return samples.has_value() ? std::move (*samples) : juce::AudioBuffer<float>();
}

// Harmonic magnitudes 0..511 of one 1024-sample cycle.
std::vector<float> harmonics (const juce::AudioBuffer<float>& cycle)
{
    juce::dsp::FFT fft (10);
    std::vector<float> data (2048, 0.0f);
    std::copy (cycle.getReadPointer (0), cycle.getReadPointer (0) + 1024, data.begin());
    fft.performFrequencyOnlyForwardTransform (data.data(), true);
    return { data.begin(), data.begin() + 512 };
}
// A one-track MIDI file at the default 120 beats per minute, its events placed 960
// ticks to the beat; the header's time division is written as given.
juce::File writeMidi (const juce::File& file, const std::vector<std::pair<juce::MidiMessage, double>>& eventsInBeats,
                      juce::uint16 division = 960)
{
    juce::MidiMessageSequence track;
    for (const auto& [message, beats] : eventsInBeats)
        track.addEvent (message, beats * 960.0);
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (960);
    midi.addTrack (track);
    juce::MemoryOutputStream bytes;
    midi.writeTo (bytes);

    auto data = bytes.getMemoryBlock();
    data[12] = (char) (division >> 8); // the division follows "MThd", the length, the type and the track count
    data[13] = (char) (division & 0xff);
    file.replaceWithData (data.getData(), data.getSize());
    return file;
}

double rms (const juce::AudioBuffer<float>& audio, double fromSeconds, double toSeconds, double rate)
{
    const int from = (int) (fromSeconds * rate), to = juce::jmin (audio.getNumSamples(), (int) (toSeconds * rate));
    return to > from ? audio.getRMSLevel (0, from, to - from) : 0.0;
}

double peakMegabytes (const juce::StringArray& lines)
{
    const auto line = lines.joinIntoString ("\n");
    return line.fromFirstOccurrenceOf ("peak memory ", false, false).getDoubleValue();
}
} // namespace

TEST (WaveGenerator, WritesBandLimitedSingleCycles)
{
    WaveformFixture fixture;
    ASSERT_TRUE (run ({ TAVREL_WAVE_GENERATOR, fixture.getDirectory().getFullPathName() }));

    const auto waves = WaveformFolder::scan (fixture.getDirectory());
    const auto names = WaveformFolder::choiceNames (waves);
    ASSERT_GE (waves.size(), 10u);
    for (const char* name : { "Sine", "Triangle", "Saw", "Square", "Pulse 25", "Pulse 12", "Soft Saw" })
        EXPECT_TRUE (names.contains (name)) << name;

    juce::StringArray folders;
    for (const auto& wave : waves)
    {
        SCOPED_TRACE (wave.displayName);
        folders.addIfNotAlreadyThere (wave.folderName);
        const auto cycle = readWave (wave.file);
        ASSERT_EQ (cycle.getNumChannels(), 1);
        ASSERT_EQ (cycle.getNumSamples(), 1024);
        EXPECT_NEAR (cycle.getMagnitude (0, 1024), 1.0f, 1e-4f);

        const auto h = harmonics (cycle);
        const float strongest = *std::max_element (h.begin(), h.end());
        EXPECT_LT (h[0], strongest * 1e-3f) << "no DC";
        for (size_t n = 129; n < h.size(); ++n)
            ASSERT_LT (h[n], strongest * 1e-4f) << "harmonic " << n;
    }
    EXPECT_GE (folders.size(), 2);

    // The saw's partials fall as 1/n (within the gentle taper at the top of the band).
    const auto saw = harmonics (readWave (waves[(size_t) names.indexOf ("Saw")].file));
    EXPECT_NEAR (saw[2] / saw[1], 0.5f, 0.01f);
    EXPECT_NEAR (saw[10] / saw[1], 0.1f, 0.005f);
}

TEST (WaveGenerator, OptionsPrintTheUsageAndWriteNothing)
{
    struct Case
    {
        juce::StringArray args;
        bool succeeds;
    };
    const Case cases[] = {
        { { "--help" }, true }, { { "-h" }, true },          { { "--bogus" }, false },         { { "-x" }, false },
        { {}, false },          { { "one", "two" }, false }, { { "--help", "waves" }, false }, { { "" }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        WaveformFixture fixture;
        juce::StringArray command { TAVREL_WAVE_GENERATOR };
        command.addArray (c.args);
        const auto outcome = runIn (fixture.getDirectory(), command);
        EXPECT_EQ (outcome.exitCode == 0, c.succeeds);
        EXPECT_TRUE (outcome.lines.joinIntoString ("\n").startsWith ("usage: TavrelWaveGenerator"));
        EXPECT_EQ (namesIn (fixture.getDirectory()), juce::StringArray());
    }

    WaveformFixture fixture;
    EXPECT_EQ (runIn (fixture.getDirectory(), { TAVREL_WAVE_GENERATOR, "--", "-waves" }).exitCode, 0) << "-- ends the options";
    EXPECT_EQ (WaveformFolder::scan (fixture.getDirectory().getChildFile ("-waves")).size(), 11u);
}

TEST (Renderer, RendersAWaveFileInPlaceOfTheOldOneAndReportsSpeed)
{
    WaveformFixture fixture;
    fixture.addWave ("A", "Saw.wav", TestWaves::rampCycle());
    const auto out = fixture.getDirectory().getChildFile ("out.wav");
    out.replaceWithText ("an older render");
    juce::String text;
    ASSERT_TRUE (run ({ TAVREL_RENDER, "--out", out.getFullPathName(), "--rate", "44100", "--block", "100", "--seconds", "0.5", "--set",
                        "OSC1GAIN=-6", "--notes", "3" },
                      &text));
    EXPECT_TRUE (text.contains ("real-time factor"));

    const auto audio = readWave (out);
    EXPECT_EQ (audio.getNumChannels(), 2);
    EXPECT_EQ (audio.getNumSamples(), 22050);
    EXPECT_GT (audio.getMagnitude (0, 0, 22050), 0.01f);
    EXPECT_EQ (namesIn (fixture.getDirectory()), juce::StringArray ({ "A", "A/Saw.wav", "out.wav" })) << "no temporary file left";
}

TEST (Renderer, RefusesBadArgumentsBeforeAnyWork)
{
    WaveformFixture fixture;
    fixture.addWave ("A", "Saw.wav", TestWaves::rampCycle());
    const auto dir = fixture.getDirectory();
    const auto path = [&] (const char* name) { return dir.getChildFile (name).getFullPathName(); };

    const auto keep = dir.getChildFile ("keep.wav");
    keep.replaceWithText ("the last good render");
    dir.getChildFile ("folder").createDirectory();
    dir.getChildFile ("folder/inside.txt").replaceWithText ("kept");
    dir.getChildFile ("plain").replaceWithText ("a file, not a folder");
    dir.getChildFile ("junk.bin").replaceWithText ("not a state, not MIDI");
    juce::MemoryBlock otherRoot;
    StateBlock::write (juce::ValueTree ("Other"), otherRoot);
    dir.getChildFile ("other.state").replaceWithData (otherRoot.getData(), otherRoot.getSize());
    writeMidi (dir.getChildFile ("smpte0.mid"), { { juce::MidiMessage::noteOn (2, 60, 0.8f), 0.0 } },
               0xe700); // 25 frames a second, 0 ticks a frame
    writeMidi (dir.getChildFile ("beats0.mid"), { { juce::MidiMessage::noteOn (2, 60, 0.8f), 0.0 } }, 0); // 0 ticks a beat
    const auto before = namesIn (dir);

    struct Case
    {
        juce::StringArray args;
        const char* named;
    };
    const juce::String out = keep.getFullPathName();
    const Case cases[] = {
        { { "--out", path ("folder") }, "--out" },
        { { "--out", path ("plain") + "/x.wav" }, "--out" },
        { { "--out", path ("missing") + "/x.wav" }, "--out" },
        { { "--out" }, "--out" },
        { { "--seconds", "1" }, "--out" },
        { { "--out", out, "--out", out }, "--out" },
        { { "--out", out, "--state", path ("missing.state") }, "--state" },
        { { "--out", out, "--state", path ("junk.bin") }, "--state" },
        { { "--out", out, "--state", path ("other.state") }, "--state" },
        { { "--out", out, "--set", "OSC1GAIN=abc" }, "--set" },
        { { "--out", out, "--set", "OSC1GAIN" }, "--set" },
        { { "--out", out, "--set", "OSC1GAIN=" }, "--set" },
        { { "--out", out, "--set", "OSC1GAIN=nan" }, "--set" },
        { { "--out", out, "--set", "OSC1GAIN=100" }, "--set" },
        { { "--out", out, "--set", "OSC1BYPASS=0.5" }, "--set" },
        { { "--out", out, "--set", "NOSUCH=1" }, "--set" },
        { { "--out", out, "--block", "4294967808" }, "--block" },
        { { "--out", out, "--block", "0" }, "--block" },
        { { "--out", out, "--block", "512k" }, "--block" },
        { { "--out", out, "--rate", "384000", "--seconds", "3000" }, "--seconds" },
        { { "--out", out, "--rate", "44.1k" }, "--rate" },
        { { "--out", out, "--rate", "1e9" }, "--rate" },
        { { "--out", out, "--seconds", "-1" }, "--seconds" },
        { { "--out", out, "--seconds", "inf" }, "--seconds" },
        { { "--out", out, "--notes", "200" }, "--notes" },
        { { "--out", out, "--midi", path ("smpte0.mid") }, "--midi" },
        { { "--out", out, "--midi", path ("beats0.mid") }, "--midi" },
        { { "--out", out, "--midi", path ("junk.bin") }, "--midi" },
        { { "--out", out, "--midi", path ("missing.mid") }, "--midi" },
        { { "--out", out, "--frobnicate", "1" }, "--frobnicate" },
        { { "--out", out, "stray" }, "stray" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        juce::StringArray command { TAVREL_RENDER };
        command.addArray (c.args);
        const auto outcome = runTool (command);
        EXPECT_NE (outcome.exitCode, 0);
        EXPECT_EQ (outcome.lines.size(), 1) << outcome.lines.joinIntoString ("\n");
        EXPECT_TRUE (outcome.lines[0].contains (c.named)) << outcome.lines[0];
        EXPECT_EQ (keep.loadFileAsString(), "the last good render");
        EXPECT_EQ (namesIn (dir), before) << "nothing written, nothing deleted";
    }
}

TEST (Renderer, PlaysAWholeSongAndItsRelease)
{
    WaveformFixture fixture;
    fixture.addWave ("A", "Saw.wav", TestWaves::rampCycle());
    const auto song = writeMidi (fixture.getDirectory().getChildFile ("song.mid"),
                                 { { juce::MidiMessage::noteOn (2, 57, 0.8f), 0.0 }, { juce::MidiMessage::noteOff (2, 57), 10.0 } });
    const auto out = fixture.getDirectory().getChildFile ("song.wav");
    const double rate = 24000.0;

    // The note ends at 5 s, past the 4 s a render lasts by default; its release takes 1.5 s.
    ASSERT_TRUE (run ({ TAVREL_RENDER, "--out", out.getFullPathName(), "--midi", song.getFullPathName(), "--rate", "24000", "--set",
                        "ENV1RELEASE=1.5" }));
    const auto audio = readWave (out);
    const double seconds = audio.getNumSamples() / rate;
    EXPECT_GE (seconds, 6.5);
    EXPECT_LT (seconds, 7.0) << "not much more than the release";

    const double held = rms (audio, 4.0, 4.5, rate);
    EXPECT_GT (held, 0.01);
    EXPECT_GT (rms (audio, 6.2, 6.3, rate), held * 0.05) << "the release still sounds near its end";
    EXPECT_LT (audio.getMagnitude (0, (int) (6.5 * rate), audio.getNumSamples() - (int) (6.5 * rate)), 1e-4f) << "and has ended";

    ASSERT_TRUE (
        run ({ TAVREL_RENDER, "--out", out.getFullPathName(), "--midi", song.getFullPathName(), "--rate", "24000", "--seconds", "2" }));
    EXPECT_EQ (readWave (out).getNumSamples(), 48000) << "--seconds sets the length by hand";
}

TEST (Renderer, SaysWhereWavesAreMissingAndGoesOn)
{
    WaveformFixture emptyFolder;
    const auto out = emptyFolder.getDirectory().getChildFile ("out.wav");
    const auto outcome = runTool ({ TAVREL_RENDER, "--out", out.getFullPathName(), "--seconds", "0.1" });
    EXPECT_EQ (outcome.exitCode, 0);
    const auto warning = outcome.lines[0];
    EXPECT_TRUE (warning.contains ("\"" + emptyFolder.getDirectory().getFullPathName() + "\"")) << warning;
    EXPECT_TRUE (warning.contains ("TavrelWaveGenerator")) << warning;
    EXPECT_EQ (readWave (out).getNumSamples(), 4800);
}

TEST (Renderer, MemoryDoesNotGrowWithTheLength)
{
    WaveformFixture fixture;
    const auto out = fixture.getDirectory().getChildFile ("long.wav");
    const auto peakFor = [&] (const char* seconds) {
        const auto outcome =
            runTool ({ TAVREL_RENDER, "--out", out.getFullPathName(), "--rate", "8000", "--notes", "0", "--seconds", seconds });
        EXPECT_EQ (outcome.exitCode, 0);
        return peakMegabytes (outcome.lines);
    };

    // 900 s of stereo float at 8 kHz is 57.6 MB: held whole, it would show.
    const double shortPeak = peakFor ("1"), longPeak = peakFor ("900");
    EXPECT_GT (shortPeak, 0.0);
    EXPECT_LT (longPeak, shortPeak + 10.0);
    EXPECT_GE (out.getSize(), 900LL * 8000 * 2 * 4);
}
