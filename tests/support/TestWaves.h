#pragma once

#include "engine/dsp/WavetableSet.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <memory>
#include <vector>

// Single cycles that the tests play, draw and write into wave files.
namespace TestWaves
{
// A cycle's length unless one is given: one table.
constexpr int tableSize = WavetableSet::tableSize;

// Sample i of length samples is shape (i / length).
std::vector<float> cycle (const std::function<float (double)>& shape, int length = tableSize);

// One harmonic of a sine, raised by an offset.
std::vector<float> sineCycle (int harmonic = 1, float offset = 0.0f, int length = tableSize);

// A rising ramp from -1 to +1: every harmonic, amplitude falling as 1/h.
std::vector<float> rampCycle();

// Band-limited enough for the tables (harmonics 1 to 299 at 0.6 / h): the tables remove
// what lies too high anyway.
std::vector<float> sawCycle();

std::shared_ptr<const WavetableSet> tableSetOf (const std::vector<float>& wave);

// A wave as the editor hands a drawn table over: one channel.
juce::AudioBuffer<float> drawnTable (const std::vector<float>& wave);
} // namespace TestWaves
