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

    // Oscillator index + 1's IDs, each field the ID of its own member.
    static OscillatorParameterIDs forOscillator (int oscillatorIndex)
    {
        auto ids = ParameterTable::idRecord<OscillatorParameterIDs> (oscillatorIndex + 1);
        ids.index = oscillatorIndex;
        return ids;
    }

    TAVREL_FIELDS_OF (Oscillator, ID)
};
