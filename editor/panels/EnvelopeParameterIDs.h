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

    // Envelope index + 1's IDs, each field the ID of its own member.
    static EnvelopeParameterIDs forEnvelope (int envelopeIndex)
    {
        return ParameterTable::idRecord<EnvelopeParameterIDs> (envelopeIndex + 1);
    }

    juce::String attackID;
    juce::String decayID;
    juce::String sustainID;
    juce::String releaseID;

    TAVREL_FIELDS_OF (Envelope, ID)
};
