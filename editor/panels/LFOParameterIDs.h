#pragma once

#include <juce_core/juce_core.h>

// The parameter IDs of one LFO, copied by value into its panel.
struct LFOParameterIDs
{
    LFOParameterIDs() = default;
    LFOParameterIDs (juce::String wave, juce::String frequency, juce::String depth, juce::String phase, juce::String polarity)
        : waveID (std::move (wave))
        , frequencyID (std::move (frequency))
        , depthID (std::move (depth))
        , phaseID (std::move (phase))
        , polarityID (std::move (polarity))
    {
    }

    juce::String waveID;
    juce::String frequencyID;
    juce::String depthID;
    juce::String phaseID;
    juce::String polarityID;
};
