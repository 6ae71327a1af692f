/*
 * Checks at compile time that a Synth pointer converts to none of the three listed framework
 * types. At run time it checks that the voice context built by a test rig holds parameter handles
 * whose IDs match their slots, so index 2 of the oscillator records is OSC3. It also checks that
 * the processor and the synth share one voice list and one modulation matrix.
 */
#include "engine/Synth.h"
#include "tests/support/SynthTestRig.h"

#include <gtest/gtest.h>

#include <type_traits>

// The framework's synthesiser is a private base: its members that do not reach the note
// store and the MIDI byte reader cannot be called through a base pointer.
static_assert (! std::is_convertible_v<Synth*, juce::MPESynthesiserBase*>);
static_assert (! std::is_convertible_v<Synth*, juce::MPESynthesiser*>);
static_assert (! std::is_convertible_v<Synth*, juce::MPEInstrument::Listener*>);

TEST (Synth, RecordHandlesAreTheParametersOfTheirInstance)
{
    SynthTest::Rig rig;
    auto& synth = rig.synth();
    const auto& records = synth.getVoiceContext();

    ASSERT_EQ (records.oscillatorParameters.size(), 4u);
    ASSERT_EQ (records.envelopeParameters.size(), 4u);
    ASSERT_EQ (records.lfoParameters.size(), 4u);
    ASSERT_EQ (records.filterParameters.size(), 1u);
    ASSERT_EQ (synth.synthVoices.size(), 16u);
    // Vector equality compares element by element, so the processor must expose the very same
    // voice pointers.
    EXPECT_EQ (rig.processor().synthVoices, synth.synthVoices);

    EXPECT_EQ (records.oscillatorParameters[2]->gain->paramID, "OSC3GAIN");
    EXPECT_EQ (records.oscillatorParameters[3]->bypass->paramID, "OSC4BYPASS");
    EXPECT_EQ (records.envelopeParameters[1]->release->paramID, "ENV2RELEASE");
    EXPECT_EQ (records.lfoParameters[3]->polarity->paramID, "LFO4POLARITY");
    EXPECT_EQ (records.filterParameters[0]->drive->paramID, "FILTER1DRIVE");
    EXPECT_EQ (&records.modulationMatrix, &synth.modulationMatrix);
    EXPECT_EQ (synth.modulationMatrix.getTargets().front()->paramID, "OSC1DETUNE");
    EXPECT_EQ (synth.modulationMatrix.getTargets().back()->paramID, "ENV4RELEASE");
}
