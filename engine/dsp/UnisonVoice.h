#pragma once

#include "engine/dsp/WavetableSet.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <limits>

// One table-reading oscillator: plays the band of its table set that suits its note.
// It owns no tables; switching waves is a pointer switch, safe on the audio thread
// between chunks. The phase carries over band and table changes and is never reset.
class UnisonVoice
{
public:
    static constexpr int tableSize = WavetableSet::tableSize;

    // nullptr plays silence. The set must outlive its use by this voice.
    void setTableSet (const WavetableSet* newSet) noexcept;

    // Sets the frequency from a fractional note number and chooses the band for it
    // (and for sampleRate). A non-finite note or frequency plays silence. Call it
    // after any change of sampleRate and before rendering.
    void setNote (float noteNumber) noexcept;
    // The same from a frequency in Hz, for callers that derive many at once.
    void setFrequency (float newFrequency) noexcept
    {
        if (! (newFrequency == frequency && sampleRate == lastSampleRate))
            changeFrequency (newFrequency);
    }

    // Adds numSamples samples into every channel of target, from its sample 0.
    void render (juce::AudioBuffer<float>& target, int numSamples) noexcept;
    // Adds numSamples samples into one channel.
    void render (float* destination, int numSamples) noexcept;

    int getCurrentBand() const noexcept { return currentBand; } // -1 while silent
    float getPhase() const noexcept;                            // in samples, [0, tableSize)

    // Written from outside: the sample rate by the voice's preparation, the gain by
    // the oscillator before each render.
    float sampleRate = 0.0f;
    float gain = 0.0f;
    // The voice's record of the wave choices, kept by name though nothing reads it:
    // OscillatorTables decides what every oscillator plays.
    int tableIndex = 0;
    int customTableIndex = -1;

private:
    // Fixed-point phase: the top bits index the table, the rest are the fraction, so
    // the wrap is the integer overflow itself and costs nothing whatever the increment.
    static constexpr int fractionBits = 32 - 10;
    static_assert ((1 << (32 - fractionBits)) == tableSize, "phase bits must span the table");

    std::uint32_t phaseIncrement() const noexcept;
    void changeFrequency (float newFrequency) noexcept;
    void updatePlayingTable() noexcept;

    const WavetableSet* tableSet = nullptr;
    const float* playingTable = nullptr; // the band of tableSet in play, or nullptr
    std::uint32_t phase = 0;
    std::uint32_t increment = 0;
    float frequency = 0.0f;
    int currentBand = -1; // silent until the first note
    float lastNote = std::numeric_limits<float>::quiet_NaN();
    float lastNoteFrequency = 0.0f;
    float lastSampleRate = 0.0f;
    double tablePerSecond = 0.0; // tableSize / sampleRate
};
