#include "engine/UnisonVoice.h"

#include <cmath>

namespace
{
constexpr std::uint32_t fractionMask (int bits) { return (std::uint32_t (1) << bits) - 1; }
} // namespace

void UnisonVoice::setNote (float noteNumber) noexcept
{
    // Most chunks repeat the last note; a NaN never compares equal and is redone.
    if (noteNumber == lastNote && sampleRate == lastSampleRate)
        return;

    lastNote = noteNumber;
    lastSampleRate = sampleRate;
    const float fromA = noteNumber - 69.0f;
    frequency = (float) (440.0 * std::exp2 ((double) fromA / 12.0));
    currentBand = WavetableSet::chooseBand (frequency, sampleRate);
    increment = currentBand >= 0 ? phaseIncrement() : 0;
}

float UnisonVoice::getPhase() const noexcept
{
    return (float) ((double) phase / (double) (std::uint64_t (1) << fractionBits));
}

std::uint32_t UnisonVoice::phaseIncrement() const noexcept
{
    // Whole table turns change nothing, so only the remainder is kept; the fixed-point
    // conversion is then in range however far above the audible range the note lies.
    double samplesPerOutput = (double) tableSize * (double) frequency / (double) sampleRate;
    if (! (samplesPerOutput >= 0.0 && samplesPerOutput < (double) tableSize))
    {
        if (! std::isfinite (samplesPerOutput))
            return 0;
        samplesPerOutput -= (double) tableSize * std::floor (samplesPerOutput / tableSize);
    }
    constexpr double scale = (double) (std::uint64_t (1) << fractionBits);
    return (std::uint32_t) (std::uint64_t) (samplesPerOutput * scale + 0.5);
}

void UnisonVoice::render (float* destination, int numSamples) noexcept
{
    const float* table = tableSet != nullptr ? tableSet->getBand (currentBand) : nullptr;
    if (table == nullptr || numSamples <= 0)
        return;

    constexpr auto mask = fractionMask (fractionBits);
    constexpr float fractionScale = 1.0f / (float) (std::uint64_t (1) << fractionBits);
    auto position = phase;

    // Branch-free: the guard sample after the table's end stands for sample 0.
    for (int i = 0; i < numSamples; ++i)
    {
        // Signed 32-bit values: both fit, and they convert and index without widening.
        const auto index = (std::int32_t) (position >> fractionBits);
        const float frac = (float) (std::int32_t) (position & mask) * fractionScale;
        const float cur = table[index];
        const float next = table[index + 1];
        destination[i] += (cur + (next - cur) * frac) * gain;
        position += increment;
    }

    phase = position;
}

void UnisonVoice::render (juce::AudioBuffer<float>& target, int numSamples) noexcept
{
    numSamples = juce::jmin (numSamples, target.getNumSamples());

    const auto start = phase;
    for (int channel = 0; channel < target.getNumChannels(); ++channel)
    {
        phase = start; // every channel carries the same samples
        render (target.getWritePointer (channel), numSamples);
    }
}
