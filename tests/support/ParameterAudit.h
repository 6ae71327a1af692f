#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// Looks at every parameter of a parameter tree the way the engine reads it.
class ParameterAudit
{
public:
    // Empty when every parameter is finite, inside its range and on its step grid, both
    // as the parameter object reports it and as the tree's raw value the voices read;
    // otherwise one line per parameter that is not.
    static juce::String findIllegalValues (juce::AudioProcessorValueTreeState& apvts);

    // Every parameter's value in its own units, as the engine reads it, in the
    // processor's parameter order. (A switch's normalised value may be any number
    // that rounds to its state, so normalised values are no measure of equality.)
    static std::vector<float> values (const juce::AudioProcessor& processor);

    // "ID: a != b" for every parameter whose value differs between two processors
    // with the same parameters; empty when none does.
    static juce::String differences (const juce::AudioProcessor& a, const juce::AudioProcessor& b);
};
