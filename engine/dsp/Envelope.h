#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// A linear ADSR that behaves like juce::ADSR with one difference: the release runs
// from the level at note-off to zero over the release time, however often the
// parameters are set during it. (juce::ADSR derives the release slope from the
// sustain level on every setParameters, which cuts a release short, and with
// sustain 0 ends it at once; the voices set the parameters every chunk.)
class Envelope
{
public:
    using Parameters = juce::ADSR::Parameters;

    void setSampleRate (double newSampleRate) noexcept;
    void setParameters (const Parameters& newParameters) noexcept;
    const Parameters& getParameters() const noexcept { return parameters; }

    void reset() noexcept;
    void noteOn() noexcept;
    void noteOff() noexcept;

    float getNextSample() noexcept;
    // numSamples calls of getNextSample, their values discarded or written out.
    void skip (int numSamples) noexcept;
    void getNextSamples (float* destination, int numSamples) noexcept;
    bool isActive() const noexcept { return state != State::idle; }

private:
    enum class State
    {
        idle,
        attack,
        decay,
        sustain,
        release
    };

    float rateFor (float distance, float seconds) const noexcept;
    void recalculateRates() noexcept;
    void goToNextState() noexcept;

    State state = State::idle;
    Parameters parameters;
    double sampleRate = 44100.0;
    float level = 0.0f, releaseStartLevel = 0.0f;
    float attackRate = 0.0f, decayRate = 0.0f, releaseRate = 0.0f;
};
