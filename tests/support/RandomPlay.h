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
