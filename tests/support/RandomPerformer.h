#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <random>
#include <set>
#include <utility>
#include <vector>

// Seeded MIDI as MPE players and their controllers send it over both zones: zone
// changes on either master (zones that take each other's channels, zones switched
// off), pitch-bend ranges (RPN 0) of any value, sustain and sostenuto on masters and
// members, notes on every channel, expression and the channel-mode messages. It keeps
// the keys and pedals held down, so that it can end as a player does rather than with
// a blanket reset: All Notes Off, All Sound Off and the mode messages end a channel's
// keys, so no note-off follows for them, and Reset All Controllers lifts its pedals, so
// no pedal-up does (and leaves its keys down).
class RandomPerformer
{
public:
    explicit RandomPerformer (unsigned seed);

    // The next gesture: one message, or the few that make up an RPN.
    std::vector<juce::MidiMessage> next();

    // A note-off for every key still down and a pedal-up for every pedal still down,
    // each on the channel it went down on, in random order.
    std::vector<juce::MidiMessage> end();

private:
    std::vector<juce::MidiMessage> noteOn();
    std::vector<juce::MidiMessage> noteOff();
    std::vector<juce::MidiMessage> pedal();
    std::vector<juce::MidiMessage> channelMode (int channel, int kind);
    std::vector<juce::MidiMessage> registeredParameter (int channel, int number, int value);

    int below (int n) { return std::uniform_int_distribution<int> (0, n - 1) (random); }
    int channel() { return 1 + below (16); }
    int masterMostly() { return below (4) == 0 ? channel() : (below (2) == 0 ? 1 : 16); }

    std::mt19937 random;
    std::set<std::pair<int, int>> keysDown;   // channel, note
    std::set<std::pair<int, int>> pedalsDown; // channel, controller
};
