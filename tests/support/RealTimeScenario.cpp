/*
 * Runs a processor on its own audio thread while the test thread acts as the message thread, and
 * records what the audio blocks did. run starts the audio loop, which asks nextBlock for each
 * block's MIDI and length and passes it to processCounted. Meanwhile each round of the message
 * loop applies every action in messageThreadActions, in order, with one shared RandomPlay.
 * processCounted arms the counter around processBlock only. It folds the counts, any locked
 * objects outside the synthesiser, the loudest sample and the first bad block into the record,
 * which expectClean checks after the join.
 */
#include "tests/support/RealTimeScenario.h"

#include "engine/Synth.h"
#include "engine/SynthVoice.h"
#include "engine/parameters/ParameterIds.h"
#include "tests/support/BlockCheck.h"
#include "tests/support/RealTimeCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace RealTimeScenario
{
namespace
{
// The framework's voices and note-state locks are members of the synthesiser, which
// the message thread holds only to read the voice list; any other object is foreign.
void takeLocks (const Synth& synth, AudioThreadRecord& record)
{
    // Called after disarm, so these counts cover only the block's processBlock on the audio
    // thread.
    record.locks += RealTimeCounter::getLocks();
    record.waits += RealTimeCounter::getWaits();
    const auto* begin = reinterpret_cast<const char*> (&synth);
    for (int i = 0; i < RealTimeCounter::getNumObjects(); ++i)
    {
        const auto* object = static_cast<const char*> (RealTimeCounter::getObject (i));
        // An object counts as the synthesiser's when its address lies within the Synth object's
        // own bytes. Only the first maxObjects distinct objects are seen.
        if (object < begin || object >= begin + sizeof (Synth))
            record.foreignLocks << juce::String::toHexString ((juce::pointer_sized_int) object) << " ";
    }
}

juce::RangedAudioParameter& parameter (const Step& s, const juce::String& id, int instance)
{
    auto* p = s.processor.apvts.getParameter (makeParameterId (id, instance));
    jassert (p != nullptr);
    return *p;
}

// Each oscillator's wave choice: one of them steps through every choice in turn
// ("Custom" among them), the others take random ones.
void chooseWaves (const Step& s)
{
    for (int k = 1; k <= 4; ++k)
    {
        auto& type = parameter (s, ParameterIds::OSC1TYPE, k);
        // jmax keeps the modulo below from ever dividing by a zero step count.
        const int numChoices = juce::jmax (1, type.getNumSteps());
        // At step 9, oscillator 2 (1 + 9 % 4) takes choice 2 (9 / 4, wrapped by the number of
        // choices), while the other three draw random normalised values.
        const float inTurn = type.convertTo0to1 ((float) ((s.index / 4) % numChoices));
        type.setValueNotifyingHost (k == 1 + s.index % 4 ? inTurn : s.random.unit());
    }
}

void drawTable (const Step& s)
{
    // Each step hands the processor a fresh 1024-sample table of random values in [-1, 1).
    juce::AudioBuffer<float> drawn (1, 1024);
    for (int i = 0; i < drawn.getNumSamples(); ++i)
        drawn.setSample (0, i, s.random.unit() * 2.0f - 1.0f);
    s.processor.setCustomWavetable (drawn);
}

void setDepths (const Step& s)
{
    auto& matrix = s.processor.getSynth().modulationMatrix;
    const auto& targets = matrix.getTargets();
    // Sets twenty randomly picked routes per step, each to a depth in [-1, 1).
    for (int n = 0; n < 20; ++n)
        matrix.setDepth (targets[(size_t) s.random.below ((int) targets.size())], (ModulationSource) s.random.below (numModulationSources),
                         s.random.unit() * 2.0f - 1.0f);
}

// The matrix panel lists a route, and now and then takes the first one off, which
// silences it.
void editRoutes (const Step& s)
{
    auto& matrix = s.processor.getSynth().modulationMatrix;
    const auto& targets = matrix.getTargets();
    matrix.addRoute (targets[(size_t) s.random.below ((int) targets.size())], (ModulationSource) s.random.below (numModulationSources));
    if (s.index % 7 == 0)
        matrix.removeRoute (0);
}

// Every fifth step: the current state is saved, then one of the given states or the
// one just saved is restored, each in turn.
void saveAndRestore (const Step& s)
{
    if (s.index % 5 != 0)
        return;

    juce::MemoryBlock saved;
    s.processor.getStateInformation (saved);
    // With two given states, steps 0, 5 and 10 restore the first, the second and the just-saved
    // state, then step 15 starts over.
    const auto turn = (size_t) (s.index / 5) % (s.states.size() + 1);
    const auto& block = turn < s.states.size() ? s.states[turn] : saved;
    s.processor.setStateInformation (block.getData(), (int) block.getSize());
}

// The editor's timers: the output display, the oscillator panels (the last active
// voice's modulation, the table query, the release of finished tables).
void runTimers (const Step& s)
{
    juce::AudioBuffer<float> scope;
    s.processor.scopeBuffer.copyLatest (scope);

    auto& synth = s.processor.getSynth();
    const int last = synth.getLastActiveVoiceIndex();
    // When no voice is active, the per-voice reads are skipped.
    if (last >= 0)
        for (int k = 1; k <= 4; ++k)
            for (const auto& id : { ParameterIds::OSC1DETUNE, ParameterIds::OSC1PAN })
                juce::ignoreUnused (synth.synthVoices[(size_t) last]->getModulatedValue (&parameter (s, id, k), false));

    juce::ignoreUnused (s.processor.getWavetable (s.index % 4));
    s.processor.releaseRetiredWavetables();
}
} // namespace

void processCounted (TavrelSynthAudioProcessor& processor, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi,
                     AudioThreadRecord& record)
{
    // Only processBlock runs armed, so the work of nextBlock and the record's own updates are not
    // counted.
    RealTimeCounter::arm();
    processor.processBlock (buffer, midi);
    RealTimeCounter::disarm();

    ++record.blocks;
    record.allocations += RealTimeCounter::getAllocations();
    record.frees += RealTimeCounter::getFrees();
    takeLocks (processor.getSynth(), record);
    record.loudest = juce::jmax (record.loudest, buffer.getMagnitude (0, buffer.getNumSamples()));
    // Only the first bad block's description is kept.
    if (record.badBlock.isEmpty())
        record.badBlock = BlockCheck::problemsIn (buffer, buffer.getNumSamples());
}

void expectClean (const AudioThreadRecord& record)
{
    EXPECT_EQ (record.badBlock, "");
    EXPECT_EQ (record.allocations, 0);
    EXPECT_EQ (record.frees, 0);
    EXPECT_EQ (record.foreignLocks, "") << "locks taken on the audio thread outside the synthesiser";
}

const std::vector<Action>& messageThreadActions()
{
    static const std::vector<Action> actions {
        { "wave choices", chooseWaves },
        { "drawn table handed over", drawTable },
        { "automation", [] (const Step& s) { s.random.automate(); } },
        { "route depths", setDepths },
        { "matrix panel routes", editRoutes },
        { "state saved and restored", saveAndRestore },
        { "editor timers", runTimers },
    };
    return actions;
}

AudioThreadRecord run (TavrelSynthAudioProcessor& processor, int largestBlock, const BlockSource& nextBlock,
                       const std::vector<juce::MemoryBlock>& states, int milliseconds, unsigned seed, int minBlocks)
{
    std::atomic<bool> done { false };
    AudioThreadRecord record;

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), largestBlock);
        juce::MidiBuffer midi;
        // MIDI storage is reserved before any block is armed.
        midi.ensureSize (8192);
        // Runs at least minBlocks blocks, then keeps going until the message loop sets done.
        for (int block = 0; ! done.load() || block < minBlocks; ++block)
        {
            const int length = nextBlock (midi, block);
            // With avoidReallocating set, a length up to largestBlock only changes the buffer's
            // size and does not reallocate inside the loop.
            buffer.setSize (buffer.getNumChannels(), length, false, false, true);
            processCounted (processor, buffer, midi, record);
        }
    });

    RandomPlay random (processor, seed);
    const auto start = juce::Time::getMillisecondCounter();
    // The loop runs for the given time, one step per round with a 1 ms pause, so the number of
    // steps depends on the machine.
    for (int index = 0; (int) (juce::Time::getMillisecondCounter() - start) < milliseconds; ++index)
    {
        const Step step { processor, random, states, index };
        for (const auto& action : messageThreadActions())
            action.run (step);
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    // done releases the audio loop. The record is returned only after join, which orders the audio
    // thread's writes before the read.
    done = true;
    audio.join();
    return record;
}
} // namespace RealTimeScenario
