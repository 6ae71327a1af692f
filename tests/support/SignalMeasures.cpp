/*
 * Measurements the tests take on rendered sound and single cycles: a Hann-windowed correlation
 * with one frequency for amplitude and phase, one harmonic of a table, peak and mean square, an
 * interpolated zero-crossing pitch, and the equal-tempered pitches and cent distances that
 * measured frequencies are compared with.
 */
#include "tests/support/SignalMeasures.h"

#include "engine/dsp/WavetableSet.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace SignalMeasures
{
namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;
}

std::complex<double> tonePhasor (const std::vector<float>& signal, double frequency, double rate)
{
    std::complex<double> sum;
    double windowSum = 0.0;
    const auto n = signal.size();
    // The reference phasor turns by one sample's phase each step, so rotor holds
    // e^(-i·2π·f·i/rate) without a sine and cosine per sample.
    const auto step = std::polar (1.0, -twoPi * frequency / rate);
    std::complex<double> rotor (1.0, 0.0);
    for (size_t i = 0; i < n; ++i)
    {
        // Hann window: zero at the first and last sample, one in the middle.
        const double w = 0.5 - 0.5 * std::cos (twoPi * (double) i / (double) (n - 1));
        sum += w * (double) signal[i] * rotor;
        rotor *= step;
        windowSum += w;
    }
    // Dividing by the window's sum and doubling gives the amplitude itself: a full-scale sine at
    // exactly this frequency comes out with magnitude 1.
    return 2.0 * sum / windowSum;
}

double toneAmplitude (const std::vector<float>& signal, double frequency, double rate)
{
    return std::abs (tonePhasor (signal, frequency, rate));
}

std::complex<double> harmonic (const float* table, int h)
{
    constexpr int size = WavetableSet::tableSize;
    std::complex<double> sum;
    for (int n = 0; n < size; ++n)
        sum += (double) table[n] * std::polar (1.0, -twoPi * h * n / size);
    // Bin h of the table's transform, scaled by 2/size: a unit sine at harmonic h gives -i,
    // magnitude 1 and phase -π/2.
    return sum * (2.0 / size);
}

double peak (const std::vector<float>& signal)
{
    double m = 0.0;
    for (float s : signal)
        m = std::max (m, (double) std::abs (s));
    return m;
}

double meanSquare (const std::vector<float>& signal)
{
    double sum = 0.0;
    for (float s : signal)
        sum += (double) s * s;
    return sum / (double) signal.size();
}

double zeroCrossingFrequency (const std::vector<float>& signal, double rate)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = 1; i < signal.size(); ++i)
    {
        if (signal[i - 1] < 0.0f && signal[i] >= 0.0f)
        {
            // Linear interpolation between the two samples: with -0.25 then 0.75, the crossing
            // lies a quarter of a sample after i-1.
            const double t = (double) (i - 1) + (double) signal[i - 1] / ((double) signal[i - 1] - (double) signal[i]);
            if (first < 0.0)
                first = t;
            last = t;
            ++crossings;
        }
    }
    // Crossings minus one whole periods span last-first samples: three crossings at 0 and 200 at
    // 48000 Hz give 2·48000/200 = 480 Hz.
    return crossings < 2 ? 0.0 : (crossings - 1) * rate / (last - first);
}

// Note 69 is 440 Hz and each twelve notes double it, so note 81 gives 880 Hz.
double noteFrequency (double note) { return 440.0 * std::pow (2.0, (note - 69.0) / 12.0); }

// 880 against 440 gives 1200; a ratio below one gives negative cents.
double cents (double frequency, double reference) { return 1200.0 * std::log2 (frequency / reference); }
} // namespace SignalMeasures
