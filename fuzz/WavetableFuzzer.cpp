// Any file content loads into a complete table set of finite samples or into none.
#include "engine/waves/WavetableLibrary.h"
#include "fuzz/FuzzSupport.h"

#include <juce_events/juce_events.h>

#include <cmath>

namespace
{
// The initialiser and one temporary .wav file last for the whole run, and every input overwrites
// that same file.
struct Harness
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::TemporaryFile file { ".wav" };
};

void test (Harness& h, const uint8_t* data, int size)
{
    const auto& file = h.file.getFile();
    // An empty input writes an empty file, which the loader must refuse or load like any other
    // content.
    if (! file.replaceWithData (data, (size_t) size))
        FuzzSupport::fail ("could not write the input file");

    const auto set = WavetableLibrary::loadSet (file);
    if (set == nullptr)
        return;

    // Both neighbours of the valid range, -1 and numBands, must give nullptr, so getBand has to
    // check both ends.
    if (set->getBand (-1) != nullptr || set->getBand (WavetableSet::numBands) != nullptr)
        FuzzSupport::fail ("a band outside the set");

    for (int band = 0; band < WavetableSet::numBands; ++band)
    {
        const float* samples = set->getBand (band);
        if (samples == nullptr)
            FuzzSupport::fail ("a missing band");
        // Each band is read tableSize + 1 samples deep, so every band must hold one guard sample
        // after its table.
        for (int i = 0; i <= WavetableSet::tableSize; ++i) // the guard sample included
            if (! std::isfinite (samples[i]))
                FuzzSupport::fail ("a sample that is not finite");
        // The guard must repeat sample 0, so a read one past the last sample sees the start of the
        // cycle.
        if (samples[WavetableSet::tableSize] != samples[0])
            FuzzSupport::fail ("the guard sample differs from sample 0");
    }
}
} // namespace

TAVREL_FUZZ_TARGET (Harness, test)
