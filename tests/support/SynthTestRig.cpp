/*
 * Drives a processor as a test would from a host: constructing it builds a fixture folder of wave
 * files before the processor, add queues MIDI at absolute sample positions, and render hands it
 * out block by block to processBlock, preparing the processor on first use. Every rendered block
 * is appended to one buffer, so channel can read any span of everything played so far.
 */
#include "tests/support/SynthTestRig.h"

#include "tests/support/TestWaves.h"

namespace SynthTest
{
// With no waves given, the fixture holds a sine and the band-limited saw as Test/wave0.wav and
// Test/wave1.wav.
Rig::Rig (double rate, int block, std::vector<std::vector<float>> waves) : sampleRate (rate), blockSize (block)
{
    if (waves.empty())
        waves = { TestWaves::sineCycle(), TestWaves::sawCycle() };

    // The folder and its files exist before the processor is constructed.
    folder = std::make_unique<WaveformFixture>();
    for (size_t w = 0; w < waves.size(); ++w)
        folder->addWave ("Test", "wave" + juce::String ((int) w) + ".wav", waves[w]);
    proc = std::make_unique<TavrelSynthAudioProcessor>();
    rendered.setSize (proc->getTotalNumOutputChannels(), 0);
}

// The processor goes first, while the fixture folder and its environment setting still exist.
Rig::~Rig() { proc.reset(); }

juce::RangedAudioParameter& Rig::parameter (const juce::String& id)
{
    auto* p = proc->apvts.getParameter (id);
    jassert (p != nullptr);
    return *p;
}

void Rig::set (const juce::String& id, float value)
{
    auto& p = parameter (id);
    // convertTo0to1 maps the value from the parameter's own units to the normalised range that
    // setValueNotifyingHost takes.
    p.setValueNotifyingHost (p.convertTo0to1 (value));
}

void Rig::setMono()
{
    auto layout = proc->getBusesLayout();
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
    proc->setBusesLayout (layout);
    // The kept output is reset to the new channel count and no samples, so anything rendered
    // before is dropped; call this before rendering.
    rendered.setSize (proc->getTotalNumOutputChannels(), 0);
}

void Rig::prepare()
{
    // The rate and block size are set on the processor before prepareToPlay.
    proc->setRateAndBufferSizeDetails (sampleRate, blockSize);
    proc->prepareToPlay (sampleRate, blockSize);
    prepared = true;
}

void Rig::add (const juce::MidiMessage& message, int atSample)
{
    pending.addEvent (message, (double) atSample);
    pending.sort();
}

void Rig::noteOn (int ch, int note, int velocity, int atSample)
{
    add (juce::MidiMessage::noteOn (ch, note, (juce::uint8) velocity), atSample);
}

void Rig::noteOff (int ch, int note, int atSample, int velocity)
{
    add (juce::MidiMessage::noteOff (ch, note, (juce::uint8) velocity), atSample);
}

juce::AudioBuffer<float> Rig::render (int numSamples)
{
    if (! prepared)
        prepare();

    const int channels = proc->getTotalNumOutputChannels();
    juce::AudioBuffer<float> out (channels, numSamples);
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;

    for (int done = 0; done < numSamples;)
    {
        const int n = juce::jmin (blockSize, numSamples - done);
        midi.clear();
        while (pending.getNumEvents() > 0)
        {
            const auto& message = pending.getEventPointer (0)->message;
            const int at = (int) message.getTimeStamp();
            // pending is kept sorted by add, so the first event beyond this block ends the search.
            if (at >= position + n)
                break;
            // Offsets are relative to the block: with blocks of 512 at position 1024, an event at
            // 1100 lands at 76; events already past land at 0.
            midi.addEvent (message, juce::jmax (0, at - position));
            pending.deleteEvent (0, false);
        }

        // The last block may be shorter than blockSize; avoiding reallocation keeps the buffer's
        // storage.
        block.setSize (channels, n, false, false, true);
        proc->processBlock (block, midi);
        for (int ch = 0; ch < channels; ++ch)
            out.copyFrom (ch, done, block, ch, 0, n);

        done += n;
        position += n;
    }

    const int previous = rendered.getNumSamples();
    // Grows the kept output and keeps what it holds, then appends the new samples after it.
    rendered.setSize (channels, previous + numSamples, true, false, false);
    for (int ch = 0; ch < channels; ++ch)
        rendered.copyFrom (ch, previous, out, ch, 0, numSamples);
    return out;
}

std::vector<float> Rig::channel (int ch, int from, int to) const
{
    const auto* data = rendered.getReadPointer (ch);
    // from and to are absolute sample positions and must lie within what has been rendered.
    return { data + from, data + to };
}
} // namespace SynthTest
