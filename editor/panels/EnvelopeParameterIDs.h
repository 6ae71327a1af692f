#pragma once

#include <juce_core/juce_core.h>

// The parameter IDs of one envelope, copied by value into its panel.
struct EnvelopeParameterIDs
{
    EnvelopeParameterIDs() = default;
    EnvelopeParameterIDs (juce::String attack, juce::String decay, juce::String sustain, juce::String release)
        : attackID (std::move (attack))
        , decayID (std::move (decay))
        , sustainID (std::move (sustain))
        , releaseID (std::move (release))
    {
    }

    juce::String attackID;
    juce::String decayID;
    juce::String sustainID;
    juce::String releaseID;
};
