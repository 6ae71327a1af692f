#pragma once

// A processor built on a fixture waveform folder, with MIDI scheduled at absolute
// sample positions and the rendered output kept whole.
#include "engine/TavrelSynthAudioProcessor.h"
#include "tests/support/WaveformFixture.h"

#include <memory>
#include <vector>

namespace SynthTest
{
class Rig
{
public:
    // Waves 0 and 1 (one sub-folder, files wave0.wav, wave1.wav...) are a sine and a
    // band-limited saw unless others are given.
    explicit Rig (double sampleRate = 48000.0, int blockSize = 512, std::vector<std::vector<float>> waves = {});
    ~Rig();

    TavrelSynthAudioProcessor& processor() noexcept { return *proc; }
    Synth& synth() noexcept { return proc->getSynth(); }
    juce::RangedAudioParameter& parameter (const juce::String& id);

    // Sets a parameter in its own units.
    void set (const juce::String& id, float value);

    void setMono();
    void prepare();

    void noteOn (int channel, int note, int velocity, int atSample);
    void noteOff (int channel, int note, int atSample, int velocity = 64);
    void add (const juce::MidiMessage& message, int atSample);

    // Renders numSamples more samples (preparing first if needed) and returns them.
    juce::AudioBuffer<float> render (int numSamples);
    const juce::AudioBuffer<float>& output() const noexcept { return rendered; }
    int getPosition() const noexcept { return position; }

    // Samples [from, to) of a channel of everything rendered so far.
    std::vector<float> channel (int ch, int from, int to) const;

    double sampleRate;
    int blockSize;

private:
    std::unique_ptr<WaveformFixture> folder;
    std::unique_ptr<TavrelSynthAudioProcessor> proc;
    juce::MidiMessageSequence pending;
    juce::AudioBuffer<float> rendered;
    int position = 0;
    bool prepared = false;
};

} // namespace SynthTest
