#pragma once

#include <complex>
#include <vector>

// What the tests measure on rendered sound and on single cycles, and the pitches they
// compare it with.
namespace SignalMeasures
{
// The sinusoid of the given frequency in a signal, Hann-windowed: its amplitude and phase.
std::complex<double> tonePhasor (const std::vector<float>& signal, double frequency, double sampleRate);
double toneAmplitude (const std::vector<float>& signal, double frequency, double sampleRate);

// Amplitude and phase of harmonic h of one table (WavetableSet::tableSize samples).
std::complex<double> harmonic (const float* table, int h);

double peak (const std::vector<float>& signal);
double meanSquare (const std::vector<float>& signal);

// Frequency from the upward zero crossings, interpolated; 0 with fewer than two.
double zeroCrossingFrequency (const std::vector<float>& signal, double sampleRate);

double noteFrequency (double note);
double cents (double frequency, double reference);
} // namespace SignalMeasures
