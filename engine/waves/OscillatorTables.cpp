#include "engine/waves/OscillatorTables.h"

#include <algorithm>

OscillatorTables::ChoiceListener::ChoiceListener (OscillatorTables& o, int k) : owner (o), oscillator (k) {}

void OscillatorTables::ChoiceListener::parameterValueChanged (int, float)
{
    // Listeners hear every write; only a different choice is a change.
    const int choice = owner.types[(size_t) oscillator]->getIndex();
    if (owner.lastChoices[(size_t) oscillator].exchange (choice) != choice)
        owner.choiceChanged (oscillator, choice);
}

OscillatorTables::OscillatorTables (const WavetableLibrary& wavetables,
                                    const std::array<WaveChoiceParameter*, numOscillators>& typeParameters)
    : library (wavetables)
    , types (typeParameters)
{
    for (int k = 0; k < numOscillators; ++k)
    {
        const int choice = types[(size_t) k]->getIndex();
        lastChoices[(size_t) k].store (choice);
        sources[(size_t) k].store (playsNothing);
        choiceChanged (k, choice);
        sourcesInBlock[(size_t) k] = sources[(size_t) k].load();

        listeners.push_back (std::make_unique<ChoiceListener> (*this, k));
        types[(size_t) k]->addListener (listeners.back().get());
    }
}

OscillatorTables::~OscillatorTables()
{
    for (int k = 0; k < numOscillators; ++k)
        types[(size_t) k]->removeListener (listeners[(size_t) k].get());
}

void OscillatorTables::choiceChanged (int oscillator, int choice) noexcept
{
    auto& source = sources[(size_t) oscillator];
    if (choice == types[(size_t) oscillator]->getCustomIndex())
        source.store (playsDrawnTable);
    else if (library.getSet (choice) != nullptr)
        source.store (choice);
    // A wave that cannot be loaded leaves the oscillator on what it played.
}

//==============================================================================
void OscillatorTables::handOver (std::shared_ptr<const WavetableSet> drawn)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (drawn == nullptr)
        return;

    // Whatever the slot still held, the audio thread never took: it goes now, as
    // newest is replaced. Otherwise the audio thread has taken newest.
    if (pending.exchange (drawn.get()) == nullptr && newest != nullptr)
        taken.push_back (std::move (newest));
    newest = std::move (drawn);

    for (auto& source : sources)
        source.store (playsDrawnTable);

    releaseUnused();
}

void OscillatorTables::releaseUnused()
{
    JUCE_ASSERT_MESSAGE_THREAD
    // Once a block has finished with a table, no voice holds any table taken before it.
    const auto* done = finished.load();
    if (done == nullptr)
        return;

    if (done == newest.get())
    {
        taken.clear();
        return;
    }

    const auto found = std::find_if (taken.begin(), taken.end(), [done] (const auto& set) { return set.get() == done; });
    if (found != taken.end())
        taken.erase (taken.begin(), found);
}

const WavetableSet* OscillatorTables::getForMessageThread (int oscillator) const noexcept
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (! juce::isPositiveAndBelow (oscillator, numOscillators))
        return nullptr;
    return tableFor (sources[(size_t) oscillator].load(), newest.get());
}

//==============================================================================
void OscillatorTables::blockStarts() noexcept
{
    // The choices before the slot: a hand-over fills the slot before it points the
    // oscillators at the drawn table, so a block that sees the pointing also takes the
    // table (or a newer one), and never plays the previous drawn table in its place.
    for (int k = 0; k < numOscillators; ++k)
        sourcesInBlock[(size_t) k] = sources[(size_t) k].load();

    if (const auto* handedOver = pending.exchange (nullptr))
        drawnInBlock = handedOver;
}

void OscillatorTables::blockEnds() noexcept { finished.store (drawnInBlock); }

const WavetableSet* OscillatorTables::getForAudioThread (int oscillator) const noexcept
{
    return tableFor (sourcesInBlock[(size_t) oscillator], drawnInBlock);
}

const WavetableSet* OscillatorTables::tableFor (int source, const WavetableSet* drawn) const noexcept
{
    if (source == playsDrawnTable)
        return drawn;
    return source >= 0 ? library.getSet (source) : nullptr;
}
