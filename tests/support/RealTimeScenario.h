#pragma once

// A processor played on an audio thread of its own while the test's thread, standing
// in for the message thread, does to it everything that the editor and a host do. One
// table of those message-thread actions, which the real-time test and the engine
// stress test both run; they differ in the patch, in what the audio thread plays and
// in the states restored.
#include "engine/TavrelSynthAudioProcessor.h"
#include "tests/support/RandomPlay.h"

#include <functional>
#include <vector>

namespace RealTimeScenario
{
// What the audio thread did in the counted processBlock calls.
struct AudioThreadRecord
{
    long blocks = 0, allocations = 0, frees = 0, locks = 0, waits = 0;
    float loudest = 0.0f;
    juce::String foreignLocks; // objects locked outside the synthesiser
    juce::String badBlock;     // what was wrong with the first bad block (BlockCheck)
};

// One processBlock call counted by the real-time counter, then the checks on the block.
void processCounted (TavrelSynthAudioProcessor& processor, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi,
                     AudioThreadRecord& record);

// No allocation, no free, no lock outside the synthesiser, and every block sane.
void expectClean (const AudioThreadRecord& record);

// What one step of the message thread works on.
struct Step
{
    TavrelSynthAudioProcessor& processor;
    RandomPlay& random;
    const std::vector<juce::MemoryBlock>& states; // saved states to restore in turn
    int index;
};

// One thing the message thread does: a control, a timer or a host's call.
struct Action
{
    const char* name;
    std::function<void (const Step&)> run;
};

// Every action, in the order each step runs them.
const std::vector<Action>& messageThreadActions();

// Gives the audio thread's next block: fills midi and returns the block's length, at
// most the largest block the processor was prepared for. Allocates: it runs before the
// counted call.
using BlockSource = std::function<int (juce::MidiBuffer& midi, int block)>;

// Renders blocks from nextBlock on a new audio thread while this thread runs every
// action, step after step with a millisecond's pause, for the given time; the audio
// thread goes on until it has rendered at least minBlocks. states may be empty: the
// state saved at a step is restored in turn with them.
AudioThreadRecord run (TavrelSynthAudioProcessor& processor, int largestBlock, const BlockSource& nextBlock,
                       const std::vector<juce::MemoryBlock>& states, int milliseconds, unsigned seed, int minBlocks = 200);
} // namespace RealTimeScenario
