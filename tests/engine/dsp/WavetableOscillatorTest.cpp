/*
 * Checks the stereo output of WavetableOscillator playing a sine table: render copies a Settings
 * into the oscillator's fields and drives it in 64-sample chunks into two channels, and
 * expectTones measures each expected sine per channel and compares their summed power with the
 * channel's total, so no unexpected sound passes. Each case builds a fresh Oscillator so every
 * unison copy starts at phase 0. The second test pauses one oscillator and checks that it adds
 * nothing and resumes exactly where a never-paused one is.
 */
#include "engine/dsp/WavetableOscillator.h"
#include "tests/support/SignalMeasures.h"
#include "tests/support/TestWaves.h"

#include <gtest/gtest.h>

using namespace SignalMeasures;
using namespace TestWaves;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr float pitch = 81.0f; // 880 Hz: unison steps of 0.1 semitone lie 5 Hz apart

struct Settings
{
    // Defaults give one centred copy at unit gain; aggregate order is voices, pan, detune, spread,
    // gain, so { 1, 0.5f, 0.0f, 0.0f, 0.5f } is half right at gain 0.5.
    int voices = 1;
    float pan = 0.0f, detune = 0.0f, spread = 0.0f, gain = 1.0f;
};

struct Rendered
{
    std::vector<float> left, right;
};

// The pitch is fixed for every case; the chunk is cleared before each render so only that chunk's
// output is copied, and the last chunk copies only n samples (1000 samples end with a chunk of
// 40).
Rendered render (WavetableOscillator& osc, const Settings& settings, int numSamples)
{
    osc.numUnisonVoices = settings.voices;
    osc.pan = settings.pan;
    osc.unisonDetune = settings.detune;
    osc.unisonSpread = settings.spread;
    osc.gain = settings.gain;
    osc.pitch = pitch;

    Rendered out { std::vector<float> ((size_t) numSamples), std::vector<float> ((size_t) numSamples) };
    juce::AudioBuffer<float> chunk (2, 64);
    for (int start = 0; start < numSamples; start += 64)
    {
        const int n = std::min (64, numSamples - start);
        chunk.clear();
        osc.render (chunk, n);
        std::copy_n (chunk.getReadPointer (0), n, out.left.begin() + start);
        std::copy_n (chunk.getReadPointer (1), n, out.right.begin() + start);
    }
    return out;
}

struct Oscillator
{
    // Held alongside the oscillator, which is given a raw pointer; declared first, so it is
    // destroyed after the oscillator.
    std::shared_ptr<const WavetableSet> sine = WavetableSet::fromSamples (sineCycle().data(), tableSize);
    WavetableOscillator osc;

    Oscillator()
    {
        osc.setTableSet (sine.get());
        osc.setSampleRate ((float) sampleRate);
    }
};

// A sine heard in one channel: its note and its amplitude.
struct Tone
{
    float note, amplitude;
};

// A sine of amplitude A has mean square A²/2, e.g. the centred single case expects 0.5 per
// channel; a channel with no tones must have mean square within 0.01 of zero.
void expectTones (const std::vector<float>& channel, const std::vector<Tone>& tones, const char* side)
{
    double power = 0.0;
    for (const auto& tone : tones)
    {
        EXPECT_NEAR (toneAmplitude (channel, noteFrequency (tone.note), sampleRate), tone.amplitude, 0.01)
            << side << " at note " << tone.note;
        power += tone.amplitude * tone.amplitude / 2.0;
    }
    // Nothing else sounds: the tones account for the channel's whole power.
    EXPECT_NEAR (meanSquare (channel), power, 0.01 + 0.01 * power) << side;
}
} // namespace

TEST (WavetableOscillator, PanLawUnisonGainsAndNotes)
{
    struct Case
    {
        const char* what;
        Settings settings;
        std::vector<Tone> left, right;
    };
    // The expected amplitudes follow left = gain·(1 − pan) and right = gain·(1 + pan): hard left
    // gives 2 and 0, half right at gain 0.5 gives 0.25 and 0.75.
    const float d = 0.7f, s = 0.3f; // N = 8: notes 0.1 semitone apart
    const Case cases[] {
        { "single, centred", { 1, 0.0f }, { { pitch, 1.0f } }, { { pitch, 1.0f } } },
        { "single, hard left", { 1, -1.0f }, { { pitch, 2.0f } }, {} },
        { "single, half right, gain 0.5", { 1, 0.5f, 0.0f, 0.0f, 0.5f }, { { pitch, 0.25f } }, { { pitch, 0.75f } } },
        { "two, detune 1: notes -1 to +2",
          { 2, 0.9f, 1.0f, 0.0f },
          { { pitch - 1, 0.5f }, { pitch + 1, 0.5f } },
          { { pitch, 0.5f }, { pitch + 2, 0.5f } } },
        { "two, full spread silences copies 0 and 3", { 2, 0.0f, 1.0f, 1.0f }, { { pitch + 1, 1.0f } }, { { pitch, 1.0f } } },
        { "three, no detune, spread 0.5: 2.5 against 3.5", { 3, 0.0f, 0.0f, 0.5f }, { { pitch, 2.5f / 3 } }, { { pitch, 3.5f / 3 } } },
        { "eight, detune 0.7, spread 0.3",
          { 8, 0.0f, d, s },
          { { pitch - d + 0.0f, (1 - s) / 8 },
            { pitch - d + 0.2f, (1 + s) / 8 },
            { pitch - d + 0.4f, (1 - s) / 8 },
            { pitch - d + 0.6f, (1 + s) / 8 },
            { pitch - d + 0.8f, (1 - s) / 8 },
            { pitch - d + 1.0f, (1 + s) / 8 },
            { pitch - d + 1.2f, (1 - s) / 8 },
            { pitch - d + 1.4f, (1 + s) / 8 } },
          { { pitch - d + 0.1f, (1 + s) / 8 },
            { pitch - d + 0.3f, (1 - s) / 8 },
            { pitch - d + 0.5f, (1 + s) / 8 },
            { pitch - d + 0.7f, (1 - s) / 8 },
            { pitch - d + 0.9f, (1 + s) / 8 },
            { pitch - d + 1.1f, (1 - s) / 8 },
            { pitch - d + 1.3f, (1 + s) / 8 },
            { pitch + 8 * d / 7, (1 - s) / 8 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Oscillator fresh; // every copy starts at phase 0, so equal notes add up in phase
        // 96000 samples are two seconds at 48 kHz.
        const auto out = render (fresh.osc, c.settings, 96000);
        expectTones (out.left, c.left, "left");
        expectTones (out.right, c.right, "right");
    }
}

TEST (WavetableOscillator, DisabledOscillatorAddsNothingAndStandsStill)
{
    // Four detuned, spread copies are used, so a phase lost by any copy during the pause would
    // show in the comparison.
    Oscillator paused, running;
    const Settings unison { 4, 0.0f, 0.5f, 0.5f };

    paused.osc.isEnabled = false;
    const auto silent = render (paused.osc, unison, 1000);
    EXPECT_EQ (meanSquare (silent.left) + meanSquare (silent.right), 0.0);

    // Bit-for-bit equality with the never-paused oscillator shows that the 1000 disabled samples
    // advanced no phase.
    paused.osc.isEnabled = true;
    const auto resumed = render (paused.osc, unison, 1000);
    const auto expected = render (running.osc, unison, 1000);
    EXPECT_EQ (resumed.left, expected.left);
    EXPECT_EQ (resumed.right, expected.right);
}
