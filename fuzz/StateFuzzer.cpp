// Any bytes handed to setStateInformation leave every parameter legal, and the state
// saved afterwards gives a fresh processor the same values.
#include "engine/TavrelSynthAudioProcessor.h"
#include "stress/ParameterAudit.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace
{
struct Harness
{
    Harness()
    {
        // An empty folder: the wave choices play no part in reading a state.
        waves.createDirectory();
        setenv ("TAVREL_WAVEFORM_DIR", waves.getFullPathName().toRawUTF8(), 1);
        target = std::make_unique<TavrelSynthAudioProcessor>();
        fresh = std::make_unique<TavrelSynthAudioProcessor>();
        fresh->getStateInformation (defaults);
    }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::File waves { juce::File::createTempFile ("fuzz-waves") };
    std::unique_ptr<TavrelSynthAudioProcessor> target, fresh;
    juce::MemoryBlock defaults;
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

[[noreturn]] void fail (const juce::String& what)
{
    std::fprintf (stderr, "%s\n", what.toRawUTF8());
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
    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    auto& h = harness();
    h.target->setStateInformation (data, (int) size);

    const auto problems = ParameterAudit::findIllegalValues (h.target->apvts);
    if (problems.isNotEmpty())
        fail ("illegal parameter values after a restore:\n" + problems);

    juce::MemoryBlock saved;
    h.target->getStateInformation (saved);
    h.fresh->setStateInformation (h.defaults.getData(), (int) h.defaults.getSize());
    h.fresh->setStateInformation (saved.getData(), (int) saved.getSize());
    const auto differences = ParameterAudit::differences (*h.fresh, *h.target);
    if (differences.isNotEmpty())
        fail ("the saved state restores other values:\n" + differences);
    return 0;
}
