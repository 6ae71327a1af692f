/*
 * Runs the wave generator and the renderer as separate processes and checks their exit codes, the
 * lines they print and what they leave on disk. Each test works in a fresh WaveformFixture folder,
 * runs a tool through ToolRunner, then reads the result back with readWave or
 * WaveformFolder::scan. The local helpers give a cycle's harmonic spectrum, read the renderer's
 * peak-memory figure, wrap a command in a shell file-size limit and snapshot a folder's bytes, so
 * that a failed run can be compared with the folder before it. Refusals are tables of Case entries
 * looped under SCOPED_TRACE, so a failing expectation names the arguments that caused it.
 */
#include "engine/TavrelSynthAudioProcessor.h"
#include "engine/parameters/StateBlock.h"
#include "engine/waves/WaveformFolder.h"
#include "tests/support/TestWaves.h"
#include "tests/support/WaveformFixture.h"
#include "tests/tools/ToolRunner.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>

using namespace ToolRunner;

namespace
{
// Harmonic magnitudes 0..511 of one 1024-sample cycle.
std::vector<float> harmonics (const juce::AudioBuffer<float>& cycle)
{
    // Order 10 gives 1024 points, so bin n of one 1024-sample cycle is harmonic n.
    juce::dsp::FFT fft (10);
    // The frequency-only transform works in place and needs twice the FFT size, here 2048 floats,
    // with the samples in the first half.
    std::vector<float> data (2048, 0.0f);
    std::copy (cycle.getReadPointer (0), cycle.getReadPointer (0) + 1024, data.begin());
    fft.performFrequencyOnlyForwardTransform (data.data(), true);
    // Only bins 0 to 511 are kept, from DC up to just below Nyquist.
    return { data.begin(), data.begin() + 512 };
}

// Reads the number after the first "peak memory " in the tool's output, so "peak memory 12.3 MB"
// gives 12.3. If the phrase is absent, the text is empty and the result is 0.0, which the memory
// test rejects.
double peakMegabytes (const juce::StringArray& lines)
{
    const auto line = lines.joinIntoString ("\n");
    return line.fromFirstOccurrenceOf ("peak memory ", false, false).getDoubleValue();
}

// The command run under the shell's file-size limit, in blocks of 512 bytes.
juce::StringArray underSizeLimit (const char* blocks, const juce::StringArray& command)
{
    // The shell sets its file-size limit and then execs the tool, with "sh" as $0 and the
    // command's words as "$@". The exit code and output are then the tool's own. A limit of 2
    // blocks is 1024 bytes, less than one 1024-sample wave file.
    juce::StringArray shell { "/bin/sh", "-c", juce::String ("ulimit -f ") + blocks + " && exec \"$@\"", "sh" };
    shell.addArray (command);
    return shell;
}

// Every file under dir with its bytes.
std::map<juce::String, juce::MemoryBlock> contentsOf (const juce::File& dir)
{
    // The map is keyed by relative name, so comparing two snapshots with == checks the same set of
    // files and the same bytes in each. Folders are listed by namesIn but skipped here.
    std::map<juce::String, juce::MemoryBlock> contents;
    for (const auto& name : namesIn (dir))
        if (dir.getChildFile (name).existsAsFile())
            dir.getChildFile (name).loadFileAsData (contents[name]);
    return contents;
}
} // namespace

TEST (WaveGenerator, WritesBandLimitedSingleCycles)
{
    WaveformFixture fixture;
    // The fixture's folder is the target, so the scan below sees only what the generator wrote.
    ASSERT_EQ (run ({ TAVREL_WAVE_GENERATOR, fixture.getDirectory().getFullPathName() }).exitCode, 0);

    const auto waves = WaveformFolder::scan (fixture.getDirectory());
    const auto names = WaveformFolder::choiceNames (waves);
    // At least 10 waves; the later tests expect exactly 11.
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
        // Every wave is normalised to a peak of 1.
        EXPECT_NEAR (cycle.getMagnitude (0, 1024), 1.0f, 1e-4f);

        const auto h = harmonics (cycle);
        const float strongest = *std::max_element (h.begin(), h.end());
        // DC must stay below a thousandth of the strongest harmonic.
        EXPECT_LT (h[0], strongest * 1e-3f) << "no DC";
        // Every bin from 129 up must sit 80 dB below the strongest, so each wave is band-limited
        // to 128 harmonics.
        for (size_t n = 129; n < h.size(); ++n)
            ASSERT_LT (h[n], strongest * 1e-4f) << "harmonic " << n;
    }
    // The waves are spread over at least two subfolders.
    EXPECT_GE (folders.size(), 2);

    // The saw's partials fall as 1/n (within the gentle taper at the top of the band).
    const auto saw = harmonics (readWave (waves[(size_t) names.indexOf ("Saw")].file));
    // For a 1/n fall-off, harmonic 2 is half of harmonic 1 and harmonic 10 a tenth, within the
    // stated tolerances.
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
    // Only a lone --help or -h succeeds. Unknown options, no argument, two arguments, --help with
    // a folder and an empty argument all fail. In every case the usage is printed, and the working
    // folder stays empty.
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
    // A folder whose name starts with a dash is reachable only after "--".
    EXPECT_EQ (runIn (fixture.getDirectory(), { TAVREL_WAVE_GENERATOR, "--", "-waves" }).exitCode, 0) << "-- ends the options";
    EXPECT_EQ (WaveformFolder::scan (fixture.getDirectory().getChildFile ("-waves")).size(), 11u);
}

TEST (WaveGenerator, ChangesNothingUnlessEveryWaveIsWrittenWhole)
{
    WaveformFixture fixture;
    const auto dir = fixture.getDirectory();
    const auto old = dir.getChildFile ("old");
    // A real set is generated first so that the old folder holds every wave name. Each wave is
    // then overwritten with marker text, and any later replacement shows up as changed bytes.
    ASSERT_EQ (run ({ TAVREL_WAVE_GENERATOR, old.getFullPathName() }).exitCode, 0);
    for (const auto& name : namesIn (old))
        if (name.endsWith (".wav"))
            old.getChildFile (name).replaceWithText ("an older " + name);
    // A plain file is placed where a folder is expected, for the last two cases.
    dir.getChildFile ("plain").replaceWithText ("a file, not a folder");
    const auto names = namesIn (dir);
    const auto before = contentsOf (dir);

    struct Case
    {
        juce::StringArray command;
        juce::String line;
    };
    const auto path = [&] (const char* name) { return dir.getChildFile (name).getFullPathName(); };
    // The size limit fails the first wave (Basic/Sine.wav) when the target is a new folder, an
    // existing one, or several new nested folders. The plain file is tried both as the target and
    // as its parent.
    const Case cases[] = {
        { underSizeLimit ("2", { TAVREL_WAVE_GENERATOR, path ("new") }),
          "cannot write " + path ("new/Basic/Sine.wav") + ": File too large" },
        { underSizeLimit ("2", { TAVREL_WAVE_GENERATOR, path ("old") }),
          "cannot write " + path ("old/Basic/Sine.wav") + ": File too large" },
        { underSizeLimit ("2", { TAVREL_WAVE_GENERATOR, path ("new/deeper/still") }),
          "cannot write " + path ("new/deeper/still/Basic/Sine.wav") + ": File too large" },
        { { TAVREL_WAVE_GENERATOR, path ("plain") }, path ("plain") + " is a file, not a folder" },
        { { TAVREL_WAVE_GENERATOR, path ("plain/waves") }, path ("plain") + " is a file, not a folder" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.command.joinIntoString (" "));
        const auto outcome = run (c.command);
        // Every case must exit 1 with one line, add no file or folder (including any folders it
        // created on the way), and leave each marker file untouched.
        EXPECT_EQ (outcome.exitCode, 1);
        EXPECT_EQ (outcome.lines.joinIntoString ("\n"), "TavrelWaveGenerator: " + c.line);
        EXPECT_EQ (namesIn (dir), names) << "no new file or folder";
        EXPECT_TRUE (contentsOf (dir) == before) << "every old wave byte for byte";
    }

    // A wave whose place is taken by a folder stops all of them, the ones before it too.
    const auto last = old.getChildFile ("Rich/Glass.wav");
    // A folder now sits where the last wave (Rich/Glass.wav) would go. The run must refuse before
    // replacing any earlier wave.
    ASSERT_TRUE (last.deleteFile() && last.createDirectory());
    const auto blocked = contentsOf (dir);
    const auto outcome = run ({ TAVREL_WAVE_GENERATOR, old.getFullPathName() });
    EXPECT_EQ (outcome.exitCode, 1);
    EXPECT_EQ (outcome.lines.joinIntoString ("\n"),
               "TavrelWaveGenerator: cannot write " + last.getFullPathName() + ": is a folder, not a regular file");
    EXPECT_TRUE (contentsOf (dir) == blocked);

    // With room, each wave takes the place and the mode of the old one.
    ASSERT_TRUE (last.deleteRecursively());
    // Saw.wav's mode is changed so that the next run can show a replacement keeping it.
    ASSERT_EQ (::chmod (old.getChildFile ("Basic/Saw.wav").getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_EQ (run ({ TAVREL_WAVE_GENERATOR, old.getFullPathName() }).exitCode, 0);
    EXPECT_EQ (WaveformFolder::scan (old).size(), 11u);
    for (const auto& wave : WaveformFolder::scan (old))
        EXPECT_EQ (readWave (wave.file).getNumSamples(), 1024) << wave.file.getFullPathName();
    struct stat info
    {
    };
    ASSERT_EQ (::stat (old.getChildFile ("Basic/Saw.wav").getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0600u);
    juce::StringArray hidden;
    // A name with a path component that begins with a dot, such as Basic/.Sine.wav, would be a
    // hidden leftover of the replacement.
    for (const auto& name : namesIn (dir))
        if (name.contains ("/."))
            hidden.add (name);
    EXPECT_TRUE (hidden.isEmpty()) << hidden.joinIntoString (", ");
}

TEST (Renderer, RendersAWaveFileInPlaceOfTheOldOneAndReportsSpeed)
{
    WaveformFixture fixture;
    fixture.addWave ("A", "Saw.wav", TestWaves::rampCycle());
    const auto out = fixture.getDirectory().getChildFile ("out.wav");
    // Marker text stands in for an old render, which the new WAV must replace.
    out.replaceWithText ("an older render");
    const auto outcome = run ({ TAVREL_RENDER, "--out", out.getFullPathName(), "--rate", "44100", "--block", "100", "--seconds", "0.5",
                                "--set", "OSC1GAIN=-6", "--notes", "3" });
    ASSERT_EQ (outcome.exitCode, 0);
    EXPECT_TRUE (outcome.lines.joinIntoString ("\n").contains ("real-time factor"));

    const auto audio = readWave (out);
    EXPECT_EQ (audio.getNumChannels(), 2);
    // 0.5 s at 44100 Hz is 22050 samples per channel.
    EXPECT_EQ (audio.getNumSamples(), 22050);
    EXPECT_GT (audio.getMagnitude (0, 0, 22050), 0.01f);
    // Only the wave, its folder and the output remain after the run.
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
    // A well-formed state block whose root type is not the synthesiser's, so --state must refuse
    // it as not loadable rather than as unreadable.
    StateBlock::write (juce::ValueTree ("Other"), otherRoot);
    dir.getChildFile ("other.state").replaceWithData (otherRoot.getData(), otherRoot.getSize());
    const auto before = namesIn (dir);

    struct Case
    {
        juce::StringArray args;
        const char* named;
    };
    const juce::String out = keep.getFullPathName();
    // Each case must exit 2 with a single line naming the option at fault, and touch nothing in
    // the folder. Two examples: "4294967808" is 2^32 + 512, far above the block limit. "--rate
    // 384000 --seconds 3000" parses, but 3000 × 384000 × 2 channels × 4 bytes is 9.2 GB, more than
    // a WAV holds, so --seconds is named.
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
        // The existing output keeps its contents, since refusal happens before the output is
        // opened.
        EXPECT_EQ (keep.loadFileAsString(), "the last good render");
        EXPECT_EQ (namesIn (dir), before) << "nothing written, nothing deleted";
    }
}

TEST (Renderer, TakesEveryBoundItsRefusalPrints)
{
    WaveformFixture fixture;
    fixture.addWave ("A", "Saw.wav", TestWaves::rampCycle());
    const auto out = fixture.getDirectory().getChildFile ("out.wav").getFullPathName();
    // Each render is 0.01 s at 8000 Hz, 80 samples, so the loop over every parameter stays quick.
    const auto render = [&] (const juce::StringArray& settings) {
        juce::StringArray command { TAVREL_RENDER, "--out", out, "--seconds", "0.01", "--rate", "8000" };
        for (const auto& setting : settings)
            command.addArray ({ "--set", setting });
        return run (command);
    };

    // Every parameter of the first instances: the ends its refusal names are taken.
    TavrelSynthAudioProcessor processor;
    int checked = 0;
    for (auto* parameter : processor.getParameters())
    {
        const auto id = dynamic_cast<juce::AudioProcessorParameterWithID&> (*parameter).paramID;
        // IDs containing 2, 3 or 4 belong to later instances and are skipped.
        if (id.containsAnyOf ("234"))
            continue;
        SCOPED_TRACE (id);
        // 1e30 is outside every range, so the refusal prints the parameter's ends as "from LOW to
        // HIGH".
        const auto refusal = render ({ id + "=1e30" });
        ASSERT_EQ (refusal.exitCode, 2);
        // The text after the last " from " is split at " to ". Both ends are then set in one run,
        // which must succeed.
        const auto bounds = refusal.lines.joinIntoString ("\n").fromLastOccurrenceOf (" from ", false, false);
        const auto low = bounds.upToFirstOccurrenceOf (" to ", false, false), high = bounds.fromFirstOccurrenceOf (" to ", false, false);
        const auto taken = render ({ id + "=" + low, id + "=" + high });
        EXPECT_EQ (taken.exitCode, 0) << low << " to " << high << ": " << taken.lines.joinIntoString ("\n");
        ++checked;
    }
    EXPECT_GE (checked, 20);

    // A value that rounds to an end in the parameter's steps is that end; past that, or
    // a fraction of a whole-number parameter, it is refused.
    struct Case
    {
        const char* setting;
        bool taken;
    };
    // A value is taken when it lies within half the parameter's step of its nearest end, and
    // refused beyond that. ENV1ATTACK is tried on both sides of that margin at each end.
    // OSC1DETUNE takes 99 but refuses the fraction 99.4 and the value 100.
    const Case cases[] = {
        { "ENV1ATTACK=0.001", true },    { "ENV1RELEASE=0.001", true },        { "LFO1FREQ=0.001", true },
        { "LFO1PHASE=6.28319", true },   { "ENV1ATTACK=0.0006", true },        { "ENV1ATTACK=2.0004", true },
        { "ENV1ATTACK=0.0004", false },  { "ENV1ATTACK=2.0006", false },       { "LFO1PHASE=6.2837", false },
        { "OSC1DETUNE=99", true },       { "OSC1DETUNE=99.4", false },         { "OSC1DETUNE=100", false },
        { "FILTER1CUTOFF=10000", true }, { "FILTER1CUTOFF=10000.006", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.setting);
        const auto outcome = render ({ c.setting });
        EXPECT_EQ (outcome.exitCode, c.taken ? 0 : 2) << outcome.lines.joinIntoString ("\n");
    }
}

TEST (Renderer, PlaysAWholeSongAndItsRelease)
{
    WaveformFixture fixture;
    fixture.addWave ("A", "Saw.wav", TestWaves::rampCycle());
    const auto song = midiSeed ("song.mid");
    const auto out = fixture.getDirectory().getChildFile ("song.wav");
    // The release is set in the command below with --set.
    const double rate = 24000.0;

    // The note ends at 5 s, past the 4 s a render lasts by default; its release takes 1.5 s.
    ASSERT_EQ (run ({ TAVREL_RENDER, "--out", out.getFullPathName(), "--midi", song.getFullPathName(), "--rate", "24000", "--set",
                      "ENV1RELEASE=1.5" })
                   .exitCode,
               0);
    const auto audio = readWave (out);
    const double seconds = audio.getNumSamples() / rate;
    // The note ends at 5 s and its 1.5 s release takes the render to at least 6.5 s. Less than 7 s
    // means the tail margin is small.
    EXPECT_GE (seconds, 6.5);
    EXPECT_LT (seconds, 7.0) << "not much more than the release";

    // The level while the note is still held sets the reference for the release check.
    const double held = rms (audio, 4.0, 4.5, rate);
    EXPECT_GT (held, 0.01);
    // Just before 6.5 s the release must still be above 5% of the held level.
    EXPECT_GT (rms (audio, 6.2, 6.3, rate), held * 0.05) << "the release still sounds near its end";
    // Everything from sample 156000 (6.5 s × 24000) to the end must be near silent.
    EXPECT_LT (audio.getMagnitude (0, (int) (6.5 * rate), audio.getNumSamples() - (int) (6.5 * rate)), 1e-4f) << "and has ended";

    ASSERT_EQ (
        run ({ TAVREL_RENDER, "--out", out.getFullPathName(), "--midi", song.getFullPathName(), "--rate", "24000", "--seconds", "2" })
            .exitCode,
        0);
    // With --seconds, the song's own length is ignored: 2 s × 24000 is 48000 samples.
    EXPECT_EQ (readWave (out).getNumSamples(), 48000) << "--seconds sets the length by hand";
}

TEST (Renderer, SaysWhereWavesAreMissingAndGoesOn)
{
    WaveformFixture emptyFolder;
    const auto out = emptyFolder.getDirectory().getChildFile ("out.wav");
    // The fixture's folder holds no waves.
    const auto outcome = run ({ TAVREL_RENDER, "--out", out.getFullPathName(), "--seconds", "0.1" });
    // Missing waves only warn; the render still succeeds.
    EXPECT_EQ (outcome.exitCode, 0);
    const auto warning = outcome.lines[0];
    EXPECT_TRUE (warning.contains ("\"" + emptyFolder.getDirectory().getFullPathName() + "\"")) << warning;
    EXPECT_TRUE (warning.contains ("TavrelWaveGenerator")) << warning;
    // 0.1 s at the default 48000 Hz is 4800 samples.
    EXPECT_EQ (readWave (out).getNumSamples(), 4800);

    // A refusal is one line all the same: the warning comes after every check.
    const auto refused = run ({ TAVREL_RENDER, "--out", out.getFullPathName(), "--seconds", "3600", "--rate", "384000" });
    EXPECT_EQ (refused.exitCode, 2);
    EXPECT_EQ (refused.lines.size(), 1) << refused.lines.joinIntoString ("\n");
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
    // The 900 s render may peak at most 10 MB above the 1 s render.
    EXPECT_LT (longPeak, shortPeak + 10.0);
    // 900 s × 8000 Hz × 2 channels × 4 bytes: the file must hold every sample.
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

    // Relative, non-ASCII names are resolved inside dir.
    EXPECT_EQ (runIn (dir, { TAVREL_WAVE_GENERATOR, folder }).exitCode, 0);
    EXPECT_EQ (WaveformFolder::scan (dir.getChildFile (folder)).size(), 11u);
    EXPECT_EQ (runIn (dir, { TAVREL_RENDER, "--out", out, "--midi", song, "--seconds", "0.1" }).exitCode, 0);
    EXPECT_EQ (readWave (dir.getChildFile (out)).getNumSamples(), 4800);
    // The top level holds exactly the wave folder A, the generated folder, the render and the
    // song.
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
        // Each case must exit 2 with one line and leave the folder as it was.
        EXPECT_EQ (outcome.exitCode, 2);
        ASSERT_EQ (outcome.lines.size(), 1) << outcome.lines.joinIntoString ("\n");
        EXPECT_TRUE (outcome.lines[0].contains ("is not UTF-8 text")) << outcome.lines[0];
        EXPECT_EQ (namesIn (dir), before);
    }
}

TEST (Tools, KeepEveryMessageOnOneLine)
{
    WaveformFixture fixture;
    fixture.addWave ("A", "Saw.wav", TestWaves::rampCycle());
    const auto dir = fixture.getDirectory();
    // A file whose name contains a newline, used as the parent of a folder in the last case.
    const auto plain = juce::String ("a\nfile");
    dir.getChildFile (plain).replaceWithText ("a file, not a folder");
    const auto before = namesIn (dir);

    struct Case
    {
        juce::StringArray command;
        const char* shown;
    };
    // Each refusal must show its control characters escaped (newline, escape, carriage return,
    // U+2028, tab). The message must stay one line.
    const Case cases[] = {
        { { TAVREL_RENDER, "--out", "a\nb/x.wav" }, "a\\nb/x.wav" },
        { { TAVREL_RENDER, "--out", "x.wav", "--set", "OSC1GAIN\x1b[31m=1" }, "OSC1GAIN\\x1b[31m" },
        { { TAVREL_RENDER, "--out", "x.wav", "--midi", "song\r.mid" }, "song\\r.mid" },
        { { TAVREL_RENDER, "--out", "x.wav", "--midi",
            juce::String::fromUTF8 ("a\xe2\x80\xa8"
                                    "b.mid") },
          "a\\u2028b.mid" },
        { { TAVREL_RENDER, "--out", "x\t.wav/" }, "x\\t.wav/" },
        { { TAVREL_WAVE_GENERATOR, plain + "/waves" }, "a\\nfile is a file" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shown);
        const auto outcome = runIn (dir, c.command);
        // Only a nonzero exit is required, as these cases mix usage errors with file errors.
        EXPECT_NE (outcome.exitCode, 0);
        ASSERT_EQ (outcome.lines.size(), 1) << outcome.lines.joinIntoString ("|");
        EXPECT_TRUE (outcome.lines[0].contains (c.shown)) << outcome.lines[0];
        EXPECT_EQ (namesIn (dir), before);
    }

    // A warning too: the waveform folder's name comes from the environment.
    const auto outcome = runIn (dir, { "env", "TAVREL_WAVEFORM_DIR=" + dir.getFullPathName() + "/no\nwaves", TAVREL_RENDER, "--out",
                                       "x.wav", "--seconds", "0.01" });
    EXPECT_EQ (outcome.exitCode, 0);
    // Two lines: the escaped warning and the render report.
    ASSERT_EQ (outcome.lines.size(), 2) << outcome.lines.joinIntoString ("|");
    // The escaped name must be followed by the closing quote.
    EXPECT_TRUE (outcome.lines[0].contains ("/no\\nwaves\"")) << outcome.lines[0];
}
