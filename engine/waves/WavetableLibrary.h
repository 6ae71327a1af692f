#pragma once

#include "engine/dsp/WavetableSet.h"
#include "engine/waves/WaveformFolder.h"

#include <memory>
#include <vector>

// One table set per wave of the folder scan, built once at construction (message
// thread) and unchanged afterwards. Wave i of the scan is set i here.
class WavetableLibrary
{
public:
    explicit WavetableLibrary (const std::vector<WaveformFile>& waves);

    // The set of one wave file: its first channel, from its first sample, as
    // WavFileReader gives it. nullptr when the reader refuses the file; never crashes
    // on any content.
    static std::shared_ptr<const WavetableSet> loadSet (const juce::File& file);

    // nullptr for a wave that could not be loaded and for an index outside the list.
    const WavetableSet* getSet (int waveIndex) const noexcept;
    int getNumWaves() const noexcept;

private:
    std::vector<std::shared_ptr<const WavetableSet>> sets;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WavetableLibrary)
};
