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

    // LFO index + 1's IDs, derived from LFO 1's by the index rule.
    static LFOParameterIDs forLFO (int lfoIndex)
    {
        const auto derived = [lfoIndex] (const juce::String& id) { return makeParameterId (id, lfoIndex + 1); };
        namespace ids = ParameterIds;
        return { derived (ids::LFO1WAVE), derived (ids::LFO1FREQ), derived (ids::LFO1DEPTH), derived (ids::LFO1PHASE),
                 derived (ids::LFO1POLARITY) };
    }
};
