/*
 * Tests the processor's outward contract: its name, buses and MIDI flags, the output layouts it
 * takes, and what processBlock does to the audio, the MIDI and the scope snapshot. It also covers
 * buffers with fewer channels than the bus, unusable sample rates and a block before the first
 * prepareToPlay. The fixture tests use a bare processor; the ProcessorInput tests drive one
 * through SynthTest::Rig.
 */
#include "engine/TavrelSynthAudioProcessor.h"
#include "tests/support/SignalMeasures.h"
#include "tests/support/SynthTestRig.h"
#include "tests/support/WaveformFixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
struct Processor : public ::testing::Test
{
    // Declared before the processor, so it is constructed first and destroyed last.
    WaveformFixture fixture;
    TavrelSynthAudioProcessor processor;
};
} // namespace

TEST_F (Processor, DeclaresItsBusesAndMidi)
{
    EXPECT_EQ (processor.getName(), "TavrelSynth");
    EXPECT_EQ (processor.getTotalNumInputChannels(), 0);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_TRUE (processor.producesMidi());
    EXPECT_TRUE (processor.supportsMPE());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    // Index 3 lies beyond the single program, and its name comes back empty.
    EXPECT_EQ (processor.getProgramName (3), "");
}

TEST_F (Processor, AcceptsMonoAndStereoOutputsOnly)
{
    juce::AudioProcessor::BusesLayout layout;
    for (auto set : { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo() })
    {
        layout.outputBuses = { set };
        EXPECT_TRUE (processor.checkBusesLayoutSupported (layout));
    }
    // Only mono and stereo pass; more channels or a disabled output are refused.
    for (auto set : { juce::AudioChannelSet::quadraphonic(), juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::disabled() })
    {
        layout.outputBuses = { set };
        EXPECT_FALSE (processor.checkBusesLayoutSupported (layout));
    }

    layout.outputBuses = { juce::AudioChannelSet::mono() };
    // Mono is then actually taken, leaving one output channel.
    ASSERT_TRUE (processor.setBusesLayout (layout));
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 1);
}

TEST_F (Processor, ClearsTheBlockLeavesMidiAndPublishesTheSnapshot)
{
    juce::AudioBuffer<float> snapshot;
    // Before prepareToPlay nothing is published, and the copy is not resized.
    EXPECT_FALSE (processor.scopeBuffer.copyLatest (snapshot));
    EXPECT_EQ (snapshot.getNumChannels(), 0);

    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> block (2, 256);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (block.getWritePointer (ch), 0.7f, 256);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100), 3);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 9000), 10);
    // A copy to show afterwards that processBlock left every MIDI event's position and content as
    // they were.
    const juce::MidiBuffer original (midi);

    processor.processBlock (block, midi);

    EXPECT_EQ (block.getMagnitude (0, 256), 0.0f) << "no voice sounds yet, so the block is silence";
    ASSERT_EQ (midi.getNumEvents(), original.getNumEvents());
    for (auto a = midi.begin(), b = original.begin(); a != midi.end(); ++a, ++b)
    {
        EXPECT_EQ ((*a).samplePosition, (*b).samplePosition);
        EXPECT_EQ ((*a).getMessage().getDescription(), (*b).getMessage().getDescription());
    }

    ASSERT_TRUE (processor.scopeBuffer.copyLatest (snapshot));
    EXPECT_EQ (snapshot.getNumChannels(), 2);
    // The snapshot has the block's channel count and length.
    EXPECT_EQ (snapshot.getNumSamples(), 256);
}

TEST (ProcessorInput, ABufferWithFewerChannelsThanTheBusIsFilledWithinItsOwn)
{
    SynthTest::Rig rig;
    rig.prepare();
    // One channel and then none; the empty buffer only has to be processed without failing.
    for (const int channels : { 1, 0 })
    {
        juce::AudioBuffer<float> block (channels, 512);
        for (int ch = 0; ch < channels; ++ch)
            juce::FloatVectorOperations::fill (block.getWritePointer (ch), 0.7f, 512);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (2, 69, (juce::uint8) 127), 0);
        rig.processor().processBlock (block, midi);

        // One channel carries the voices' mix, not what the host left in it.
        if (channels == 1)
        {
            // The lower bound shows the voices' output is in the channel. The upper bound, under
            // the 0.7 the host left there, shows that fill was overwritten rather than mixed into.
            EXPECT_GT (block.getMagnitude (0, 512), 0.01f);
            EXPECT_LT (block.getMagnitude (0, 512), 0.08f);
        }
    }
}

TEST (ProcessorInput, AnUnusableSampleRateGivesSilenceUntilAUsableOneArrives)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // NaN, zero, negative, infinite and far-too-high rates.
    for (const double unusable : { nan, 0.0, -48000.0, inf, 1.0e12 })
    {
        SynthTest::Rig rig;
        rig.noteOn (2, 69, 127, 0);
        rig.render (4800);
        ASSERT_GT (SignalMeasures::peak (rig.channel (0, 0, 4800)), 0.05);

        rig.processor().prepareToPlay (unusable, 512);
        rig.noteOn (3, 72, 127, rig.getPosition());
        rig.render (4800);
        // After an unusable rate, a new note gives silence and leaves no voice active.
        EXPECT_EQ (SignalMeasures::peak (rig.channel (0, 4800, 9600)), 0.0) << unusable;
        EXPECT_EQ (rig.synth().getLastActiveVoiceIndex(), -1) << unusable;

        // A usable rate again brings sound back, measured from 2400 samples after the new note.
        rig.prepare();
        rig.noteOn (2, 69, 127, rig.getPosition());
        rig.render (4800);
        EXPECT_GT (SignalMeasures::peak (rig.channel (0, 9600 + 2400, 14400)), 0.05) << unusable;
    }

    // Nor does a block before the first prepareToPlay sound, or fail.
    SynthTest::Rig unprepared;
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (2, 69, (juce::uint8) 127), 0);
    unprepared.processor().processBlock (block, midi);
    // A block before any prepareToPlay stays silent even with a note-on in it.
    EXPECT_EQ (block.getMagnitude (0, 512), 0.0f);
}
