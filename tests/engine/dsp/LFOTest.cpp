#include "engine/dsp/LFO.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
LFO makeLfo (int waveform, float frequency = 1.0f, double sampleRate = 44100.0)
{
    LFO lfo;
    lfo.sampleRate = sampleRate;
    lfo.parameters.waveform = waveform;
    lfo.parameters.frequency = frequency;
    lfo.parameters.depth = 1.0f;
    lfo.parameters.pulseWidth = 0.5f;
    return lfo;
}
} // namespace

TEST (LFO, ShapesDepthOffsetAndPolarity)
{
    struct Case
    {
        int waveform;
        double position;
        float phaseOffset, depth;
        bool bipolar;
        float expected;
    };
    const Case cases[] {
        { LFO::sine, 0.0, 0.0f, 1.0f, true, 0.0f },
        { LFO::triangle, 0.0, 0.0f, 1.0f, true, -1.0f },
        { LFO::sawUp, 0.0, 0.0f, 1.0f, true, -1.0f },
        { LFO::sawDown, 0.0, 0.0f, 1.0f, true, 1.0f },
        { LFO::square, 0.0, 0.0f, 1.0f, true, 1.0f },
        { LFO::sine, 0.5, 0.0f, 1.0f, true, 0.0f },
        { LFO::triangle, 0.5, 0.0f, 1.0f, true, 1.0f },
        { LFO::sawUp, 0.5, 0.0f, 1.0f, true, 0.0f },
        { LFO::sawDown, 0.5, 0.0f, 1.0f, true, 0.0f },
        { LFO::square, 0.5, 0.0f, 1.0f, true, -1.0f },
        { LFO::sine, 0.25, 0.0f, 1.0f, true, 1.0f },
        { LFO::triangle, 0.25, 0.0f, 1.0f, true, 0.0f },
        { LFO::sawUp, 0.75, 0.0f, 0.5f, true, 0.25f },
        { LFO::triangle, 0.75, 0.0f, 1.0f, true, 0.0f },
        // Unipolar: 0 to depth.
        { LFO::sine, 0.0, 0.0f, 1.0f, false, 0.5f },
        { LFO::square, 0.0, 0.0f, 1.0f, false, 1.0f },
        { LFO::square, 0.7, 0.0f, 1.0f, false, 0.0f },
        { LFO::sawUp, 0.5, 0.0f, 0.4f, false, 0.2f },
        // Depth 0 silences every shape, also unipolar.
        { LFO::square, 0.0, 0.0f, 0.0f, true, 0.0f },
        { LFO::sawDown, 0.0, 0.0f, 0.0f, false, 0.0f },
        // The offset shifts the position, wrapping past 1; a whole cycle changes nothing.
        { LFO::sine, 0.0, 0.25f, 1.0f, true, 1.0f },
        { LFO::sawUp, 0.75, 0.5f, 1.0f, true, -0.5f },
        { LFO::triangle, 0.0, 1.0f, 1.0f, true, -1.0f },
        { LFO::sawUp, 0.3, 1.0f, 1.0f, true, -0.4f },
    };

    for (const auto& c : cases)
    {
        auto lfo = makeLfo (c.waveform);
        lfo.phase = c.position;
        lfo.parameters.phaseOffset = c.phaseOffset;
        lfo.parameters.depth = c.depth;
        lfo.parameters.bipolar = c.bipolar;
        EXPECT_NEAR (lfo.getCurrentValue(), c.expected, 1e-5) << "shape " << c.waveform << " at " << c.position << " + " << c.phaseOffset;
    }
}

TEST (LFO, OneHertzCycleLastsOneSecondOfSamples)
{
    auto lfo = makeLfo (LFO::sawUp);
    lfo.advance (22050);
    EXPECT_NEAR (lfo.getCurrentValue(), 0.0f, 1e-4);
    lfo.advance (22049);
    EXPECT_NEAR (lfo.getCurrentValue(), 1.0f, 1e-4);
    lfo.advance (2);
    EXPECT_NEAR (lfo.getCurrentValue(), -1.0f, 1e-4); // wrapped

    // At the lowest frequency, and before a sample rate is known, it stands still.
    for (double rate : { 44100.0, 0.0 })
    {
        auto still = makeLfo (LFO::sawUp, 0.001f, rate);
        still.phase = 0.3;
        still.advance (10000);
        EXPECT_EQ (still.phase, 0.3);
    }

    // Far too fast a setting still leaves the position within one cycle.
    auto fast = makeLfo (LFO::sawUp, 1.0e9f);
    fast.advance (64);
    EXPECT_GE (fast.phase, 0.0);
    EXPECT_LT (fast.phase, 1.0);
}

TEST (LFO, RandomHoldsOneValuePerCycleAndAllLfosDrawTheSameSequence)
{
    // 125 Hz at 1 kHz: eight samples per cycle, the wrap on every eighth sample.
    auto lfo = makeLfo (LFO::random, 125.0f, 1000.0);
    EXPECT_EQ (lfo.getCurrentValue(), 0.0f); // nothing drawn yet

    std::vector<float> heldPerCycle;
    float previous = 0.0f;
    for (int n = 1; n <= 160; ++n)
    {
        lfo.advance (1);
        const float value = lfo.getCurrentValue();
        const bool draws = n == 1 || n % 8 == 0; // the very first sample draws too
        ASSERT_EQ (value != previous, draws) << "sample " << n;
        if (draws)
            heldPerCycle.push_back (value);
        previous = value;
    }

    EXPECT_GT (std::set<float> (heldPerCycle.begin(), heldPerCycle.end()).size(), 15u);
    for (float v : heldPerCycle)
    {
        EXPECT_GE (v, -1.0f);
        EXPECT_LT (v, 1.0f);
    }

    // Another LFO at its own pace reaches the same values after the same number of draws.
    auto other = makeLfo (LFO::random, 7.0f, 48000.0);
    other.parameters.depth = 0.5f;
    other.advance (1);
    EXPECT_FLOAT_EQ (other.getCurrentValue(), 0.5f * heldPerCycle[0]);
    other.advance (48000 / 7 + 1);
    EXPECT_FLOAT_EQ (other.getCurrentValue(), 0.5f * heldPerCycle[1]);
}
