/*
 * Scans every channel sample by sample, returning only the first problem found, with its position,
 * or whether any sample is non-zero.
 */
#include "tests/support/BlockCheck.h"

#include <cmath>

juce::String BlockCheck::problemsIn (const juce::AudioBuffer<float>& block, int numSamples)
{
    for (int ch = 0; ch < block.getNumChannels(); ++ch)
        for (int i = 0; i < numSamples; ++i)
        {
            const float x = block.getSample (ch, i);
            const auto where = " at channel " + juce::String (ch) + ", sample " + juce::String (i);
            if (! std::isfinite (x))
                return "a sample that is not finite" + where;
            // A subnormal passes isfinite and the peak check, so it needs its own test; zero is
            // FP_ZERO and passes.
            if (std::fpclassify (x) == FP_SUBNORMAL)
                return "a subnormal sample" + where;
            if (std::abs (x) > peakBound)
                return "a peak of " + juce::String (x) + where;
        }
    return {};
}

bool BlockCheck::isSilent (const juce::AudioBuffer<float>& block, int numSamples)
{
    for (int ch = 0; ch < block.getNumChannels(); ++ch)
        for (int i = 0; i < numSamples; ++i)
            if (block.getSample (ch, i) != 0.0f)
                return false;
    return true;
}
