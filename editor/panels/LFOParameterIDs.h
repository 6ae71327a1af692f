#pragma once

#include "engine/parameters/ParameterIds.h"

// The parameter IDs of one LFO, copied by value into its panel.
struct LFOParameterIDs
{
    juce::String waveID;
    juce::String frequencyID;
    juce::String depthID;
    juce::String phaseID;
    juce::String polarityID;

    // LFO index + 1's IDs, each field the ID of its own member.
    static LFOParameterIDs forLFO (int lfoIndex) { return ParameterTable::idRecord<LFOParameterIDs> (lfoIndex + 1); }

    TAVREL_FIELDS_OF (LFO, ID)
};
