#pragma once

#include "engine/parameters/ParameterTable.h"
#include "engine/parameters/WaveChoiceParameter.h"
#include "engine/waves/WavetableLibrary.h"
#include "engine/dsp/WavetableSet.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

// Which table each of the four oscillators plays, the same in every voice: a wave of
// the library or the drawn table, whichever the last event chose. A drawn table handed
// over reaches every oscillator; a later change of an oscillator's wave choice brings
// its file back; a wave that cannot be loaded leaves the oscillator on what it played.
//
// The drawn tables cross to the audio thread through one slot: the message thread puts
// the newest in, the audio thread takes it at the start of a block. A table the audio
// thread never took is freed at once when a newer one comes; one it took is freed once
// it has finished a block with a newer one. So no more than the pending table, the one
// playing and, until the message thread next releases the unused ones (at a hand-over,
// and on every tick of the oscillator panel's timer), the one played before are kept,
// and the audio thread never allocates, frees, locks or waits.
class OscillatorTables
{
public:
    static constexpr int numOscillators = ParameterTable::instancesOf (ParameterTable::Group::oscillator);

    // typeParameters: the OSCkTYPE parameters.
    OscillatorTables (const WavetableLibrary& library, const std::array<WaveChoiceParameter*, numOscillators>& typeParameters);
    ~OscillatorTables();

    // Message thread: every oscillator plays the drawn table from the audio thread's
    // next block on. A null table is ignored.
    void handOver (std::shared_ptr<const WavetableSet> drawn);

    // Message thread: the table the oscillator plays (from the next block on), or
    // nullptr for silence. Valid until the next hand-over.
    const WavetableSet* getForMessageThread (int oscillator) const noexcept;

    // Message thread: frees the drawn tables the audio thread has finished with.
    void releaseUnused();

    // Audio thread, around every block: a change takes effect from the next block on.
    void blockStarts() noexcept;
    void blockEnds() noexcept;

    // Audio thread: the table the oscillator plays in this block, or nullptr.
    const WavetableSet* getForAudioThread (int oscillator) const noexcept;

private:
    // What an oscillator plays: a wave index of the library, or one of these.
    static constexpr int playsDrawnTable = -1, playsNothing = -2;

    // Sees an oscillator's wave choice change, on whatever thread changes it.
    struct ChoiceListener : juce::AudioProcessorParameter::Listener
    {
        ChoiceListener (OscillatorTables& owner, int oscillator);
        void parameterValueChanged (int, float) override;
        void parameterGestureChanged (int, bool) override {}

        OscillatorTables& owner;
        const int oscillator;
    };

    void choiceChanged (int oscillator, int choice) noexcept;
    const WavetableSet* tableFor (int source, const WavetableSet* drawn) const noexcept;

    const WavetableLibrary& library;
    const std::array<WaveChoiceParameter*, numOscillators> types;

    std::array<std::atomic<int>, numOscillators> sources;
    std::array<std::atomic<int>, numOscillators> lastChoices;
    std::vector<std::unique_ptr<ChoiceListener>> listeners;

    std::atomic<const WavetableSet*> pending { nullptr };  // handed over, not yet taken
    std::atomic<const WavetableSet*> finished { nullptr }; // the drawn table of the last finished block
    // Audio thread only: what the current block plays.
    std::array<int, numOscillators> sourcesInBlock {};
    const WavetableSet* drawnInBlock = nullptr;

    // Message thread only: the newest table handed over (pending or taken), and the
    // ones taken before it, oldest first.
    std::shared_ptr<const WavetableSet> newest;
    std::vector<std::shared_ptr<const WavetableSet>> taken;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OscillatorTables)
};
