// Any file content loads into a complete table set of finite samples or into none.
#include "engine/WavetableSet.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace
{
struct Harness
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::TemporaryFile file { ".wav" };
};

Harness* instance = nullptr;

Harness& harness()
{
    if (instance == nullptr)
    {
        instance = new Harness();
        // Gone before the framework's singleton holders, which check that they are empty.
        std::atexit ([] { delete std::exchange (instance, nullptr); });
    }
    return *instance;
}

[[noreturn]] void fail (const char* what)
{
    std::fprintf (stderr, "%s\n", what);
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    harness();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto& file = harness().file.getFile();
    if (! file.replaceWithData (data, size))
        fail ("could not write the input file");

    const auto set = WavetableSet::fromFile (file);
    if (set == nullptr)
        return 0;

    if (set->getBand (-1) != nullptr || set->getBand (WavetableSet::numBands) != nullptr)
        fail ("a band outside the set");

    for (int band = 0; band < WavetableSet::numBands; ++band)
    {
        const float* samples = set->getBand (band);
        if (samples == nullptr)
            fail ("a missing band");
        for (int i = 0; i <= WavetableSet::tableSize; ++i) // the guard sample included
            if (! std::isfinite (samples[i]))
                fail ("a sample that is not finite");
        if (samples[WavetableSet::tableSize] != samples[0])
            fail ("the guard sample differs from sample 0");
    }
    return 0;
}
