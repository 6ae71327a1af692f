#pragma once

#include "support/WaveformFixture.h"

#include <vector>

// Wave files that a careless reader trips over, written at test time: broken, truncated,
// lying, NaN, ten million samples, unreadable, looping links, a 2 KB file whose sampler
// chunk claims 64 MiB, and sample formats the framework cannot copy.
namespace HostileWaves
{
// A WAV file as the framework writes it.
juce::MemoryBlock waveBytes (const std::vector<float>& samples, int bits = 32, int channels = 1);

// Writes raw bytes to folder/path, making the sub-folder.
void addBytes (WaveformFixture& folder, const juce::String& path, const juce::MemoryBlock& bytes);

std::vector<float> sine (int length = 1024);

// Where a chunk starts in a file the framework wrote (0 when it has none).
size_t chunkAt (const juce::MemoryBlock& bytes, const char* id);

// The same samples, their format claiming another bit depth in the same frame size.
juce::MemoryBlock withBitsPerSample (juce::MemoryBlock bytes, int bits);

// A "Good" sub-folder holding "Sine", and the hostile files in "Hostile".
void addTo (WaveformFixture& folder);
} // namespace HostileWaves
