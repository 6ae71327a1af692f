#pragma once

// Test waves and signal measurements shared by the oscillator tests.
#include "engine/dsp/WavetableSet.h"

#include <cmath>
#include <complex>
#include <vector>

namespace OscillatorTestSignals
{
constexpr double twoPi = 6.283185307179586;
constexpr int tableSize = WavetableSet::tableSize;

// A rising ramp from -1 to +1: every harmonic, amplitude falling as 1/h.
inline std::vector<float> sawWave()
{
    std::vector<float> wave (tableSize);
    for (int i = 0; i < tableSize; ++i)
        wave[(size_t) i] = 2.0f * (float) i / tableSize - 1.0f;
    return wave;
}

inline std::vector<float> sineWave (float offset = 0.0f)
{
    std::vector<float> wave (tableSize);
    for (int i = 0; i < tableSize; ++i)
        wave[(size_t) i] = offset + (float) std::sin (twoPi * i / tableSize);
    return wave;
}

// Amplitude and phase of harmonic h of one cycle.
inline std::complex<double> harmonic (const float* cycle, int h)
{
    std::complex<double> sum;
    for (int n = 0; n < tableSize; ++n)
        sum += (double) cycle[n] * std::polar (1.0, -twoPi * h * n / tableSize);
    return sum * (2.0 / tableSize);
}

// Amplitude of a sinusoid of the given frequency in a signal, Hann-windowed.
inline double toneAmplitude (const std::vector<float>& signal, double frequency, double sampleRate)
{
    std::complex<double> sum;
    double windowSum = 0.0;
    const auto n = signal.size();
    for (size_t i = 0; i < n; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (twoPi * (double) i / (double) (n - 1));
        sum += w * (double) signal[i] * std::polar (1.0, -twoPi * frequency * (double) i / sampleRate);
        windowSum += w;
    }
    return 2.0 * std::abs (sum) / windowSum;
}

inline double meanSquare (const std::vector<float>& signal)
{
    double sum = 0.0;
    for (float s : signal)
        sum += (double) s * s;
    return sum / (double) signal.size();
}

inline double noteFrequency (double note) { return 440.0 * std::pow (2.0, (note - 69.0) / 12.0); }
} // namespace OscillatorTestSignals
