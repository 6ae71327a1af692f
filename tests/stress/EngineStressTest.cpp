// Random play at every rate and block size, with a second thread doing what the
// editor does: every block is checked, and the audio thread neither allocates nor
// takes any lock but the synthesiser framework's own.
#include "engine/parameters/ParameterIds.h"
#include "engine/Synth.h"
#include "engine/SynthVoice.h"
#include "engine/TavrelSynthAudioProcessor.h"
#include "tests/support/BlockCheck.h"
#include "tests/support/RandomPlay.h"
#include "tests/support/RealTimeCounter.h"
#include "tests/support/WaveformFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
constexpr double longestReleaseSeconds = 3.0; // the top of every ENVkRELEASE range

// What one counted stretch of processBlock calls did.
struct AudioThreadRecord
{
    long allocations = 0, frees = 0, locks = 0, waits = 0;
    juce::String foreignLocks, badBlock;

    // Objects that lie outside the synthesiser: the framework's voices and note-state
    // locks are its members, which the message thread holds only to read the list.
    void takeLocksFrom (const Synth& synth)
    {
        locks += RealTimeCounter::getLocks();
        waits += RealTimeCounter::getWaits();
        const auto* begin = reinterpret_cast<const char*> (&synth);
        for (int i = 0; i < RealTimeCounter::getNumObjects(); ++i)
        {
            const auto* object = static_cast<const char*> (RealTimeCounter::getObject (i));
            if (object < begin || object >= begin + sizeof (Synth))
                foreignLocks << juce::String::toHexString ((juce::pointer_sized_int) object) << " ";
        }
    }
};

// One counted processBlock call, then the checks on what it produced.
void processCounted (TavrelSynthAudioProcessor& processor, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi,
                     AudioThreadRecord& record)
{
    RealTimeCounter::arm();
    processor.processBlock (buffer, midi);
    RealTimeCounter::disarm();

    record.allocations += RealTimeCounter::getAllocations();
    record.frees += RealTimeCounter::getFrees();
    record.takeLocksFrom (processor.getSynth());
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

class EngineStress : public ::testing::Test
{
protected:
    EngineStress()
    {
        waves.addSineAndSaw();
        waves.addWave ("More", "Square.wav", [] (double x) { return x < 0.5 ? 1.0f : -1.0f; });
    }

    WaveformFixture waves;
};

TEST_F (EngineStress, EveryRateBlockSizeAndLayoutPlaysCleanlyAndEndsInSilence)
{
    const double rates[] = { 22050, 44100, 48000, 88200, 96000, 192000 };
    const int blockSizes[] = { 1, 7, 32, 64, 250, 512, 1024, 4096, 0 }; // 0: random lengths up to 1024
    constexpr double secondsPerBlockSize = 0.1;

    // Two processors, mono and stereo, each taking every other rate: prepareToPlay
    // comes again mid-stream, for each rate and block size, without releaseResources.
    TavrelSynthAudioProcessor stereo, mono;
    auto monoLayout = mono.getBusesLayout();
    monoLayout.getChannelSet (false, 0) = juce::AudioChannelSet::mono();
    ASSERT_TRUE (mono.setBusesLayout (monoLayout));

    for (size_t r = 0; r < std::size (rates); ++r)
    {
        auto& processor = r % 2 == 0 ? stereo : mono;
        const auto rate = rates[r];
        RandomPlay play (processor, (unsigned) r + 1);
        play.setRandomDepths();
        AudioThreadRecord record;
        juce::MidiBuffer midi;

        for (const int blockSize : blockSizes)
        {
            SCOPED_TRACE ("rate " + std::to_string (rate) + ", block size " + std::to_string (blockSize)
                          + (&processor == &mono ? ", mono" : ", stereo"));
            const int largest = blockSize > 0 ? blockSize : 1024;
            processor.prepareToPlay (rate, largest);
            juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), largest);

            for (int done = 0; done < (int) (rate * secondsPerBlockSize);)
            {
                const int length = blockSize > 0 ? blockSize : 1 + play.below (largest);
                buffer.setSize (buffer.getNumChannels(), length, false, false, true);
                play.fillMidi (midi, length);
                play.automate();
                processCounted (processor, buffer, midi, record);
                done += length;
            }
            expectClean (record);
        }

        // Everything off, then the longest release: every voice free, exact silence.
        SCOPED_TRACE ("release at rate " + std::to_string (rate));
        juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), 1024);
        RandomPlay::releaseEverything (midi);
        processCounted (processor, buffer, midi, record);
        midi.clear();
        for (int done = 0; done < (int) (rate * (longestReleaseSeconds + 0.05));)
        {
            buffer.setSize (buffer.getNumChannels(), 1 + play.below (1024), false, false, true);
            processCounted (processor, buffer, midi, record);
            done += buffer.getNumSamples();
        }
        expectClean (record);
        EXPECT_EQ (processor.getSynth().getLastActiveVoiceIndex(), -1) << "a voice still busy after the longest release";
        processCounted (processor, buffer, midi, record);
        EXPECT_TRUE (BlockCheck::isSilent (buffer, buffer.getNumSamples())) << "output after every voice is free";
    }
}

TEST_F (EngineStress, AudioThreadNeitherAllocatesNorLocksWhileTheEditorThreadChangesEverything)
{
    TavrelSynthAudioProcessor processor;
    constexpr int largest = 512;
    processor.prepareToPlay (48000.0, largest);

    // Saved states to restore from the editor's thread: the defaults and a random patch.
    juce::MemoryBlock defaults, patch;
    processor.getStateInformation (defaults);
    RandomPlay setup (processor, 99);
    for (int i = 0; i < 40; ++i)
        setup.automate();
    processor.getStateInformation (patch);

    std::atomic<bool> done { false };
    AudioThreadRecord record;
    std::atomic<int> blocks { 0 };

    std::thread audio ([&] {
        RandomPlay play (processor, 7);
        juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), largest);
        juce::MidiBuffer midi;
        midi.ensureSize (8192);
        while (! done.load() || blocks.load() < 200)
        {
            buffer.setSize (buffer.getNumChannels(), 1 + play.below (largest), false, false, true);
            play.fillMidi (midi, buffer.getNumSamples());
            processCounted (processor, buffer, midi, record);
            ++blocks;
        }
    });

    RandomPlay editor (processor, 11);
    auto& synth = processor.getSynth();
    auto& matrix = synth.modulationMatrix;
    const auto& targets = matrix.getTargets();
    juce::AudioBuffer<float> drawn (1, 1024), scope;
    const auto start = juce::Time::getMillisecondCounter();
    for (int step = 0; juce::Time::getMillisecondCounter() - start < 2000; ++step)
    {
        for (int i = 0; i < 1024; ++i)
            drawn.setSample (0, i, editor.unit() * 2.0f - 1.0f);
        processor.setCustomWavetable (drawn);

        for (int k = 1; k <= 4; ++k)
            if (auto* type = processor.apvts.getParameter (makeParameterId ("OSC1TYPE", k)))
                type->setValueNotifyingHost (editor.unit());
        editor.automate();

        for (int n = 0; n < 20; ++n)
            matrix.setDepth (targets[(size_t) editor.below ((int) targets.size())], (ModulationSource) editor.below (numModulationSources),
                             editor.unit() * 2.0f - 1.0f);

        if (step % 5 == 0)
        {
            juce::MemoryBlock saved;
            processor.getStateInformation (saved);
            const auto& block = step % 10 == 0 ? patch : (step % 15 == 0 ? defaults : saved);
            processor.setStateInformation (block.getData(), (int) block.getSize());
        }

        // The editor's timers: the output display, the oscillator panels, the drawing pad.
        processor.scopeBuffer.copyLatest (scope);
        const int last = synth.getLastActiveVoiceIndex();
        if (last >= 0)
            for (int k = 0; k < 4; ++k)
                juce::ignoreUnused (synth.synthVoices[(size_t) last]->getModulatedValue (
                    synth.getVoiceContext().oscillatorParameters[(size_t) k]->pan, false));
        juce::ignoreUnused (processor.getWavetable (step % 4));

        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    done = true;
    audio.join();

    EXPECT_GE (blocks.load(), 200);
    expectClean (record);
    RecordProperty ("audioThreadLocks", (int) record.locks);
    RecordProperty ("audioThreadWaits", (int) record.waits);
}
} // namespace

namespace
{
// The framework's synthesiser copies every event of a block into a juce::MidiMessage,
// which allocates for a system exclusive message longer than its inline storage.
TEST_F (EngineStress, SystemExclusiveMessagesDoNotAllocate)
{
    TavrelSynthAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    RandomPlay play (processor, 3);
    play.withSysex = true;
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    AudioThreadRecord record;
    for (int block = 0; block < 2000; ++block)
    {
        play.fillMidi (midi, 256);
        processCounted (processor, buffer, midi, record);
    }
    expectClean (record);
}
} // namespace
