/*
 * Checks that each panel's ID record, built for instances 0 to 3, holds IDs made of a prefix, the
 * one-based instance number and a kind, in field order.
 */
#include "editor/panels/EnvelopeParameterIDs.h"
#include "editor/panels/LFOParameterIDs.h"
#include "editor/panels/OscillatorParameterIDs.h"

#include <gtest/gtest.h>

// Each panel's record names the parameters of its own instance, field by field.
TEST (ParameterIDRecords, NameTheParametersOfTheirInstance)
{
    for (int index = 0; index < 4; ++index)
    {
        SCOPED_TRACE (index);
        // IDs count instances from one, so index 0 gives for example "ENV" + "1" + "ATTACK" =
        // ENV1ATTACK.
        const auto k = juce::String (index + 1);
        // Compares whole arrays, so a field in the wrong order or a missing field fails, not only
        // a wrong name.
        const auto expect = [&k] (const juce::StringArray& actual, std::initializer_list<const char*> kinds, const char* prefix) {
            juce::StringArray expected;
            for (const auto* kind : kinds)
                expected.add (prefix + k + kind);
            EXPECT_EQ (actual, expected);
        };

        const auto envelope = EnvelopeParameterIDs::forEnvelope (index);
        expect ({ envelope.attackID, envelope.decayID, envelope.sustainID, envelope.releaseID },
                { "ATTACK", "DECAY", "SUSTAIN", "RELEASE" }, "ENV");

        const auto lfo = LFOParameterIDs::forLFO (index);
        expect ({ lfo.waveID, lfo.frequencyID, lfo.depthID, lfo.phaseID, lfo.polarityID }, { "WAVE", "FREQ", "DEPTH", "PHASE", "POLARITY" },
                "LFO");

        const auto osc = OscillatorParameterIDs::forOscillator (index);
        expect ({ osc.detuneID, osc.semiID, osc.gainID, osc.panID, osc.unisonVoicesID, osc.unisonDetuneID, osc.unisonSpreadID, osc.typeID,
                  osc.bypassID },
                { "DETUNE", "SEMI", "GAIN", "PAN", "UNISONVOICES", "UNISONDETUNE", "UNISONSPREAD", "TYPE", "BYPASS" }, "OSC");
        // The oscillator record also carries the zero-based index it was built for.
        EXPECT_EQ (osc.index, index);
    }
}
