#include "engine/dsp/LFO.h"

#include <cmath>

float LFO::cyclePosition() const noexcept
{
    float p = parameters.phaseOffset == 0.0f ? (float) phase : (float) std::fmod ((double) parameters.phaseOffset + phase, 1.0);

    // Bounded wrap: a non-finite offset gives position 0 instead of a long loop.
    if (! std::isfinite (p))
        return 0.0f;
    p -= std::floor (p);
    return p < 1.0f ? p : 0.0f;
}

float LFO::shapeAt (int waveform, float p, float pulseWidth, float heldValue) noexcept
{
    switch (waveform)
    {
        case sine: return std::sin ((p * 3.1415927f) * 2.0f);
        case triangle: return p < 0.5f ? 4.0f * p - 1.0f : 3.0f - 4.0f * p;
        case sawUp: return 2.0f * p - 1.0f;
        case sawDown: return 2.0f * (1.0f - p) - 1.0f;
        case square: return p < pulseWidth ? 1.0f : -1.0f;
        case random: return heldValue;
        default: return 0.0f;
    }
}

float LFO::getCurrentValue() const noexcept
{
    const auto& par = parameters;
    const float v = shapeAt (par.waveform, cyclePosition(), par.pulseWidth, heldValue);
    return par.bipolar ? par.depth * v + par.offset : par.depth * (v + 1.0f) * 0.5f + par.offset;
}

void LFO::advance (int numSamples) noexcept
{
    const double increment = (parameters.frequency > 0.001f && sampleRate > 0.0) ? (double) parameters.frequency / sampleRate : 0.0;
    if (! std::isfinite (increment) || numSamples <= 0)
        return;

    // Only the random shape looks at the positions on the way; the others need only
    // where the count of steps lands.
    if (parameters.waveform != random)
    {
        phase += increment * (double) numSamples;
        if (phase >= 1.0)
            phase -= std::floor (phase);
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        phase += increment;
        if (phase >= 1.0)
            phase -= std::floor (phase); // once, whatever the increment

        const double p = cyclePosition();
        if (lastPhase > p)
            heldValue = 2.0f * generator.nextFloat() - 1.0f;
        lastPhase = p;
    }
}
