#include "engine/waves/WavetableLibrary.h"

WavetableLibrary::WavetableLibrary (const std::vector<WaveformFile>& waves)
{
    sets.reserve (waves.size());
    for (const auto& wave : waves)
        sets.push_back (WavetableSet::fromFile (wave.file));
}

const WavetableSet* WavetableLibrary::getSet (int waveIndex) const noexcept
{
    return juce::isPositiveAndBelow (waveIndex, getNumWaves()) ? sets[(size_t) waveIndex].get() : nullptr;
}

int WavetableLibrary::getNumWaves() const noexcept { return (int) sets.size(); }
