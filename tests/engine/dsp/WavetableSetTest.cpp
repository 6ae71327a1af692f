/*
 * Checks WavetableSet, which turns one cycle of samples into band-limited tables and picks a band
 * for a frequency and sample rate. Each band is compared harmonic by harmonic with its source,
 * with the constant term removed and everything from the band's limit upward cleared. Non-finite
 * input must be rejected and an empty input must give silence. Band choice is checked at fixed
 * ranges and across every note at three rates, so that no kept harmonic reaches half the sample
 * rate.
 */
#include "engine/dsp/WavetableSet.h"
#include "tests/support/SignalMeasures.h"
#include "tests/support/TestWaves.h"

#include <gtest/gtest.h>

#include <limits>

using namespace SignalMeasures;
using namespace TestWaves;

TEST (WavetableSet, SawBandsKeepExactlyTheHarmonicsBelowTheirLimit)
{
    const auto saw = rampCycle();
    const auto set = tableSetOf (saw);
    ASSERT_NE (set, nullptr);

    // Below the limit each harmonic must match the source to 1e-5; at and above it, and at
    // harmonic 0, it must be near zero.
    for (int band = 0; band < WavetableSet::numBands; ++band)
    {
        SCOPED_TRACE ("band " + std::to_string (band));
        const float* table = set->getBand (band);
        const int limit = WavetableSet::harmonicLimits[(size_t) band];

        EXPECT_NEAR (std::abs (harmonic (table, 0)), 0.0, 1e-6);
        for (int h = 1; h < tableSize / 2; ++h)
        {
            const auto kept = harmonic (table, h);
            if (h < limit)
                ASSERT_NEAR (std::abs (kept - harmonic (saw.data(), h)), 0.0, 1e-5) << "harmonic " << h;
            else
                ASSERT_LT (std::abs (kept), 1e-5) << "harmonic " << h;
        }
    }
}

TEST (WavetableSet, SineWithOffsetComesBackAsTheSineInEveryBand)
{
    // The wave carries an offset, yet every band must equal the plain sine, so the offset goes
    // with harmonic 0.
    const auto set = tableSetOf (sineCycle (1, 0.5f));
    ASSERT_NE (set, nullptr);
    const auto sine = sineCycle();

    for (int band = 0; band < WavetableSet::numBands; ++band)
    {
        const float* table = set->getBand (band);
        for (int i = 0; i < tableSize; ++i)
            ASSERT_NEAR (table[i], sine[(size_t) i], 1e-5) << "band " << band << " sample " << i;
        // Each band holds tableSize + 1 samples, the last repeating the first.
        EXPECT_EQ (table[tableSize], table[0]) << "guard sample of band " << band;
    }
    // Band indices outside 0 to numBands − 1 give a null pointer rather than a table.
    EXPECT_EQ (set->getBand (-1), nullptr);
    EXPECT_EQ (set->getBand (WavetableSet::numBands), nullptr);
}

TEST (WavetableSet, NonFiniteWavesAreRejected)
{
    const float inf = std::numeric_limits<float>::infinity();
    // A single NaN or infinite sample is enough to reject the whole wave.
    for (float bad : { std::numeric_limits<float>::quiet_NaN(), inf, -inf })
    {
        auto wave = sineCycle();
        wave[100] = bad;
        EXPECT_EQ (tableSetOf (wave), nullptr) << bad;
    }

    // Finite, but so large that the transform overflows: still no NaN may come out.
    std::vector<float> huge (tableSize, std::numeric_limits<float>::max());
    huge[0] = -std::numeric_limits<float>::max();
    // The set may be refused, but if it is built, every sample of every band, the guard sample
    // included, must be finite.
    if (const auto set = tableSetOf (huge))
    {
        for (int band = 0; band < WavetableSet::numBands; ++band)
            for (int i = 0; i <= tableSize; ++i)
                ASSERT_TRUE (std::isfinite (set->getBand (band)[i]));
    }

    // A null pointer with length zero is not rejected: it gives a set whose tables are all
    // silence.
    const auto empty = WavetableSet::fromSamples (nullptr, 0);
    ASSERT_NE (empty, nullptr);
    for (int i = 0; i < tableSize; ++i)
        ASSERT_EQ (empty->getBand (0)[i], 0.0f);
}

TEST (WavetableSet, BandChoiceFollowsTheRangesAndNeverReachesHalfTheSampleRate)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float frequency;
        double sampleRate;
        int band;
    };
    const Case cases[] {
        // The ranges themselves, where the rate leaves them alone.
        { 55.0f, 96000.0, 0 },
        { 79.99f, 96000.0, 0 },
        { 80.0f, 96000.0, 1 },
        { 440.0f, 96000.0, 3 },
        { 1279.0f, 96000.0, 4 },
        { 5120.0f, 96000.0, 7 },
        { 10239.0f, 96000.0, 7 },
        { 10240.0f, 96000.0, 7 },
        { 20000.0f, 96000.0, 7 },
        // 44.1 kHz: 367 harmonics fit only below 60.08 Hz, 22 only below 1002 Hz.
        { 60.0f, 44100.0, 0 },
        { 61.0f, 44100.0, 1 },
        { 79.0f, 44100.0, 1 },
        { 150.0f, 44100.0, 2 },
        { 440.0f, 44100.0, 3 },
        { 1000.0f, 44100.0, 4 },
        { 1279.0f, 44100.0, 5 },
        { 22049.0f, 44100.0, 7 },
        { 22050.0f, 44100.0, -1 },
        // 48 kHz, including a highest harmonic landing exactly on half the rate.
        { 65.0f, 48000.0, 0 },
        { 66.0f, 48000.0, 1 },
        { 2399.0f, 48000.0, 5 },
        { 2400.0f, 48000.0, 6 },
        // Nothing sensible to play.
        { nan, 44100.0, -1 },
        { inf, 44100.0, -1 },
        { 440.0f, 0.0, -1 },
        { 440.0f, (double) nan, -1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (WavetableSet::chooseBand (c.frequency, c.sampleRate), c.band) << c.frequency << " Hz at " << c.sampleRate << " Hz";

    // At 44.1 kHz band 0 keeps up to harmonic 367: at 60 Hz that is 22020 Hz, below 22050, but at
    // 61 Hz it would be 22387 Hz, so 61 Hz moves to band 1; a result of −1 is allowed only when
    // the fundamental itself reaches half the rate.
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (int note = 0; note < 136; ++note)
        {
            const auto f = (float) noteFrequency (note);
            const int band = WavetableSet::chooseBand (f, rate);
            if (band >= 0)
                EXPECT_LT ((WavetableSet::harmonicLimits[(size_t) band] - 1) * (double) f, rate / 2) << note;
            else
                EXPECT_GE (f, rate / 2) << note; // only silent when not even a sine fits
        }
}
