// Random play at every rate and block size, with a second thread doing what the
// editor does (RealTimeScenario's table): every block is checked, and the audio thread
// neither allocates nor takes any lock but the synthesiser framework's own.
#include "engine/Synth.h"
#include "engine/TavrelSynthAudioProcessor.h"
#include "tests/support/BlockCheck.h"
#include "tests/support/RandomPlay.h"
#include "tests/support/RealTimeScenario.h"
#include "tests/support/WaveformFixture.h"

#include <gtest/gtest.h>

namespace
{
constexpr double longestReleaseSeconds = 3.0; // the top of every ENVkRELEASE range

using RealTimeScenario::AudioThreadRecord;
using RealTimeScenario::expectClean;
using RealTimeScenario::processCounted;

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
    std::vector<juce::MemoryBlock> states (2);
    processor.getStateInformation (states[0]);
    RandomPlay setup (processor, 99);
    for (int i = 0; i < 40; ++i)
        setup.automate();
    processor.getStateInformation (states[1]);

    RandomPlay play (processor, 7);
    const auto randomBlock = [&play] (juce::MidiBuffer& midi, int) {
        const int length = 1 + play.below (largest);
        play.fillMidi (midi, length);
        return length;
    };
    const auto record = RealTimeScenario::run (processor, largest, randomBlock, states, 2000, 11);

    EXPECT_GE (record.blocks, 200);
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
