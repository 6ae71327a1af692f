#pragma once

#include "engine/parameters/ParameterIds.h"

// The parameter IDs of one oscillator, copied by value into its panel.
struct OscillatorParameterIDs
{
    juce::String detuneID;
    juce::String semiID;
    juce::String gainID;
    juce::String panID;
    juce::String unisonVoicesID;
    juce::String unisonDetuneID;
    juce::String unisonSpreadID;
    juce::String typeID;
    juce::String bypassID;
    int index = 0; // 0 to 3

    // Oscillator index + 1's IDs, derived from oscillator 1's by the index rule.
    static OscillatorParameterIDs forOscillator (int oscillatorIndex)
    {
        const auto derived = [oscillatorIndex] (const juce::String& id) { return makeParameterId (id, oscillatorIndex + 1); };
        namespace ids = ParameterIds;
        return { derived (ids::OSC1DETUNE),       derived (ids::OSC1SEMI),
                 derived (ids::OSC1GAIN),         derived (ids::OSC1PAN),
                 derived (ids::OSC1UNISONVOICES), derived (ids::OSC1UNISONDETUNE),
                 derived (ids::OSC1UNISONSPREAD), derived (ids::OSC1TYPE),
                 derived (ids::OSC1BYPASS),       oscillatorIndex };
    }
};
