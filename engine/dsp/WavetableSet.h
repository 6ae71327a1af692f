#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <memory>

// The eight band-limited copies of one single-cycle wave. Built once, away from the
// audio thread, and never changed afterwards, so any number of voices can read it.
class WavetableSet
{
public:
    static constexpr int tableSize = 1024, numBands = 8;

    // Band k keeps harmonics 1 to harmonicLimits[k] - 1 of the wave.
    static constexpr std::array<int, numBands> harmonicLimits { 368, 184, 92, 46, 23, 11, 5, 2 };

    // Zero-pads or cuts the wave to tableSize samples. nullptr when any sample (or any
    // resulting table sample) is not finite. A null or empty wave gives silent tables.
    static std::shared_ptr<const WavetableSet> fromSamples (const float* samples, int numSamples);

    // tableSize samples of band 0 (most harmonics) ... 7 (fewest); nullptr outside.
    // One guard sample past the end repeats sample 0, so a reader may fetch idx + 1.
    const float* getBand (int band) const noexcept;

    // The band to play a fundamental of the given frequency in: the band whose range
    // holds it (band 7 from 5120 Hz upwards), moved towards fewer harmonics until the
    // highest kept harmonic lies below half the sample rate. -1 (play silence) when the
    // frequency or rate is not usable or even band 7 would reach half the sample rate.
    static int chooseBand (float frequency, double sampleRate) noexcept;

    // Any thread: how many sets exist, so that a test can see replaced ones freed.
    static int getNumLive() noexcept { return numLive.load(); }

    ~WavetableSet() { --numLive; }

private:
    WavetableSet() { ++numLive; }
    static inline std::atomic<int> numLive { 0 };
    static std::shared_ptr<const WavetableSet> build (const float* wave);

    std::array<std::array<float, tableSize + 1>, numBands> bands {};
};
