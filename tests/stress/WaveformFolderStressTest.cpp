// Hostile waveform folders: the synthesiser starts, lists what it found, and plays
// every choice without a crash, a hang, or a sample that is not finite.
#include "engine/parameters/ParameterIds.h"
#include "engine/Synth.h"
#include "engine/TavrelSynthAudioProcessor.h"
#include "engine/parameters/WaveChoiceParameter.h"
#include "tests/support/BlockCheck.h"
#include "tests/support/HostileWaves.h"
#include "tests/support/RandomPlay.h"
#include "tests/support/TestWaves.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Plays a chord on oscillator 1 with the given wave choice, returns the loudest sample,
// and fails on any block that is not clean.
float playChoice (TavrelSynthAudioProcessor& processor, int choice)
{
    auto* type = processor.apvts.getParameter (ParameterIds::OSC1TYPE);
    type->setValueNotifyingHost (type->convertTo0to1 ((float) choice));

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    float loudest = 0.0f;
    for (int block = 0; block < 30; ++block)
    {
        midi.clear();
        if (block == 0)
            for (int note : { 48, 60, 67, 79, 96 })
                midi.addEvent (juce::MidiMessage::noteOn (2 + note % 15, note, (juce::uint8) 100), 0);
        if (block == 20)
            RandomPlay::releaseEverything (midi);
        processor.processBlock (buffer, midi);
        EXPECT_EQ (BlockCheck::problemsIn (buffer, buffer.getNumSamples()), "") << "choice " << choice;
        loudest = juce::jmax (loudest, buffer.getMagnitude (0, buffer.getNumSamples()));
    }
    return loudest;
}

// Builds a processor on another thread, so a folder that makes it hang fails the test.
std::unique_ptr<TavrelSynthAudioProcessor> constructWithin (std::future<std::unique_ptr<TavrelSynthAudioProcessor>>& pending,
                                                            std::chrono::seconds limit)
{
    pending = std::async (std::launch::async, [] { return std::make_unique<TavrelSynthAudioProcessor>(); });
    return pending.wait_for (limit) == std::future_status::ready ? pending.get() : nullptr;
}

TEST (WaveformFolderStress, HostileFilesAreListedOrSkippedAndEveryChoicePlays)
{
    WaveformFixture folder;
    ASSERT_NO_FATAL_FAILURE (HostileWaves::addTo (folder));
    const auto hostile = folder.getDirectory().getChildFile ("Hostile");
    chmod (hostile.getChildFile ("Unreadable.wav").getFullPathName().toRawUTF8(), 0); // root reads it all the same

    std::future<std::unique_ptr<TavrelSynthAudioProcessor>> pending;
    auto processor = constructWithin (pending, std::chrono::seconds (60));
    ASSERT_NE (processor, nullptr) << "construction did not finish";
    chmod (hostile.getChildFile ("Unreadable.wav").getFullPathName().toRawUTF8(), 0644);

    const auto* type = dynamic_cast<WaveChoiceParameter*> (processor->apvts.getParameter (ParameterIds::OSC1TYPE));
    ASSERT_NE (type, nullptr);
    const auto sineChoice = type->choices.indexOf ("Sine");
    ASSERT_GE (sineChoice, 0) << type->choices.joinIntoString (", ");
    EXPECT_EQ (type->choices[type->getCustomIndex()], "Custom");
    EXPECT_FALSE (type->choices.contains ("Directory"));

    processor->prepareToPlay (48000.0, 512);
    for (int choice = 0; choice <= type->getCustomIndex(); ++choice)
    {
        SCOPED_TRACE (type->choices[choice].toStdString());
        const auto loudest = playChoice (*processor, choice);
        if (choice == sineChoice)
        {
            EXPECT_GT (loudest, 0.01f) << "the one good wave is silent";
        }
    }
}

TEST (WaveformFolderStress, MissingEmptyOrUselessFoldersStillPlayTheDrawnTable)
{
    for (const juce::String kind : { "missing", "empty", "useless" })
    {
        SCOPED_TRACE (kind.toStdString());
        WaveformFixture folder;
        if (kind == "missing")
            folder.getDirectory().deleteRecursively();
        if (kind == "useless")
        {
            folder.write ("Only/Broken.wav", juce::MemoryBlock ("RIFF", 4));
            folder.write ("Only/Readme.txt", juce::MemoryBlock ("hello", 5));
        }

        TavrelSynthAudioProcessor processor;
        processor.prepareToPlay (44100.0, 512);
        EXPECT_EQ (playChoice (processor, 0), playChoice (processor, 0)) << "silence before a table is drawn";

        processor.setCustomWavetable (TestWaves::drawnTable (TestWaves::sineCycle()));
        auto* type = dynamic_cast<WaveChoiceParameter*> (processor.apvts.getParameter (ParameterIds::OSC1TYPE));
        EXPECT_GT (playChoice (processor, type->getCustomIndex()), 0.01f) << "the drawn table is silent";
    }
}

// Opening a named pipe called ".wav" for reading blocks until a writer comes.
TEST (WaveformFolderStress, NamedPipeCalledWavDoesNotHangConstruction)
{
    WaveformFixture folder;
    folder.addWave ("Pipes", "Sine.wav", TestWaves::sineCycle());
    const auto pipe = folder.getDirectory().getChildFile ("Pipes/Pipe.wav").getFullPathName();
    ASSERT_EQ (mkfifo (pipe.toRawUTF8(), 0644), 0);

    std::future<std::unique_ptr<TavrelSynthAudioProcessor>> pending;
    auto processor = constructWithin (pending, std::chrono::seconds (20));
    EXPECT_NE (processor, nullptr) << "construction hangs on a named pipe";

    if (processor == nullptr)
    {
        // Lets the stuck reader go, so that the construction and the test can end.
        const int writer = open (pipe.toRawUTF8(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            close (writer);
        pending.wait();
    }
}
} // namespace
