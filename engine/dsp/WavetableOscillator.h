#pragma once

#include "engine/dsp/UnisonVoice.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <limits>

// One of a voice's four oscillators: a bank of UnisonVoices, two per unison voice
// (index i feeds channel i mod 2). The voice writes every setting before each render.
class WavetableOscillator
{
public:
    static constexpr int unisonBankSize = 16;

    WavetableOscillator();
    ~WavetableOscillator();

    // Adds numSamples samples into channels 0 (left) and 1 (right) of voiceBuffer.
    void render (juce::AudioBuffer<float>& voiceBuffer, int numSamples) noexcept;

    // Conveniences for the voice: the same set or rate for all 16 UnisonVoices.
    void setTableSet (const WavetableSet* newSet) noexcept;
    void setSampleRate (float newSampleRate) noexcept;

    bool isEnabled = true;
    int numUnisonVoices = 1;
    juce::OwnedArray<UnisonVoice> unisonVoices;
    float pan = 0.0f;
    float unisonDetune = 0.0f;
    float unisonSpread = 0.0f;
    float gain = 1.0f;
    float pitch = 60.0f;

private:
    void renderSingle (juce::AudioBuffer<float>& voiceBuffer, int numSamples) noexcept;
    void renderUnison (juce::AudioBuffer<float>& voiceBuffer, int numSamples, int count) noexcept;
    void updateUnisonFrequencies (int count) noexcept;

    // The unison frequencies, redone only when the pitch, detune or count changes.
    std::array<float, unisonBankSize> unisonFrequencies {};
    float frequenciesPitch = std::numeric_limits<float>::quiet_NaN();
    float frequenciesDetune = 0.0f;
    int frequenciesCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WavetableOscillator)
};
