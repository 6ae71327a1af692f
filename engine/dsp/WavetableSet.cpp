#include "engine/dsp/WavetableSet.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int fftOrder = 10;
static_assert ((1 << fftOrder) == WavetableSet::tableSize, "one transform spans one table");

// Upper edge of each band's frequency range; band 7 takes everything above.
constexpr std::array<float, WavetableSet::numBands - 1> bandEdges { 80.0f, 160.0f, 320.0f, 640.0f, 1280.0f, 2560.0f, 5120.0f };

bool allFinite (const float* samples, int numSamples)
{
    return std::all_of (samples, samples + numSamples, [] (float s) { return std::isfinite (s); });
}
} // namespace

std::shared_ptr<const WavetableSet> WavetableSet::fromSamples (const float* samples, int numSamples)
{
    std::array<float, tableSize> wave {};
    if (samples != nullptr && numSamples > 0)
        std::copy_n (samples, std::min (numSamples, tableSize), wave.begin());

    return build (wave.data());
}

std::shared_ptr<const WavetableSet> WavetableSet::build (const float* wave)
{
    if (! allFinite (wave, tableSize))
        return nullptr;

    std::shared_ptr<WavetableSet> set (new WavetableSet());
    juce::dsp::FFT fft (fftOrder);
    std::vector<float> work ((size_t) tableSize * 2);

    for (int band = 0; band < numBands; ++band)
    {
        // Each band starts from the wave itself, never from another band.
        std::fill (std::copy_n (wave, tableSize, work.begin()), work.end(), 0.0f);
        fft.performRealOnlyForwardTransform (work.data());

        // Interleaved bins: drop DC, the Nyquist bin, and bins L and up.
        work[0] = 0.0f;
        work[(size_t) tableSize] = 0.0f;
        std::fill (work.begin() + 2 * harmonicLimits[(size_t) band], work.end(), 0.0f);

        fft.performRealOnlyInverseTransform (work.data());

        auto& table = set->bands[(size_t) band];
        std::copy_n (work.begin(), tableSize, table.begin());
        table[(size_t) tableSize] = table[0];

        // Huge but finite samples can overflow inside the transform.
        if (! allFinite (table.data(), tableSize))
            return nullptr;
    }

    return set;
}

const float* WavetableSet::getBand (int band) const noexcept
{
    return juce::isPositiveAndBelow (band, numBands) ? bands[(size_t) band].data() : nullptr;
}

int WavetableSet::chooseBand (float frequency, double sampleRate) noexcept
{
    if (! std::isfinite (frequency) || frequency < 0.0f || ! (sampleRate > 0.0) || ! std::isfinite (sampleRate))
        return -1;

    int band = 0;
    while (band < numBands - 1 && frequency >= bandEdges[(size_t) band])
        ++band;

    // The band's range alone would let harmonics reach past half the sample rate.
    const double nyquist = sampleRate / 2.0;
    while (band < numBands && (double) (harmonicLimits[(size_t) band] - 1) * frequency >= nyquist)
        ++band;

    return band < numBands ? band : -1;
}
