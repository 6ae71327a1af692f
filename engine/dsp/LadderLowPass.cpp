#include "engine/dsp/LadderLowPass.h"

#include <cmath>

namespace
{
constexpr double smoothingSeconds = 0.05;
constexpr float feedbackCompensation = 0.5f; // the low-pass modes' "comp"
constexpr float outputGain = 1.2f;
} // namespace

LadderLowPass::LadderLowPass()
{
    saturationScaler = (float) (numNodes - 1) / (2.0f * saturationLimit);
    saturationOffset = saturationLimit * saturationScaler;

    float values[numNodes + 1];
    for (int i = 0; i < numNodes; ++i)
        values[i] = std::tanh (juce::jlimit (-saturationLimit, saturationLimit,
                                             juce::jmap ((float) i, 0.0f, (float) (numNodes - 1), -saturationLimit, saturationLimit)));
    values[numNodes] = values[numNodes - 1]; // the table's guard point

    for (int i = 0; i < numNodes; ++i)
        saturation[(size_t) i] = { values[i], values[i + 1] - values[i] };

    prepare (1000.0); // an unrealistic rate until the voice prepares the filter
    setDrive (1.2f);
}

void LadderLowPass::prepare (double sampleRate) noexcept
{
    const auto rate = (float) sampleRate;
    cutoffScaler = (float) (-2.0 * juce::MathConstants<double>::pi) / rate;
    cutoffTransform.reset (rate, smoothingSeconds);
    scaledResonance.reset (rate, smoothingSeconds);
    updateCutoff();
    setResonance (resonance);
    reset();
}

void LadderLowPass::reset() noexcept
{
    for (auto& channel : state)
        channel.fill (0.0f);

    cutoffTransform.setCurrentAndTargetValue (cutoffTransform.getTargetValue());
    scaledResonance.setCurrentAndTargetValue (scaledResonance.getTargetValue());
}

void LadderLowPass::setCutoffFrequencyHz (float newCutoff) noexcept
{
    // The voice sets every chunk; an unchanged value needs no new power.
    if (newCutoff == cutoffHz)
        return;
    cutoffHz = newCutoff;
    updateCutoff();
}

void LadderLowPass::updateCutoff() noexcept { cutoffTransform.setTargetValue (std::exp (cutoffHz * cutoffScaler)); }

void LadderLowPass::setResonance (float newResonance) noexcept
{
    resonance = newResonance;
    scaledResonance.setTargetValue (juce::jmap (resonance, 0.1f, 1.0f));
}

void LadderLowPass::setDrive (float newDrive) noexcept
{
    if (newDrive == drive)
        return;
    drive = newDrive;
    gain = std::pow (drive, -2.642f) * 0.6103f + 0.3903f;
    drive2 = drive * 0.04f + 0.96f;
    gain2 = std::pow (drive2, -2.642f) * 0.6103f + 0.3903f;
}

inline float LadderLowPass::saturate (float index) const noexcept
{
    // Comparisons that a NaN fails put it on node 0, never outside the table. (They
    // become branches that are almost always predicted, which add no latency to the
    // feedback path, unlike a minimum and maximum.)
    index = index > 0.0f ? index : 0.0f;
    index = index < (float) (numNodes - 1) ? index : (float) (numNodes - 1);
    const auto i = (int) index;
    const auto& node = saturation[(size_t) i];
    return node.value + (index - (float) i) * node.slope;
}

void LadderLowPass::process (float* left, float* right, int numSamples) noexcept
{
    if (! enabled)
        return;

    float* const channels[] { left, right };
    auto s = state;
    const float feedbackScale = drive2 * saturationScaler;

    // The work that does not wait for the feedback (the coefficients, the input's
    // saturation) fills the time in which the feedback's look-up completes.
    for (int i = 0; i < numSamples; ++i)
    {
        // The stage coefficients, shared by both channels.
        const float a1 = cutoffTransform.getNextValue();
        const float r4 = scaledResonance.getNextValue() * -4.0f;
        const float g = a1 * -1.0f + 1.0f;
        const float b0 = g * 0.76923076923f, b1 = g * 0.23076923076f;
        const float b02 = b0 * b0, b03 = b02 * b0, b04 = b02 * b02;
        const float m = r4 * gain2, inputShare = r4 * feedbackCompensation;

        for (int ch = 0; ch < 2; ++ch)
        {
            auto& st = s[(size_t) ch];
            const float in = channels[ch][i];
            const float dx =
                gain * saturate (saturationScaler * juce::jlimit (-saturationLimit, saturationLimit, drive * in) + saturationOffset);

            // The input stage is q + m L, with L the saturated feedback of the last
            // stage; every later stage is its own linear part plus a multiple of L, so
            // the next sample's feedback waits for one multiply-add after the look-up.
            const float q = dx - inputShare * dx;
            const float pb = b1 * st[0] + a1 * st[1];
            const float pc = b1 * st[1] + a1 * st[2];
            const float pd = b1 * st[2] + a1 * st[3];
            const float pe = b1 * st[3] + a1 * st[4];
            const float bq = pb + b0 * q;
            const float cq = pc + b0 * bq;
            const float dq = (pd + b0 * pc) + (b02 * pb + b03 * q);
            const float eq = (pe + b0 * pd) + (b02 * pc + b03 * pb) + b04 * q;

            const float feedback = saturate (st[4] * feedbackScale + saturationOffset);
            st[0] = q + m * feedback;
            st[1] = bq + (b0 * m) * feedback;
            st[2] = cq + (b02 * m) * feedback;
            st[3] = dq + (b03 * m) * feedback;
            st[4] = eq + (b04 * m) * feedback;
            channels[ch][i] = st[4] * outputGain;
        }
    }

    state = s;
}
