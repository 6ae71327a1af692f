#include "engine/dsp/WavetableOscillator.h"

#include <cmath>

WavetableOscillator::WavetableOscillator()
{
    for (int i = 0; i < unisonBankSize; ++i)
        unisonVoices.add (new UnisonVoice());
}

WavetableOscillator::~WavetableOscillator()
{
    unisonVoices.clear (true); // OwnedArray deletes from the last one down
}

void WavetableOscillator::setTableSet (const WavetableSet* newSet) noexcept
{
    for (auto* voice : unisonVoices)
        voice->setTableSet (newSet);
}

void WavetableOscillator::setSampleRate (float newSampleRate) noexcept
{
    for (auto* voice : unisonVoices)
        voice->sampleRate = newSampleRate;
}

void WavetableOscillator::render (juce::AudioBuffer<float>& voiceBuffer, int numSamples) noexcept
{
    jassert (voiceBuffer.getNumChannels() >= 2 && numSamples <= voiceBuffer.getNumSamples());
    numSamples = juce::jmin (numSamples, voiceBuffer.getNumSamples());
    if (! isEnabled || numSamples <= 0 || voiceBuffer.getNumChannels() < 2)
        return;

    const int count = juce::jlimit (1, unisonBankSize / 2, numUnisonVoices);
    if (count == 1)
        renderSingle (voiceBuffer, numSamples);
    else
        renderUnison (voiceBuffer, numSamples, count);
}

void WavetableOscillator::renderSingle (juce::AudioBuffer<float>& voiceBuffer, int numSamples) noexcept
{
    // Linear pan law: each side runs from 0 to twice the gain.
    for (int i = 0; i < 2; ++i)
    {
        auto& voice = *unisonVoices.getUnchecked (i);
        voice.gain = (i == 0 ? 1.0f - pan : 1.0f + pan) * gain;
        voice.setNote (pitch);
        voice.render (voiceBuffer.getWritePointer (i), numSamples);
    }
}

void WavetableOscillator::renderUnison (juce::AudioBuffer<float>& voiceBuffer, int numSamples, int count) noexcept
{
    updateUnisonFrequencies (count);
    const float share = gain / (float) count;

    for (int i = 0; i < 2 * count; ++i)
    {
        // Spread alternates sides every pair: +s, +s, -s, -s, ...
        const float sign = ((i / 2) % 2 == 0) ? 1.0f : -1.0f;
        const float spread = juce::jlimit (-1.0f, 1.0f, sign * unisonSpread);

        auto& voice = *unisonVoices.getUnchecked (i);
        voice.gain = (i % 2 == 0 ? 1.0f - spread : 1.0f + spread) * share;
        voice.setFrequency (unisonFrequencies[(size_t) i]);
        voice.render (voiceBuffer.getWritePointer (i % 2), numSamples);
    }
}

void WavetableOscillator::updateUnisonFrequencies (int count) noexcept
{
    const float d = unisonDetune;
    // A NaN pitch never compares equal, so it is redone (and plays silence).
    if (pitch == frequenciesPitch && d == frequenciesDetune && count == frequenciesCount)
        return;

    frequenciesPitch = pitch;
    frequenciesDetune = d;
    frequenciesCount = count;

    // Copy i sounds at note (pitch - d) + i d / (N - 1): a geometric row of frequencies,
    // so two powers serve all 2N copies.
    const float lowest = pitch - d;
    const float step = d / (float) (count - 1);
    double frequency = 440.0 * std::exp2 ((double) (lowest - 69.0f) / 12.0);
    const double ratio = std::exp2 ((double) step / 12.0);
    for (int i = 0; i < 2 * count; ++i)
    {
        unisonFrequencies[(size_t) i] = (float) frequency;
        frequency *= ratio;
    }
}
