/*
 * Loads one wavetable set per scanned wave file when it is constructed and hands the sets out by
 * scan index. A file that fails to load is stored as a null entry rather than skipped, so index i
 * still matches wave i of the scan and of the choice list.
 */
#include "engine/waves/WavetableLibrary.h"

#include "engine/waves/WavFileReader.h"

WavetableLibrary::WavetableLibrary (const std::vector<WaveformFile>& waves)
{
    sets.reserve (waves.size());
    for (const auto& wave : waves)
        sets.push_back (loadSet (wave.file));
}

std::shared_ptr<const WavetableSet> WavetableLibrary::loadSet (const juce::File& file)
{
    const auto start = WavFileReader::read (file, WavetableSet::tableSize, 1);
    // The reader's refusal arrives as an empty optional.
    if (! start.has_value())
        return nullptr;

    return WavetableSet::fromSamples (start->getReadPointer (0), start->getNumSamples());
}

const WavetableSet* WavetableLibrary::getSet (int waveIndex) const noexcept
{
    // Negative indices and indices at or past the count both give nullptr.
    return juce::isPositiveAndBelow (waveIndex, getNumWaves()) ? sets[(size_t) waveIndex].get() : nullptr;
}

int WavetableLibrary::getNumWaves() const noexcept { return (int) sets.size(); }
