// Any bytes handed to setStateInformation leave every parameter legal, and the state
// saved afterwards gives a fresh processor the same values and saves as the same bytes.
#include "engine/TavrelSynthAudioProcessor.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/ParameterAudit.h"
#include "tests/support/TemporaryFolder.h"

#include <juce_events/juce_events.h>

namespace
{
struct Harness
{
    Harness()
    {
        // An empty folder: the wave choices play no part in reading a state.
        setenv ("TAVREL_WAVEFORM_DIR", waves.getDirectory().getFullPathName().toRawUTF8(), 1);
        target = std::make_unique<TavrelSynthAudioProcessor>();
        fresh = std::make_unique<TavrelSynthAudioProcessor>();
        fresh->getStateInformation (defaults);
    }

    juce::ScopedJuceInitialiser_GUI juce;
    TemporaryFolder waves { "fuzz-waves" };
    std::unique_ptr<TavrelSynthAudioProcessor> target, fresh;
    juce::MemoryBlock defaults;
};

void test (Harness& h, const uint8_t* data, int size)
{
    h.target->setStateInformation (data, size);

    const auto problems = ParameterAudit::findIllegalValues (h.target->apvts);
    if (problems.isNotEmpty())
        FuzzSupport::fail (("illegal parameter values after a restore:\n" + problems).toRawUTF8());

    juce::MemoryBlock saved;
    h.target->getStateInformation (saved);
    h.fresh->setStateInformation (h.defaults.getData(), (int) h.defaults.getSize());
    h.fresh->setStateInformation (saved.getData(), (int) saved.getSize());
    const auto differences = ParameterAudit::differences (*h.fresh, *h.target);
    if (differences.isNotEmpty())
        FuzzSupport::fail (("the saved state restores other values:\n" + differences).toRawUTF8());

    juce::MemoryBlock savedAgain;
    h.fresh->getStateInformation (savedAgain);
    if (savedAgain != saved)
        FuzzSupport::fail ("the saved state, loaded and saved again, gives other bytes");
}
} // namespace

TAVREL_FUZZ_TARGET (Harness, test)
