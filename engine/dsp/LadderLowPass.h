#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

// The framework's ladder filter (juce::dsp::LadderFilter) in its 24 dB/octave low-pass
// mode, for the two channels of a voice: the same settings, smoothing (0.05 s ramps of
// the cutoff transform and of 0.1 + 0.9 x resonance), saturation table and stage
// equations, arranged for speed. Each sample's four linear stages are solved at once
// from the saturated feedback, so a sample waits for one table look-up and one
// multiply-add instead of a chain of five stages; the results agree with the
// framework's filter to within rounding.
class LadderLowPass
{
public:
    LadderLowPass();

    void prepare (double sampleRate) noexcept;
    void reset() noexcept;

    // While disabled the samples pass unchanged and nothing moves, as in the framework.
    void setEnabled (bool shouldBeEnabled) noexcept { enabled = shouldBeEnabled; }

    void setCutoffFrequencyHz (float newCutoff) noexcept;
    void setResonance (float newResonance) noexcept; // 0 to 1
    void setDrive (float newDrive) noexcept;         // 1 or more

    // Filters both channels in place.
    void process (float* left, float* right, int numSamples) noexcept;

private:
    // Linear interpolation of tanh over -5..5 at 128 points, as the framework's table:
    // each node keeps its value and the step to the next node.
    struct Node
    {
        float value, slope;
    };
    static constexpr int numNodes = 128;
    static constexpr float saturationLimit = 5.0f;

    float saturate (float index) const noexcept; // index in node units, limited here
    void updateCutoff() noexcept;

    std::array<Node, numNodes> saturation;
    float saturationScaler = 0.0f, saturationOffset = 0.0f;

    std::array<std::array<float, 5>, 2> state {};
    juce::SmoothedValue<float> cutoffTransform, scaledResonance;
    float cutoffHz = 200.0f, resonance = 0.0f;
    float drive = 1.0f, drive2 = 1.0f, gain = 1.0f, gain2 = 1.0f;
    float cutoffScaler = 0.0f;
    bool enabled = true;
};
