#pragma once

#include "engine/parameters/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

// The 81 automatable parameters, made from the parameter table's rows in host order:
// envelopes, oscillators, LFOs, filters, then MPEON.
class ParameterLayout
{
public:
    using ParameterList = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;

    static juce::AudioProcessorValueTreeState::ParameterLayout create (const juce::StringArray& waveChoices);

    static void addEnvelopeParameters (ParameterList& parameters);
    static void addOscillatorParameters (ParameterList& parameters, const juce::StringArray& waveChoices);
    static void addLFOParameters (ParameterList& parameters);
    static void addFilterParameters (ParameterList& parameters);

    // A float or integer row's range, skew included.
    static juce::NormalisableRange<float> rangeOf (const ParameterTable::Row& row);

private:
    static void addGroup (ParameterList& parameters, ParameterTable::Group group, const juce::StringArray& waveChoices);
};
