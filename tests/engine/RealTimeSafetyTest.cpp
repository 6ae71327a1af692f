// The audio thread plays a busy phrase while the message thread does everything the
// editor and a host do (RealTimeScenario's table): processBlock must neither allocate
// nor free, nor lock anything outside the synthesiser.
#include "engine/parameters/ParameterIds.h"
#include "tests/support/RealTimeCounter.h"
#include "tests/support/RealTimeScenario.h"
#include "tests/support/SynthTestRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <tuple>

namespace
{
// Note-ons beyond 16 voices (steals), bends, pressure, timbre, pedals on both masters,
// note-offs, the channel-mode messages, NRPNs, zone changes and pitch-bend ranges.
void busyPhrase (juce::MidiBuffer& midi, int block, int blockSize)
{
    juce::Random random (block);
    for (int e = 0; e < 6; ++e)
    {
        const int at = random.nextInt (blockSize);
        const int channel = 2 + random.nextInt (15);
        const int note = 30 + random.nextInt (60);
        const int master = random.nextBool() ? 1 : 16;
        switch (random.nextInt (8))
        {
            case 0:
            case 1: midi.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) (1 + random.nextInt (127))), at); break;
            case 2: midi.addEvent (juce::MidiMessage::noteOff (channel, note), at); break;
            case 3: midi.addEvent (juce::MidiMessage::pitchWheel (random.nextBool() ? master : channel, random.nextInt (16384)), at); break;
            case 4: midi.addEvent (juce::MidiMessage::channelPressureChange (channel, random.nextInt (128)), at); break;
            case 5: midi.addEvent (juce::MidiMessage::controllerEvent (channel, 74, random.nextInt (128)), at); break;
            case 6:
                midi.addEvent (juce::MidiMessage::controllerEvent (master, random.nextBool() ? 64 : 66, random.nextBool() ? 127 : 0), at);
                break;
            default: midi.addEvent (juce::MidiMessage::noteOff (channel, note, (juce::uint8) 0), at); break;
        }
    }

    // Now and then a channel-mode message (All Sound Off, Reset All Controllers, All Notes
    // Off, omni, mono or poly), or an NRPN, on a master or a member.
    if (block % 30 == 15)
    {
        const int controller[] = { 120, 121, 123, 124, 125, 126, 127 };
        const int channel = random.nextBool() ? (random.nextBool() ? 1 : 16) : 2 + random.nextInt (14);
        midi.addEvent (juce::MidiMessage::controllerEvent (channel, controller[random.nextInt (7)], 0), blockSize / 3);
        for (const auto& [number, value] : { std::pair { 99, 0 }, std::pair { 98, 0 }, std::pair { 101, 0 }, std::pair { 6, 7 } })
            midi.addEvent (juce::MidiMessage::controllerEvent (channel, number, value), blockSize / 3);
    }

    // Now and then the zones change (RPN 6 on either master), which ends the notes on the
    // channels they move, and pitch-bend ranges beyond MPE's come (RPN 0).
    if (block % 40 == 20)
        for (const auto& [channel, parameter, value] :
             { std::tuple { 1, 6, (block / 40) % 16 }, std::tuple { 16, 6, (block / 80) % 8 }, std::tuple { 2 + block % 15, 0, 127 },
               std::tuple { 15, 0, 90 + (block / 40) % 38 } })
            for (const auto& [controller, data] : { std::pair { 101, 0 }, std::pair { 100, parameter }, std::pair { 6, value } })
                midi.addEvent (juce::MidiMessage::controllerEvent (channel, controller, data), blockSize / 2);
}
} // namespace

namespace
{
// Keeps the compiler from eliding the allocations below.
void* volatile escape = nullptr;
} // namespace

TEST (RealTimeCounter, SeesNewAndMallocOnTheArmedThreadOnly)
{
    std::atomic<int> stage { 0 };
    std::thread other ([&] {
        while (stage.load() != 1)
            std::this_thread::yield();
        auto* r = new int (2);
        escape = r;
        delete r;
        stage = 2;
    });

    RealTimeCounter::arm();
    stage = 1;
    while (stage.load() != 2)
        std::this_thread::yield();
    auto* p = new int (1);
    escape = p;
    void* q = std::malloc (16);
    escape = q;
    std::free (q);
    delete p;
    RealTimeCounter::disarm();
    other.join();

    EXPECT_EQ (RealTimeCounter::getAllocations(), 2);
    EXPECT_EQ (RealTimeCounter::getFrees(), 2);
}

TEST (RealTimeCounter, SeesLocksAndWaitsOnTheArmedThreadOnly)
{
    std::mutex plain;
    juce::CriticalSection framework;
    std::mutex held;
    std::atomic<int> stage { 0 };

    std::thread other ([&] {
        {
            const std::lock_guard<std::mutex> l (plain);
        } // not armed: not counted
        held.lock();
        stage = 1;
        while (stage.load() != 2)
            std::this_thread::yield();
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
        held.unlock();
    });

    while (stage.load() != 1)
        std::this_thread::yield();
    RealTimeCounter::arm();
    {
        const std::lock_guard<std::mutex> l (plain);
    }
    {
        const juce::ScopedLock l (framework);
    }
    stage = 2;
    {
        const std::lock_guard<std::mutex> l (held);
    } // waits for the other thread
    RealTimeCounter::disarm();
    other.join();

    EXPECT_EQ (RealTimeCounter::getLocks(), 3);
    EXPECT_EQ (RealTimeCounter::getWaits(), 1);
    EXPECT_EQ (RealTimeCounter::getNumObjects(), 3);
}

TEST (RealTimeSafety, ProcessBlockNeverAllocatesWhileTheMessageThreadChangesEverything)
{
    SynthTest::Rig rig (48000.0, 256);
    for (int k = 1; k <= 4; ++k)
    {
        rig.set (makeParameterId ("OSC1BYPASS", k), 1.0f);
        rig.set (makeParameterId ("OSC1UNISONVOICES", k), 3.0f);
    }
    rig.set ("FILTER1BYPASS", 1.0f);
    rig.prepare();

    std::vector<juce::MemoryBlock> states (1);
    rig.processor().getStateInformation (states.front());

    const auto phrase = [] (juce::MidiBuffer& midi, int block) {
        midi.clear();
        busyPhrase (midi, block, 256);
        return 256;
    };
    const auto record = RealTimeScenario::run (rig.processor(), 256, phrase, states, 1500, 7);

    EXPECT_GE (record.blocks, 200);
    EXPECT_GT (record.loudest, 0.0f); // the phrase did sound
    RealTimeScenario::expectClean (record);
}
