#pragma once

#include <juce_core/juce_core.h>

// A low-frequency oscillator of one voice. Audio thread only; allocates nothing.
class LFO
{
public:
    // The shapes keep the names of the wave choices; inside the class `random` hides
    // the C library's random(), which nothing here calls.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow")
    enum Waveform
    {
        sine = 0,
        triangle,
        sawUp,
        sawDown,
        square,
        random
    };
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    struct Parameters
    {
        int waveform = sine;
        float frequency = 0.0f;   // cycles per second
        float phaseOffset = 0.0f; // in cycles, 0 to 1
        float offset = 0.0f;      // added to the output; the voices leave it at 0
        float depth = 0.0f;
        float pulseWidth = 0.0f; // part of the cycle where the square is +1
        bool bipolar = true;
    };

    // The voices always run the square at this pulse width.
    static constexpr float voicePulseWidth = 0.5f;

    // The output at the current position, without advancing.
    float getCurrentValue() const noexcept;

    // A shape's value at a cycle position in [0, 1), from -1 to +1, before depth, polarity
    // and offset; the random shape is the value it holds. The editor's preview draws this.
    static float shapeAt (int waveform, float position, float pulseWidth, float heldValue) noexcept;

    // Moves on by numSamples samples; the random shape draws once per cycle.
    void advance (int numSamples) noexcept;

    Parameters parameters;
    double phase = 0.0; // cycle position without the offset, [0, 1)
    double sampleRate = 0.0;

private:
    float cyclePosition() const noexcept;

    double lastPhase = 1.0; // above every position, so the first advance draws
    float heldValue = 0.0f;
    juce::Random generator { 1 }; // every LFO starts from the same seed
};
