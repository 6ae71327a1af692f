// The engine's thread rules are checked in code: a member of the message thread reports
// a call from another thread, the set-up reports a call made while a block renders, and
// a voice's smoother path reports a call from outside the block that renders the voice.
#include "engine/ReleaseTail.h"
#include "engine/SynthVoice.h"
#include "tests/support/AssertionCatcher.h"
#include "tests/support/RealTimeCounter.h"
#include "tests/support/SynthTestRig.h"
#include "tests/support/TestWaves.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace
{
// One entry of a check table: a label for failure messages, the call to make, and the files
// expected to report when the call is misused.
struct Call
{
    const char* name;
    std::function<void()> call;
    juce::StringArray reporters; // files whose checks must report the misuse
};

// Runs the call on the test's own thread and returns the files whose assertions fired while the
// catcher was alive; an empty list means no check objected.
juce::StringArray reportsOf (const std::function<void()>& call)
{
    AssertionCatcher catcher;
    call();
    return catcher.getReportingFiles();
}

// Runs the call on a new thread and joins it before reading the catcher, so every report raised on
// that thread is in before the list is taken.
juce::StringArray reportsOnAnotherThread (const std::function<void()>& call)
{
    AssertionCatcher catcher;
    std::thread other (call);
    other.join();
    return catcher.getReportingFiles();
}

// One block rendered by processBlock, with the call made in the middle of it: when the
// framework takes its voices lock to render them.
juce::StringArray reportsWithinABlock (TavrelSynthAudioProcessor& processor, const std::function<void()>& call)
{
    // One 512-sample block over all output channels with an empty MIDI buffer, so the block
    // renders without any new MIDI events.
    juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), 512);
    juce::MidiBuffer midi;
    AssertionCatcher catcher;
    // The call is registered and the counter armed before processBlock, then both are undone
    // afterwards, so a later lock outside this block does not run the call again.
    RealTimeCounter::callAtNextLock (call);
    RealTimeCounter::arm();
    processor.processBlock (buffer, midi);
    RealTimeCounter::disarm();
    RealTimeCounter::callAtNextLock (nullptr);
    return catcher.getReportingFiles();
}

// Only checks that each expected file is among the reporters; reports from extra files do not fail
// the test.
void expectReported (const Call& c, const juce::StringArray& reports)
{
    for (const auto& file : c.reporters)
        EXPECT_TRUE (reports.contains (file)) << c.name << ": no report from " << file << " (reports: " << reports.joinIntoString (", ")
                                              << ")";
}

class ThreadRules : public ::testing::Test
{
protected:
    // Without assertions no check can report, so every expectation below would fail; the rig is
    // prepared before any test touches the processor.
    void SetUp() override
    {
        if (! AssertionCatcher::assertionsAreOn())
            GTEST_SKIP() << "assertions are off in this build";
        rig.prepare();
    }

    // Declared before the references below, which are bound during construction in declaration
    // order; placing them first would bind them to a rig not yet built.
    SynthTest::Rig rig;
    TavrelSynthAudioProcessor& processor = rig.processor();
    Synth& synth = rig.synth();
    SynthVoice* voice = synth.synthVoices.front();
};
} // namespace

// Each call must report nothing on the test's thread and must draw a report from every listed file
// when made from another thread.
TEST_F (ThreadRules, MessageThreadMembersReportACallFromAnotherThread)
{
    auto& matrix = synth.modulationMatrix;
    auto* pan = &rig.parameter ("OSC1PAN");
    // Saved up front on the test's thread so setStateInformation has a valid state to restore on
    // either thread.
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    juce::AudioBuffer<float> copy;
    const juce::String processorFile ("TavrelSynthAudioProcessor.cpp");

    // Some calls list several files, e.g. setCustomWavetable expects its own check and the checks
    // in Synth.cpp and OscillatorTables.cpp to fire from one misplaced call.
    const Call calls[] = {
        { "processor prepareToPlay", [&] { processor.prepareToPlay (48000.0, 512); }, { processorFile } },
        { "processor setEditorFactory", [&] { processor.setEditorFactory (nullptr); }, { processorFile } },
        { "processor hasEditor", [&] { juce::ignoreUnused (processor.hasEditor()); }, { processorFile } },
        { "processor createEditor", [&] { juce::ignoreUnused (processor.createEditor()); }, { processorFile } },
        { "processor getStateInformation",
          [&] {
              juce::MemoryBlock saved;
              processor.getStateInformation (saved);
          },
          { processorFile } },
        { "processor setStateInformation",
          [&] { processor.setStateInformation (state.getData(), (int) state.getSize()); },
          { processorFile } },
        { "processor setCustomWavetable",
          [&] { processor.setCustomWavetable (TestWaves::drawnTable (TestWaves::sineCycle())); },
          { processorFile, "Synth.cpp", "OscillatorTables.cpp" } },
        { "processor getWavetable",
          [&] { juce::ignoreUnused (processor.getWavetable (0)); },
          { processorFile, "SynthVoice.cpp", "OscillatorTables.cpp" } },
        { "processor releaseRetiredWavetables",
          [&] { processor.releaseRetiredWavetables(); },
          { processorFile, "Synth.cpp", "OscillatorTables.cpp" } },
        { "synth setCurrentPlaybackSampleRate", [&] { synth.setCurrentPlaybackSampleRate (48000.0); }, { "Synth.cpp" } },
        { "synth turnOffAllVoices", [&] { synth.turnOffAllVoices (false); }, { "Synth.cpp" } },
        { "voice prepareToPlay", [&] { voice->prepareToPlay (48000.0, 2); }, { "SynthVoice.cpp" } },
        { "voice getOscillatorWavetable", [&] { juce::ignoreUnused (voice->getOscillatorWavetable (1)); }, { "SynthVoice.cpp" } },
        { "matrix setDepth", [&] { matrix.setDepth (pan, ModulationSource::lfo1, 0.5f); }, { "ModulationMatrix.cpp" } },
        { "matrix addRoute", [&] { matrix.addRoute (pan, ModulationSource::lfo2); }, { "ModulationMatrix.cpp" } },
        { "matrix getRoutes", [&] { juce::ignoreUnused (matrix.getRoutes()); }, { "ModulationMatrix.cpp" } },
        { "matrix indexOfRoute",
          [&] { juce::ignoreUnused (matrix.indexOfRoute (pan, ModulationSource::lfo1)); },
          { "ModulationMatrix.cpp" } },
        { "matrix removeRoute", [&] { matrix.removeRoute (0); }, { "ModulationMatrix.cpp" } },
        { "snapshot prepare", [&] { processor.scopeBuffer.prepare (2, 512); }, { "OutputSnapshot.cpp" } },
        { "snapshot copyLatest", [&] { juce::ignoreUnused (processor.scopeBuffer.copyLatest (copy)); }, { "OutputSnapshot.cpp" } },
        { "tables getForMessageThread",
          [&] { juce::ignoreUnused (synth.getVoiceContext().oscillatorTables.getForMessageThread (2)); },
          { "OscillatorTables.cpp" } },
        { "release tail",
          [&] { juce::ignoreUnused (ReleaseTail::longestAudibleSeconds (synth.getVoiceContext())); },
          { "ReleaseTail.cpp" } },
    };
    // Every call runs twice, first here and then on the other thread, so calls that change state,
    // such as addRoute before removeRoute, act on what earlier entries left.
    for (const auto& c : calls)
    {
        EXPECT_EQ (reportsOf (c.call), juce::StringArray()) << c.name << " on the message thread";
        expectReported (c, reportsOnAnotherThread (c.call));
    }
}

// The same set-up calls must be silent between blocks and report when made while processBlock
// holds the voices lock.
TEST_F (ThreadRules, SetUpCalledWhileABlockRendersIsReported)
{
    // One valid tracking mode, passed to all three tracking setters.
    constexpr auto mode = juce::MPEInstrument::lastNotePlayedOnChannel;

    const Call calls[] = {
        { "synth setZoneLayout", [&] { synth.setZoneLayout (synth.getZoneLayout()); }, { "Synth.cpp" } },
        { "synth setPressureTrackingMode", [&] { synth.setPressureTrackingMode (mode); }, { "Synth.cpp" } },
        { "synth setPitchbendTrackingMode", [&] { synth.setPitchbendTrackingMode (mode); }, { "Synth.cpp" } },
        { "synth setTimbreTrackingMode", [&] { synth.setTimbreTrackingMode (mode); }, { "Synth.cpp" } },
        { "synth setCurrentPlaybackSampleRate", [&] { synth.setCurrentPlaybackSampleRate (48000.0); }, { "Synth.cpp" } },
        { "synth turnOffAllVoices", [&] { synth.turnOffAllVoices (false); }, { "Synth.cpp" } },
        { "voice prepareToPlay", [&] { voice->prepareToPlay (48000.0, 2); }, { "SynthVoice.cpp" } },
        { "processor prepareToPlay", [&] { processor.prepareToPlay (48000.0, 512); }, { "TavrelSynthAudioProcessor.cpp" } },
    };
    for (const auto& c : calls)
    {
        EXPECT_EQ (reportsOf (c.call), juce::StringArray()) << c.name << " between blocks";
        expectReported (c, reportsWithinABlock (processor, c.call));
    }
}

TEST_F (ThreadRules, AVoicesSmootherPathRunsOnlyInTheBlockThatRendersIt)
{
    // A note is started and one block rendered so that a voice is playing before the queries.
    rig.noteOn (2, 69, 127, 0);
    rig.render (512);
    // The voice the synth marks as last active is the one now playing the note.
    auto* playing = synth.synthVoices[(size_t) synth.getLastActiveVoiceIndex()];
    auto* pan = &rig.parameter ("OSC1PAN");
    // Set after rendering, so the voice's smoother gets a new target but has not yet rendered any
    // step toward it.
    rig.set ("OSC1PAN", 0.25f);

    // The non-smoother path is allowed outside a block; the smoother path outside a block must
    // report from SynthVoice.cpp and nowhere else.
    EXPECT_EQ (reportsOf ([&] { playing->getModulatedValue (pan, false); }), juce::StringArray()) << "the editor's query";
    EXPECT_EQ (reportsOf ([&] { playing->getModulatedValue (pan, true); }), juce::StringArray { "SynthVoice.cpp" }) << "outside a block";

    // A value the query cannot return, so the check below also shows the call ran inside the
    // block.
    float inBlock = -1.0f;
    EXPECT_EQ (reportsWithinABlock (processor, [&] { inBlock = playing->getModulatedValue (pan, true); }), juce::StringArray());
    EXPECT_EQ (inBlock, 0.0f) << "the smoother, aimed at 0.25 but not yet moved, still stands at the pan of before, in its units";
}
