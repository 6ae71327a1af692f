#pragma once

#include "engine/TavrelSynthAudioProcessor.h"

#include <random>

// Seeded random use of a processor as hosts, controllers and users make it: MIDI on
// all 16 channels, automation through the parameter objects, route depths and wave
// choices ("Custom" included, drawn table or not).
class RandomPlay
{
public:
    RandomPlay (TavrelSynthAudioProcessor& processor, unsigned seed);

    // System exclusive messages too, some longer than a MidiMessage holds inline.
    bool withSysex = true;

    // Fills midi with a few events at random positions in [0, numSamples). Allocates:
    // call it before the block, never inside a counted region.
    void fillMidi (juce::MidiBuffer& midi, int numSamples);

    // Moves a few parameters to random values, often to the ends of their ranges.
    void automate();

    // Gives every route a depth, most of them 0 and many at -1 or +1.
    void setRandomDepths();

    // Note-offs for everything: sustain up and "all notes off" on every channel.
    static void releaseEverything (juce::MidiBuffer& midi);

    int below (int n) { return std::uniform_int_distribution<int> (0, juce::jmax (0, n - 1)) (random); }
    float unit() { return std::uniform_real_distribution<float> (0.0f, 1.0f) (random); }

private:
    juce::MidiMessage randomMessage();

    TavrelSynthAudioProcessor& processor;
    std::mt19937 random;
};

// Checks a rendered block the way a listener's ears and a host's meters would.
struct BlockCheck
{
    // A voice reaches at most 0.075 (the first gain stage at full level) times four
    // oscillators at +12 dB (3.98) times 2 (the most a band-limited copy of a drawn
    // table overshoots it), that is 2.4, while the ladder filter saturates its input
    // and, at full resonance, returns at most about 7. Sixteen voices: 16 x 7.1.
    static constexpr float peakBound = 115.0f;

    // Empty when every sample is finite, normal or zero, and within peakBound.
    static juce::String problemsIn (const juce::AudioBuffer<float>& block, int numSamples);
    static bool isSilent (const juce::AudioBuffer<float>& block, int numSamples);
};
