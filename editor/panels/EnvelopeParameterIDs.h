#pragma once

#include "engine/parameters/ParameterIds.h"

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

    // Envelope index + 1's IDs, derived from envelope 1's by the index rule.
    static EnvelopeParameterIDs forEnvelope (int envelopeIndex)
    {
        const auto derived = [envelopeIndex] (const juce::String& id) { return makeParameterId (id, envelopeIndex + 1); };
        namespace ids = ParameterIds;
        return { derived (ids::ENV1ATTACK), derived (ids::ENV1DECAY), derived (ids::ENV1SUSTAIN), derived (ids::ENV1RELEASE) };
    }

    juce::String attackID;
    juce::String decayID;
    juce::String sustainID;
    juce::String releaseID;
};
