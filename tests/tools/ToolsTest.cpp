#include "engine/parameters/StateBlock.h"
#include "engine/waves/WaveformFolder.h"
#include "tests/support/TestWaves.h"
#include "tests/support/WaveformFixture.h"
#include "tests/tools/ToolRunner.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

using namespace ToolRunner;

namespace
{
// Harmonic magnitudes 0..511 of one 1024-sample cycle.
std::vector<float> harmonics (const juce::AudioBuffer<float>& cycle)
{
    juce::dsp::FFT fft (10);
    std::vector<float> data (2048, 0.0f);
    std::copy (cycle.getReadPointer (0), cycle.getReadPointer (0) + 1024, data.begin());
    fft.performFrequencyOnlyForwardTransform (data.data(), true);
    return { data.begin(), data.begin() + 512 };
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
    ASSERT_EQ (run ({ TAVREL_WAVE_GENERATOR, fixture.getDirectory().getFullPathName() }).exitCode, 0);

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
    const auto outcome = run ({ TAVREL_RENDER, "--out", out.getFullPathName(), "--rate", "44100", "--block", "100", "--seconds", "0.5",
                                "--set", "OSC1GAIN=-6", "--notes", "3" });
    ASSERT_EQ (outcome.exitCode, 0);
    EXPECT_TRUE (outcome.lines.joinIntoString ("\n").contains ("real-time factor"));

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
        { { "--out", out, "--rate", "8000.9" }, "--rate" }, // a header of whole hertz would contradict its byte rate
        { { "--out", out, "--seconds", "-1" }, "--seconds" },
        { { "--out", out, "--seconds", "inf" }, "--seconds" },
        { { "--out", out, "--notes", "200" }, "--notes" },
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
        const auto outcome = run (command);
        EXPECT_EQ (outcome.exitCode, 2);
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
    const auto song = midiSeed ("song.mid");
    const auto out = fixture.getDirectory().getChildFile ("song.wav");
    const double rate = 24000.0;

    // The note ends at 5 s, past the 4 s a render lasts by default; its release takes 1.5 s.
    ASSERT_EQ (run ({ TAVREL_RENDER, "--out", out.getFullPathName(), "--midi", song.getFullPathName(), "--rate", "24000", "--set",
                      "ENV1RELEASE=1.5" })
                   .exitCode,
               0);
    const auto audio = readWave (out);
    const double seconds = audio.getNumSamples() / rate;
    EXPECT_GE (seconds, 6.5);
    EXPECT_LT (seconds, 7.0) << "not much more than the release";

    const double held = rms (audio, 4.0, 4.5, rate);
    EXPECT_GT (held, 0.01);
    EXPECT_GT (rms (audio, 6.2, 6.3, rate), held * 0.05) << "the release still sounds near its end";
    EXPECT_LT (audio.getMagnitude (0, (int) (6.5 * rate), audio.getNumSamples() - (int) (6.5 * rate)), 1e-4f) << "and has ended";

    ASSERT_EQ (
        run ({ TAVREL_RENDER, "--out", out.getFullPathName(), "--midi", song.getFullPathName(), "--rate", "24000", "--seconds", "2" })
            .exitCode,
        0);
    EXPECT_EQ (readWave (out).getNumSamples(), 48000) << "--seconds sets the length by hand";
}

TEST (Renderer, SaysWhereWavesAreMissingAndGoesOn)
{
    WaveformFixture emptyFolder;
    const auto out = emptyFolder.getDirectory().getChildFile ("out.wav");
    const auto outcome = run ({ TAVREL_RENDER, "--out", out.getFullPathName(), "--seconds", "0.1" });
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
            run ({ TAVREL_RENDER, "--out", out.getFullPathName(), "--rate", "8000", "--notes", "0", "--seconds", seconds });
        EXPECT_EQ (outcome.exitCode, 0);
        return peakMegabytes (outcome.lines);
    };

    // 900 s of stereo float at 8 kHz is 57.6 MB: held whole, it would show.
    const double shortPeak = peakFor ("1"), longPeak = peakFor ("900");
    EXPECT_GT (shortPeak, 0.0);
    EXPECT_LT (longPeak, shortPeak + 10.0);
    EXPECT_GE (out.getSize(), 900LL * 8000 * 2 * 4);
}

TEST (Tools, TakeArgumentsAsUtf8AndKeepNamesAsGiven)
{
    WaveformFixture fixture;
    fixture.addWave ("A", "Saw.wav", TestWaves::rampCycle());
    const auto dir = fixture.getDirectory();
    const auto folder = juce::String::fromUTF8 ("\xc3\xbcn\xc3\xaf-w\xc3\xa5ves"); // "ünï-wåves"
    const auto out = juce::String::fromUTF8 ("\xc3\xbc.wav");                      // "ü.wav"
    const auto song = juce::String::fromUTF8 ("s\xc3\xb3ng.mid");                  // "sóng.mid"
    ASSERT_TRUE (midiSeed ("song.mid").copyFileTo (dir.getChildFile (song)));

    EXPECT_EQ (runIn (dir, { TAVREL_WAVE_GENERATOR, folder }).exitCode, 0);
    EXPECT_EQ (WaveformFolder::scan (dir.getChildFile (folder)).size(), 11u);
    EXPECT_EQ (runIn (dir, { TAVREL_RENDER, "--out", out, "--midi", song, "--seconds", "0.1" }).exitCode, 0);
    EXPECT_EQ (readWave (dir.getChildFile (out)).getNumSamples(), 4800);
    EXPECT_EQ (dir.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 4) << namesIn (dir).joinIntoString (", ");

    // Bytes that are not UTF-8 (a lone byte, an overlong zero) name nothing the tools can keep as given.
    const auto before = namesIn (dir);
    struct Case
    {
        juce::StringArray command;
        const char* bytes;
    };
    const Case cases[] = {
        { { TAVREL_RENDER, "--seconds", "0.1", "--out" }, "\\377.wav" },
        { { TAVREL_RENDER, "--seconds", "0.1", "--out" }, "a\\300\\200.wav" },
        { { TAVREL_WAVE_GENERATOR }, "w\\351ves" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bytes);
        const auto outcome = runWithRawArgument (dir, c.command, c.bytes);
        EXPECT_EQ (outcome.exitCode, 2);
        ASSERT_EQ (outcome.lines.size(), 1) << outcome.lines.joinIntoString ("\n");
        EXPECT_TRUE (outcome.lines[0].contains ("is not UTF-8 text")) << outcome.lines[0];
        EXPECT_EQ (namesIn (dir), before);
    }
}
