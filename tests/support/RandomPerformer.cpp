#include "tests/support/RandomPerformer.h"

#include <algorithm>

using juce::MidiMessage;

RandomPerformer::RandomPerformer (unsigned seed) : random (seed) {}

// Each draw is a statement of its own (argument order is the compiler's choice), so
// that a seed plays the same in every build.
std::vector<MidiMessage> RandomPerformer::next()
{
    const int kind = below (20);
    if (kind < 4)
        return noteOn();
    if (kind < 8)
        return noteOff();
    if (kind < 12)
        return pedal();

    const int ch = kind < 14 ? (below (2) == 0 ? 1 : 16) : (kind == 17 || kind == 18 ? masterMostly() : channel());
    const int value = below (128);
    switch (kind)
    {
        case 12:
        case 13: return registeredParameter (ch, 6, below (8) == 0 ? value : value % 16);      // zone layout
        case 14: return registeredParameter (ch, 0, below (3) == 0 ? value : 90 + value % 38); // pitch-bend range
        case 15: return { MidiMessage::pitchWheel (ch, below (2) == 0 ? 16383 : value * 128 + below (128)) };
        case 16: return { MidiMessage::channelPressureChange (ch, value) };
        case 17:
        {
            // An NRPN, which no MPE device reads as a zone or a range.
            const int number = below (2) == 0 ? 0 : 6;
            return { MidiMessage::controllerEvent (ch, 99, 0), MidiMessage::controllerEvent (ch, 98, number),
                     MidiMessage::controllerEvent (ch, 6, value) };
        }
        case 18:
            // Resets are rare, as from a player.
            if (below (4) != 0)
                return { MidiMessage::aftertouchChange (ch, 48 + value % 25, below (128)) };
            return channelMode (ch, value % 7);
        default: return { MidiMessage::controllerEvent (ch, 74, value) };
    }
}

std::vector<MidiMessage> RandomPerformer::noteOn()
{
    // Two hands hold at most ten keys.
    if (keysDown.size() >= 10)
        return noteOff();

    // A small range of notes, so that channels and notes meet again.
    const std::pair<int, int> key { channel(), 48 + below (25) };
    keysDown.insert (key);
    return { MidiMessage::noteOn (key.first, key.second, (juce::uint8) (1 + below (127))) };
}

std::vector<MidiMessage> RandomPerformer::noteOff()
{
    if (keysDown.empty())
        return noteOn();

    const auto key = *std::next (keysDown.begin(), below ((int) keysDown.size()));
    keysDown.erase (key);
    // A note-on of velocity 0 is a note-off too.
    if (below (4) == 0)
        return { MidiMessage::noteOn (key.first, key.second, (juce::uint8) 0) };
    return { MidiMessage::noteOff (key.first, key.second, (juce::uint8) below (128)) };
}

std::vector<MidiMessage> RandomPerformer::pedal()
{
    const std::pair<int, int> pedal { masterMostly(), below (3) == 0 ? 66 : 64 };
    const bool down = pedalsDown.count (pedal) == 0;
    if (down)
        pedalsDown.insert (pedal);
    else
        pedalsDown.erase (pedal);
    return { MidiMessage::controllerEvent (pedal.first, pedal.second, down ? 64 + below (64) : below (64)) };
}

// Reset All Controllers, which lifts the channel's pedals and leaves its keys down, or
// a message that ends the channel's keys: All Notes Off, All Sound Off, or a mode
// message (omni off or on, mono or poly on).
std::vector<MidiMessage> RandomPerformer::channelMode (int ch, int kind)
{
    const auto forgetOn = [ch] (std::set<std::pair<int, int>>& held) {
        for (auto it = held.begin(); it != held.end();)
            it = it->first == ch ? held.erase (it) : std::next (it);
    };
    if (kind == 0)
    {
        forgetOn (pedalsDown);
        return { MidiMessage::allControllersOff (ch) };
    }
    static constexpr int endingKeys[] = { 120, 123, 124, 125, 126, 127 };
    forgetOn (keysDown);
    return { MidiMessage::controllerEvent (ch, endingKeys[kind - 1], kind == 5 ? 1 : 0) };
}

// The value's MSB alone, or with an LSB before it (a 14-bit value) or after it.
std::vector<MidiMessage> RandomPerformer::registeredParameter (int ch, int number, int value)
{
    std::vector<MidiMessage> messages { MidiMessage::controllerEvent (ch, 101, number >> 7),
                                        MidiMessage::controllerEvent (ch, 100, number & 127) };
    const auto msb = MidiMessage::controllerEvent (ch, 6, value);
    const auto lsb = MidiMessage::controllerEvent (ch, 38, below (128));
    switch (below (4))
    {
        case 0: messages.insert (messages.end(), { lsb, msb }); break;
        case 1: messages.insert (messages.end(), { msb, lsb }); break;
        default: messages.push_back (msb); break;
    }
    return messages;
}

std::vector<MidiMessage> RandomPerformer::end()
{
    std::vector<MidiMessage> messages;
    for (const auto& [ch, note] : keysDown)
        messages.push_back (MidiMessage::noteOff (ch, note, (juce::uint8) 64));
    for (const auto& [ch, controller] : pedalsDown)
        messages.push_back (MidiMessage::controllerEvent (ch, controller, 0));
    keysDown.clear();
    pedalsDown.clear();
    std::shuffle (messages.begin(), messages.end(), random);
    return messages;
}
