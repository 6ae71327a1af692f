#include "engine/dsp/LadderLowPass.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int chunk = 64;

struct Settings
{
    float cutoff, resonance, drive;
};

// The framework's filter and ours, fed the same two channels and set the same way
// once per chunk, as a voice does.
struct Pair
{
    juce::dsp::LadderFilter<float> reference;
    LadderLowPass filter;

    Pair()
    {
        reference.setMode (juce::dsp::LadderFilterMode::LPF24);
        reference.prepare ({ sampleRate, (juce::uint32) chunk, 2 });
        filter.prepare (sampleRate);
    }

    void set (const Settings& s, bool enabled)
    {
        reference.setEnabled (enabled);
        reference.setCutoffFrequencyHz (s.cutoff);
        reference.setResonance (s.resonance);
        reference.setDrive (s.drive);
        filter.setEnabled (enabled);
        filter.setCutoffFrequencyHz (s.cutoff);
        filter.setResonance (s.resonance);
        filter.setDrive (s.drive);
    }

    // Largest difference between the two outputs, relative to the reference's peak.
    double render (
        juce::AudioBuffer<float>& input, const std::function<Settings (int)>& settingsForChunk,
        const std::function<bool (int)>& enabledForChunk = [] (int) { return true; })
    {
        juce::AudioBuffer<float> expected (input), got (input);
        double difference = 0.0, peak = 0.0;
        for (int start = 0, index = 0; start < input.getNumSamples(); start += chunk, ++index)
        {
            set (settingsForChunk (index), enabledForChunk (index));
            juce::dsp::AudioBlock<float> block (expected);
            auto sub = block.getSubBlock ((size_t) start, (size_t) chunk);
            reference.process (juce::dsp::ProcessContextReplacing<float> (sub));
            filter.process (got.getWritePointer (0, start), got.getWritePointer (1, start), chunk);
        }
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < input.getNumSamples(); ++i)
            {
                difference = std::max (difference, (double) std::abs (got.getSample (ch, i) - expected.getSample (ch, i)));
                peak = std::max (peak, (double) std::abs (expected.getSample (ch, i)));
            }
        return difference / peak;
    }
};

// Left: white noise; right: a loud saw that drives the saturation hard.
juce::AudioBuffer<float> testInput (int numSamples)
{
    juce::AudioBuffer<float> input (2, numSamples);
    juce::Random random (7);
    for (int i = 0; i < numSamples; ++i)
    {
        input.setSample (0, i, 2.0f * random.nextFloat() - 1.0f);
        input.setSample (1, i, 3.0f * (2.0f * std::fmod ((float) i * 110.0f / (float) sampleRate, 1.0f) - 1.0f));
    }
    return input;
}
} // namespace

TEST (LadderLowPass, AgreesWithTheFrameworksLadderFilter)
{
    auto input = testInput (chunk * 750); // a second
    const Settings held[] {
        { 500.0f, 0.2f, 1.0f }, // the defaults
        { 2000.0f, 0.9f, 3.0f },
        { 60.0f, 1.0f, 8.0f }, // self-oscillating, fully driven
        { 9500.0f, 0.0f, 1.5f },
    };
    for (const auto& s : held)
    {
        Pair pair;
        EXPECT_LT (pair.render (input, [&] (int) { return s; }), 1.0e-4)
            << s.cutoff << " Hz, resonance " << s.resonance << ", drive " << s.drive;
    }

    // Everything moving every chunk, as under modulation: the smoothers ramp throughout.
    Pair moving;
    const auto sweep = [] (int index) {
        const float x = (float) index / 750.0f;
        return Settings { 40.0f + 9000.0f * x * x, 0.5f + 0.5f * std::sin (20.0f * x), 1.0f + 7.0f * x };
    };
    EXPECT_LT (moving.render (input, sweep), 1.0e-4);

    // Switched off for a while: both pass the samples unchanged and hold their state.
    Pair paused;
    EXPECT_LT (paused.render (input, sweep, [] (int index) { return index < 100 || index > 300; }), 1.0e-4);
}
