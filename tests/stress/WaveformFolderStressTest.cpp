// Hostile waveform folders: the synthesiser starts, lists what it found, and plays
// every choice without a crash, a hang, or a sample that is not finite.
#include "editor/OscComponent.h"
#include "engine/ParameterIds.h"
#include "engine/Synth.h"
#include "engine/TavrelSynthAudioProcessor.h"
#include "engine/WaveChoiceParameter.h"
#include "support/WaveformFixture.h"
#include "tests/stress/RandomPlay.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
juce::MemoryBlock waveBytes (const std::vector<float>& samples, int bits = 32, int channels = 1)
{
    juce::MemoryBlock bytes;
    {
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (
            new juce::MemoryOutputStream (bytes, false), 48000.0, (unsigned int) channels, bits, {}, 0));
        std::vector<const float*> pointers ((size_t) channels, samples.data());
        if (! samples.empty())
            writer->writeFromFloatArrays (pointers.data(), channels, (int) samples.size());
    }
    return bytes;
}

void addBytes (WaveformFixture& folder, const juce::String& path, const juce::MemoryBlock& bytes)
{
    auto file = folder.getDirectory().getChildFile (path);
    file.getParentDirectory().createDirectory();
    file.replaceWithData (bytes.getData(), bytes.getSize());
}

std::vector<float> sine (int length = 1024)
{
    return WaveformFixture::cycle ([] (double x) { return (float) std::sin (juce::MathConstants<double>::twoPi * x); }, length);
}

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

// Where a chunk starts in a file the framework wrote.
size_t chunkAt (const juce::MemoryBlock& bytes, const char* id)
{
    for (size_t at = 12; at + 8 <= bytes.getSize(); ++at)
        if (std::memcmp (bytes.begin() + at, id, 4) == 0)
            return at;
    return 0;
}

// The same samples, their format claiming another bit depth in the same frame size.
juce::MemoryBlock withBitsPerSample (juce::MemoryBlock bytes, int bits)
{
    const auto bitsField = (juce::int16) bits;
    bytes.copyFrom (&bitsField, (int) chunkAt (bytes, "fmt ") + 8 + 14, 2);
    return bytes;
}

// Builds a processor on another thread, so a folder that makes it hang fails the test.
std::unique_ptr<TavrelSynthAudioProcessor> constructWithin (std::future<std::unique_ptr<TavrelSynthAudioProcessor>>& pending,
                                                            std::chrono::seconds limit)
{
    pending = std::async (std::launch::async, [] { return std::make_unique<TavrelSynthAudioProcessor>(); });
    return pending.wait_for (limit) == std::future_status::ready ? pending.get() : nullptr;
}

// Good and hostile waves side by side; the hostile sub-folder is "Hostile".
void addHostileWaves (WaveformFixture& folder)
{
    folder.addWave ("Good", "Sine.wav", sine());

    const auto good = waveBytes (sine());
    addBytes (folder, "Hostile/Empty.wav", {});
    addBytes (folder, "Hostile/NotAWave.wav", juce::MemoryBlock ("this is plain text, not RIFF", 28));
    addBytes (folder, "Hostile/HeaderOnly.wav", juce::MemoryBlock (good.getData(), 44));
    addBytes (folder, "Hostile/Truncated.wav", juce::MemoryBlock (good.getData(), good.getSize() / 2));
    addBytes (folder, "Hostile/ZeroSamples.wav", waveBytes ({}));
    addBytes (folder, "Hostile/Stereo24.wav", waveBytes (sine (600), 24, 2));

    auto lying = good; // the data chunk claims four gigabytes
    const juce::uint32 huge = 0xfffffff0;
    for (size_t at = 12; at + 8 < lying.getSize(); ++at)
        if (std::memcmp (lying.begin() + at, "data", 4) == 0)
            lying.copyFrom (&huge, (int) at + 4, 4);
    addBytes (folder, "Hostile/LyingLength.wav", lying);

    auto notFinite = sine();
    notFinite[10] = std::numeric_limits<float>::quiet_NaN();
    notFinite[20] = std::numeric_limits<float>::infinity();
    addBytes (folder, "Hostile/NaN.wav", waveBytes (notFinite));

    // Ten million samples, made here and never committed.
    std::vector<float> long16 ((size_t) 10'000'000);
    for (size_t i = 0; i < long16.size(); ++i)
        long16[i] = (float) std::sin ((double) i * 0.01);
    addBytes (folder, "Hostile/TenMillion.wav", waveBytes (long16, 16));
    long16 = {};

    const auto hostile = folder.getDirectory().getChildFile ("Hostile");
    hostile.getChildFile ("Directory.wav").createDirectory();
    hostile.getChildFile ("Unreadable.wav").replaceWithData (good.getData(), good.getSize());
    ASSERT_EQ (symlink ("nowhere.wav", hostile.getChildFile ("Dangling.wav").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (symlink ("Self.wav", hostile.getChildFile ("Self.wav").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (symlink (".", folder.getDirectory().getChildFile ("Loop").getFullPathName().toRawUTF8()), 0);

    // A sampler chunk claiming 64 MiB and 2^31 loops in a file of 2 KB: the framework's
    // reader builds metadata for minutes.
    const auto format = chunkAt (good, "fmt ");
    juce::MemoryOutputStream smpl;
    smpl.write (good.getData(), format + 8 + juce::ByteOrder::littleEndianInt (good.begin() + format + 4));
    smpl.write ("smpl", 4);
    smpl.writeInt (64 << 20);
    for (int i = 0; i < 7; ++i)
        smpl.writeInt (0);
    smpl.writeInt (0x7fffffff);
    while (smpl.getDataSize() < 2048)
        smpl.writeByte (0);
    auto hugeSmpl = smpl.getMemoryBlock();
    const auto riffSize = (juce::uint32) hugeSmpl.getSize() - 8;
    hugeSmpl.copyFrom (&riffSize, 4, 4);
    addBytes (folder, "Hostile/HugeSmpl.wav", hugeSmpl);

    // Sample formats the framework cannot copy.
    addBytes (folder, "Hostile/Bits12.wav", withBitsPerSample (waveBytes (sine(), 16), 12));
    addBytes (folder, "Hostile/Bits20.wav", withBitsPerSample (waveBytes (sine(), 24), 20));
}

TEST (WaveformFolderStress, HostileFilesAreListedOrSkippedAndEveryChoicePlays)
{
    WaveformFixture folder;
    ASSERT_NO_FATAL_FAILURE (addHostileWaves (folder));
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
            EXPECT_GT (loudest, 0.01f) << "the one good wave is silent";
    }
}

// Opening the editor while a hostile wave is chosen, or choosing one, must not freeze
// the window: the panel reads its display through the same reader as the engine.
TEST (WaveformFolderStress, OscillatorPanelOverHostileWavesBuildsAndRepaintsWithinASecond)
{
    WaveformFixture folder;
    ASSERT_NO_FATAL_FAILURE (addHostileWaves (folder));
    TavrelSynthAudioProcessor processor;
    auto* type = dynamic_cast<WaveChoiceParameter*> (processor.apvts.getParameter (ParameterIds::OSC1TYPE));
    ASSERT_NE (type, nullptr);
    const auto choose = [type] (const juce::String& name) { type->setValueNotifyingHost (type->convertTo0to1 ((float) type->choices.indexOf (name))); };
    ASSERT_TRUE (type->choices.contains ("HugeSmpl"));
    choose ("HugeSmpl");

    const auto millisecondsFor = [] (const std::function<void()>& step) {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        step();
        return juce::Time::getMillisecondCounterHiRes() - start;
    };
    std::unique_ptr<OscComponent> panel;
    const auto showAndPaint = [&panel] {
        panel->refresh();
        juce::ignoreUnused (panel->createComponentSnapshot (panel->getLocalBounds()));
    };
    const auto shownIsFlat = [&panel] { return panel->getWaveThumbnail().getBuffer().getMagnitude (0, panel->getWaveThumbnail().getBuffer().getNumSamples()) == 0.0f; };

    EXPECT_LT (millisecondsFor ([&] {
                   panel = std::make_unique<OscComponent> (&processor, processor.apvts, OscillatorParameterIDs::forOscillator (0));
                   panel->setSize (698, 248);
                   showAndPaint();
               }),
               1000.0);
    EXPECT_TRUE (shownIsFlat()) << "a refused file shows an empty display";

    for (int id = 1; id <= type->getCustomIndex() + 1; ++id)
    {
        SCOPED_TRACE (type->choices[id - 1].toStdString());
        EXPECT_LT (millisecondsFor ([&] {
                       panel->getWaveSelector().setSelectedId (id, juce::sendNotificationSync);
                       showAndPaint();
                   }),
                   1000.0);
    }

    for (const auto& [name, flat] : { std::pair<const char*, bool> { "Sine", false }, { "Stereo24", false }, { "TenMillion", false },
                                      { "Bits12", true }, { "Bits20", true }, { "NaN", true }, { "NotAWave", true } })
    {
        choose (name);
        panel->refresh();
        EXPECT_EQ (shownIsFlat(), flat) << name;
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
            addBytes (folder, "Only/Broken.wav", juce::MemoryBlock ("RIFF", 4));
            addBytes (folder, "Only/Readme.txt", juce::MemoryBlock ("hello", 5));
        }

        TavrelSynthAudioProcessor processor;
        processor.prepareToPlay (44100.0, 512);
        EXPECT_EQ (playChoice (processor, 0), playChoice (processor, 0)) << "silence before a table is drawn";

        juce::AudioBuffer<float> drawn (1, 1024);
        const auto wave = sine();
        drawn.copyFrom (0, 0, wave.data(), 1024);
        processor.setCustomWavetable (drawn);
        auto* type = dynamic_cast<WaveChoiceParameter*> (processor.apvts.getParameter (ParameterIds::OSC1TYPE));
        EXPECT_GT (playChoice (processor, type->getCustomIndex()), 0.01f) << "the drawn table is silent";
    }
}

// Opening a named pipe called ".wav" for reading blocks until a writer comes.
TEST (WaveformFolderStress, NamedPipeCalledWavDoesNotHangConstruction)
{
    WaveformFixture folder;
    folder.addWave ("Pipes", "Sine.wav", sine());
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
