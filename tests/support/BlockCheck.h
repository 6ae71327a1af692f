#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Checks a rendered block the way a listener's ears and a host's meters would.
struct BlockCheck
{
    // A voice reaches at most 0.075 (the first gain stage at full level) times four
    // oscillators at +12 dB (3.98) times 2 (the most a band-limited copy of a drawn
    // table overshoots it), that is 2.4, while the ladder filter saturates its input
    // and, at full resonance, returns at most about 7. Sixteen voices: 16 x 7.1.
    static constexpr float peakBound = 115.0f;

    // Empty when every sample is finite, normal or zero, and within peakBound.
    static juce::String problemsIn (const juce::AudioBuffer<float>& block, int numSamples);
    static bool isSilent (const juce::AudioBuffer<float>& block, int numSamples);
};
