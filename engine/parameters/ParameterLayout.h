#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

// The 81 automatable parameters, declared once as data and created in host order:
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

    // Skew that puts 0 dB at the middle of the oscillator gain range.
    static float oscillatorGainSkew();

    static constexpr int numEnvelopes = 4;
    static constexpr int numOscillators = 4;
    static constexpr int numLFOs = 4;
    static constexpr int numFilters = 2;
    static constexpr int numParameters = 81;

    static inline const juce::StringArray lfoWaveNames { "sine", "triangle", "sawUp", "sawDown", "square", "random" };
};
