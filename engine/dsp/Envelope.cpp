/*
 * Implements a linear ADSR as a state machine. Per-sample rates come from the stage times and the
 * sample rate, and getNextSample steps the level by the current rate until it reaches the stage's
 * goal. noteOff records the level at that moment, so the release slope is that level divided by
 * the release length in samples. setSampleRate and setParameters recompute the rates, and may end
 * a stage that has become instant. skip and getNextSamples step sample by sample only while the
 * level moves, then hold.
 */
#include "engine/dsp/Envelope.h"

#include <algorithm>

void Envelope::setSampleRate (double newSampleRate) noexcept
{
    jassert (newSampleRate > 0.0);
    sampleRate = newSampleRate;
    recalculateRates();
}

void Envelope::setParameters (const Parameters& newParameters) noexcept
{
    parameters = newParameters;
    recalculateRates();
}

void Envelope::reset() noexcept
{
    level = 0.0f;
    state = State::idle;
}

void Envelope::noteOn() noexcept
{
    // rateFor gives -1 for a zero time. With no attack, the level jumps to 1 and decays, or goes
    // straight to sustain. An attack keeps the current level, so a retriggered note rises from
    // where it stands.
    if (attackRate > 0.0f)
    {
        state = State::attack;
    }
    else if (decayRate > 0.0f)
    {
        level = 1.0f;
        state = State::decay;
    }
    else
    {
        level = parameters.sustain;
        state = State::sustain;
    }
}

void Envelope::noteOff() noexcept
{
    if (state == State::idle)
        return;

    if (parameters.release > 0.0f)
    {
        // For example, level 0.6 with a 0.5 s release at 48 kHz gives 0.6 / 24000 = 0.000025 per
        // sample.
        releaseStartLevel = level;
        state = State::release;
        // Runs after the start level is stored, so releaseRate is computed from it.
        recalculateRates();
    }
    else
    {
        reset();
    }
}

float Envelope::getNextSample() noexcept
{
    switch (state)
    {
        case State::idle: return 0.0f;

        case State::attack:
            level += attackRate;
            if (level >= 1.0f)
            {
                // Clamped, so an overshoot never gives a level above 1.
                level = 1.0f;
                goToNextState();
            }
            break;

        case State::decay:
            level -= decayRate;
            if (level <= parameters.sustain)
            {
                level = parameters.sustain;
                goToNextState();
            }
            break;

        case State::sustain: level = parameters.sustain; break;

        case State::release:
            level -= releaseRate;
            // The final step's undershoot is dropped: reset sets the level to 0, which is what
            // this call returns.
            if (level <= 0.0f)
                goToNextState();
            break;
    }

    return level;
}

void Envelope::skip (int numSamples) noexcept
{
    // Idle and sustaining envelopes stand still, whatever the count.
    if (state == State::sustain && numSamples > 0)
        level = parameters.sustain;

    // Stops as soon as the envelope reaches sustain or idle, so a large count costs at most the
    // samples that remain in moving stages.
    for (int i = 0; i < numSamples && state != State::idle && state != State::sustain; ++i)
        getNextSample();
}

void Envelope::getNextSamples (float* destination, int numSamples) noexcept
{
    int i = 0;
    for (; i < numSamples && state != State::idle && state != State::sustain; ++i)
        destination[i] = getNextSample();

    if (i < numSamples)
    {
        // Sustain also writes its level back, as getNextSample would; idle fills with zeros.
        const float rest = state == State::sustain ? (level = parameters.sustain) : 0.0f;
        std::fill (destination + i, destination + numSamples, rest);
    }
}

float Envelope::rateFor (float distance, float seconds) const noexcept
{
    // For example, a 0.1 s attack at 44.1 kHz rises by 1 / 4410 per sample.
    return seconds > 0.0f ? (float) (distance / (seconds * sampleRate)) : -1.0f;
}

void Envelope::recalculateRates() noexcept
{
    attackRate = rateFor (1.0f, parameters.attack);
    decayRate = rateFor (1.0f - parameters.sustain, parameters.decay);
    releaseRate = rateFor (releaseStartLevel, parameters.release);

    // New parameters can make the current stage instant, or raise sustain above a decaying level;
    // in either case the stage ends now instead of running on.
    if ((state == State::attack && attackRate <= 0.0f) || (state == State::decay && (decayRate <= 0.0f || level <= parameters.sustain))
        || (state == State::release && releaseRate <= 0.0f))
        goToNextState();
}

void Envelope::goToNextState() noexcept
{
    if (state == State::attack)
        state = decayRate > 0.0f ? State::decay : State::sustain;
    else if (state == State::decay)
        state = State::sustain;
    else if (state == State::release)
        reset();
}
