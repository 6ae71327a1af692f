#include "engine/dsp/UnisonVoice.h"
#include "tests/support/SignalMeasures.h"
#include "tests/support/TestWaves.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <limits>

using namespace SignalMeasures;
using namespace TestWaves;

namespace
{
UnisonVoice makeVoice (const WavetableSet* set, float sampleRate, float gain = 1.0f)
{
    UnisonVoice voice;
    voice.setTableSet (set);
    voice.sampleRate = sampleRate;
    voice.gain = gain;
    return voice;
}

// Renders in chunks of 64, as the synthesiser's voices do, setting the note each time.
std::vector<float> renderNote (UnisonVoice& voice, float note, int numSamples)
{
    std::vector<float> out ((size_t) numSamples, 0.0f);
    for (int start = 0; start < numSamples; start += 64)
    {
        voice.setNote (note);
        voice.render (out.data() + start, std::min (64, numSamples - start));
    }
    return out;
}

// Power of everything away from the harmonics of f, relative to the fundamental, in dB.
struct AliasMeasure
{
    double energyDb, peakDb;
};

AliasMeasure aliasLevel (const std::vector<float>& signal, double f, double sampleRate)
{
    constexpr int order = 15, size = 1 << order;
    juce::dsp::FFT fft (order);
    std::vector<float> data (2 * size, 0.0f);
    for (int i = 0; i < size; ++i)
    {
        const double x = juce::MathConstants<double>::twoPi * i / (size - 1);
        const double w = 0.35875 - 0.48829 * std::cos (x) + 0.14128 * std::cos (2 * x) - 0.01168 * std::cos (3 * x);
        data[(size_t) i] = (float) (w * signal[(size_t) i]);
    }
    fft.performFrequencyOnlyForwardTransform (data.data(), true);

    const double binWidth = sampleRate / size;
    constexpr int lobe = 6; // the window's main lobe and a margin, in bins
    double fundamental = 0.0, away = 0.0, peak = 0.0;
    for (int bin = lobe; bin <= size / 2; ++bin)
    {
        const double power = (double) data[(size_t) bin] * data[(size_t) bin];
        const double harmonicNumber = bin * binWidth / f;
        const double distance = std::abs (harmonicNumber - std::round (harmonicNumber)) * f / binWidth;
        if (std::round (harmonicNumber) == 1.0 && distance <= lobe)
            fundamental = std::max (fundamental, power);
        else if (distance > lobe)
        {
            away += power;
            peak = std::max (peak, power);
        }
    }
    return { 10.0 * std::log10 (away / fundamental), 10.0 * std::log10 (peak / fundamental) };
}
} // namespace

TEST (UnisonVoice, NoteIsInTuneWithinATenthOfACent)
{
    const auto sine = tableSetOf (sineCycle());
    for (float rate : { 44100.0f, 48000.0f })
    {
        auto voice = makeVoice (sine.get(), rate);
        const auto out = renderNote (voice, 69.0f, (int) rate);
        EXPECT_NEAR (cents (zeroCrossingFrequency (out, rate), 440.0), 0.0, 0.1) << rate;
    }
}

// Linear interpolation leaves images of its own near the table's harmonics; what
// matters is that the band choice folds no kept harmonic back below half the rate.
TEST (UnisonVoice, SawFoldsNoHarmonicBackAtAnyNote)
{
    const auto saw = tableSetOf (rampCycle());
    for (int note = 24; note <= 108; ++note)
    {
        auto voice = makeVoice (saw.get(), 44100.0f);
        const auto out = renderNote (voice, (float) note, 1 << 15);
        const auto level = aliasLevel (out, noteFrequency (note), 44100.0);
        EXPECT_LT (level.peakDb, -50.0) << "note " << note << ", band " << voice.getCurrentBand();
    }
}

TEST (UnisonVoice, PhaseCarriesOverBandAndSetChanges)
{
    // Two sets of the same wave: switching between them must not restart the cycle.
    const auto saw = rampCycle();
    const auto first = tableSetOf (saw), second = tableSetOf (saw);
    auto straight = makeVoice (first.get(), 48000.0f);
    auto switched = makeVoice (first.get(), 48000.0f);
    const auto expected = renderNote (straight, 62.3f, 256);
    auto got = renderNote (switched, 62.3f, 128);
    switched.setTableSet (second.get());
    const auto rest = renderNote (switched, 62.3f, 128);
    got.insert (got.end(), rest.begin(), rest.end());
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ (got[i], expected[i]) << i;

    // Crossing 640 Hz, from band 3 to band 4, on a sine: no step larger than the sine's own slope.
    const auto sine = tableSetOf (sineCycle());
    auto voice = makeVoice (sine.get(), 96000.0f);
    std::vector<float> out (128, 0.0f);
    voice.setNote (75.4f);
    const int bandBefore = voice.getCurrentBand();
    voice.render (out.data(), 64);
    voice.setNote (75.6f);
    voice.render (out.data() + 64, 64);
    EXPECT_NE (voice.getCurrentBand(), bandBefore);
    const double maxStep = juce::MathConstants<double>::twoPi * noteFrequency (75.6) / 96000.0 * 1.01;
    for (size_t i = 1; i < out.size(); ++i)
        ASSERT_LE (std::abs (out[i] - out[i - 1]), maxStep) << i;
}

TEST (UnisonVoice, UnplayableNotesAndMissingTablesGiveSilenceNotNaN)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const auto saw = tableSetOf (rampCycle());

    struct Case
    {
        const char* what;
        const WavetableSet* set;
        float note, sampleRate;
    };
    const Case cases[] {
        { "no table set", nullptr, 69.0f, 44100.0f },
        { "not prepared", saw.get(), 69.0f, 0.0f },
        { "NaN note", saw.get(), nan, 44100.0f },
        { "infinite note", saw.get(), inf, 44100.0f },
        { "fundamental above half the rate", saw.get(), 140.0f, 44100.0f },
        { "frequency overflows", saw.get(), 1.0e6f, 44100.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto voice = makeVoice (c.set, c.sampleRate);
        voice.setNote (60.0f);
        voice.render (std::vector<float> (37).data(), 37); // an arbitrary phase to start from
        const auto out = renderNote (voice, c.note, 256);
        for (float s : out)
            ASSERT_EQ (s, 0.0f);
        EXPECT_GE (voice.getPhase(), 0.0f);
        EXPECT_LT (voice.getPhase(), 1024.0f);

        // The voice recovers as soon as it has something playable again.
        voice.setTableSet (saw.get());
        voice.sampleRate = 44100.0f;
        EXPECT_GT (meanSquare (renderNote (voice, 60.0f, 256)), 0.1);
    }

    // Very low notes stand almost still but stay finite and in range.
    auto low = makeVoice (saw.get(), 44100.0f);
    for (float s : renderNote (low, -2000.0f, 256))
        ASSERT_TRUE (std::isfinite (s));
    EXPECT_LT (low.getPhase(), 1024.0f);
}

TEST (UnisonVoice, RendersTheSameSamplesIntoEveryChannel)
{
    const auto saw = tableSetOf (rampCycle());
    auto voice = makeVoice (saw.get(), 44100.0f, 0.5f);
    auto reference = makeVoice (saw.get(), 44100.0f, 0.5f);
    juce::AudioBuffer<float> target (3, 64);
    target.clear();
    voice.setNote (57.0f);
    voice.render (target, 64);
    voice.render (target, 64); // and advances once per call, not once per channel

    const auto expected = renderNote (reference, 57.0f, 128);
    for (int channel = 0; channel < 3; ++channel)
        for (int i = 0; i < 64; ++i)
            ASSERT_FLOAT_EQ (target.getSample (channel, i), expected[(size_t) i] + expected[(size_t) i + 64]);
}
