/*
 * Builds single cycles for tests: any shape sampled over one cycle, sines, a rising ramp and a
 * band-limited saw, plus conversions into a wavetable set and into the one-channel buffer the
 * editor passes.
 */
#include "tests/support/TestWaves.h"

#include <cmath>

namespace TestWaves
{
namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;
}

std::vector<float> cycle (const std::function<float (double)>& shape, int length)
{
    std::vector<float> samples ((size_t) length);
    for (int i = 0; i < length; ++i)
        samples[(size_t) i] = shape (i / (double) length);
    return samples;
}

std::vector<float> sineCycle (int harmonic, float offset, int length)
{
    std::vector<float> wave ((size_t) length);
    for (int i = 0; i < length; ++i)
        wave[(size_t) i] = offset + (float) std::sin (twoPi * harmonic * i / length);
    return wave;
}

std::vector<float> rampCycle()
{
    std::vector<float> wave ((size_t) tableSize);
    for (int i = 0; i < tableSize; ++i)
        wave[(size_t) i] = 2.0f * (float) i / tableSize - 1.0f;
    return wave;
}

std::vector<float> sawCycle()
{
    std::vector<float> wave ((size_t) tableSize, 0.0f);
    for (int h = 1; h < 300; ++h)
        for (int i = 0; i < tableSize; ++i)
            wave[(size_t) i] += (float) (std::sin (twoPi * h * i / tableSize) / h * 0.6);
    return wave;
}

std::shared_ptr<const WavetableSet> tableSetOf (const std::vector<float>& wave)
{
    return WavetableSet::fromSamples (wave.data(), (int) wave.size());
}

juce::AudioBuffer<float> drawnTable (const std::vector<float>& wave)
{
    juce::AudioBuffer<float> table (1, (int) wave.size());
    table.copyFrom (0, 0, wave.data(), (int) wave.size());
    return table;
}
} // namespace TestWaves
