// MIDI as it may arrive: zone changes under held notes, and bytes out of their range.
#include "tests/support/SignalMeasures.h"
#include "tests/support/SynthTestRig.h"

#include <gtest/gtest.h>

using namespace SynthTest;
using namespace SignalMeasures;

namespace
{
constexpr int second = 48000;

struct Timed
{
    int at;
    juce::MidiMessage message;
};

juce::MidiMessage raw (int status, int data1, int data2) { return juce::MidiMessage (status, data1, data2, 0.0); }
juce::MidiMessage raw (int status, int data1) { return juce::MidiMessage (status, data1, 0.0); }
juce::MidiMessage sustain (bool down) { return juce::MidiMessage::controllerEvent (1, 64, down ? 127 : 0); }

// The lower zone's layout messages (RPN 6 on channel 1) with n member channels.
std::vector<Timed> lowerZone (int at, int memberChannels)
{
    std::vector<Timed> events;
    for (const auto metadata : juce::MPEMessages::setLowerZone (memberChannels))
        events.push_back ({ at, metadata.getMessage() });
    return events;
}

std::vector<Timed> operator+ (std::vector<Timed> a, const std::vector<Timed>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

std::unique_ptr<Rig> play (const std::vector<Timed>& events, int length)
{
    auto rig = std::make_unique<Rig>();
    rig->synth().modulationMatrix.setDepth (&rig->parameter ("OSC1PAN"), ModulationSource::mpeTimbre, 0.3f);
    rig->synth().modulationMatrix.setDepth (&rig->parameter ("OSC1PAN"), ModulationSource::mpeLift, -0.3f);
    for (const auto& e : events)
        rig->add (e.message, e.at);
    rig->render (length);
    return rig;
}
} // namespace

TEST (NoteInput, NotesLeftOutsideTheZoneEndAsIfTheirNoteOffsHadCome)
{
    // Each note sounds at soundingAt and is silent from 1.2 s on (release 0.1 s).
    struct Case
    {
        const char* name;
        std::vector<Timed> events;
        int soundingAt;
    };
    const auto on = [] (int at, int channel) {
        return std::vector<Timed> { { at, juce::MidiMessage::noteOn (channel, 69, (juce::uint8) 100) } };
    };
    const auto off = [] (int at, int channel) { return std::vector<Timed> { { at, juce::MidiMessage::noteOff (channel, 69) } }; };
    const auto pedal = [] (int at, bool down) { return std::vector<Timed> { { at, sustain (down) } }; };

    const Case cases[] = {
        { "zone off, then note-off", on (0, 3) + lowerZone (second / 4, 0) + off (second / 2, 3), second / 5 },
        { "zone shrunk below the channel, then note-off", on (0, 9) + lowerZone (second / 4, 4) + off (second / 2, 9), second / 5 },
        { "held by the pedal, zone off, pedal up",
          on (0, 3) + pedal (100, true) + off (second / 8, 3) + lowerZone (second / 4, 0) + pedal (second / 2, false), second / 5 },
        { "pedal down, zone off, note on the master channel",
          pedal (0, true) + lowerZone (100, 0) + on (second / 8, 1) + off (second / 2, 1) + pedal (second * 3 / 4, false), second / 4 },
        { "a channel the zone keeps sounds until its note-off", on (0, 2) + lowerZone (second / 4, 4) + off (second, 2), second * 9 / 10 },
    };

    for (const auto& c : cases)
    {
        const auto rig = play (c.events, 2 * second);
        EXPECT_GT (peak (rig->channel (0, c.soundingAt, c.soundingAt + 480)), 0.01) << c.name;
        EXPECT_EQ (peak (rig->channel (0, second * 6 / 5, 2 * second)), 0.0) << c.name;
        EXPECT_EQ (rig->synth().getLastActiveVoiceIndex(), -1) << c.name;
    }
}

TEST (NoteInput, DataBytesAboveTheirRangeActAsTheLargestValue)
{
    // The same phrase with a byte above 127 and with 127 in its place sounds the same.
    struct Case
    {
        const char* name;
        std::vector<juce::MidiMessage> outOfRange, inRange;
    };
    const auto on = raw (0x92, 69, 100);
    const Case cases[] = {
        { "note-on velocity", { raw (0x92, 69, 0xff) }, { raw (0x92, 69, 127) } },
        { "note number", { raw (0x92, 0xc5, 100) }, { raw (0x92, 127, 100) } },
        { "channel pressure", { on, raw (0xd2, 0xff) }, { on, raw (0xd2, 127) } },
        { "poly aftertouch on the master channel",
          { raw (0x91, 69, 100), raw (0xa1, 69, 0x90) },
          { raw (0x91, 69, 100), raw (0xa1, 69, 127) } },
        { "member pitch bend", { on, raw (0xe2, 0xff, 0xff) }, { on, raw (0xe2, 127, 127) } },
        { "master pitch bend", { on, raw (0xe1, 0x80, 0xc0) }, { on, raw (0xe1, 127, 127) } },
        { "timbre", { on, raw (0xb2, 74, 0xff) }, { on, raw (0xb2, 74, 127) } },
        { "fourteen-bit pressure", { on, raw (0xb2, 102, 0xff), raw (0xb2, 70, 0x99) }, { on, raw (0xb2, 102, 127), raw (0xb2, 70, 127) } },
        { "note-off velocity", { on, raw (0x82, 69, 0xff) }, { on, raw (0x82, 69, 127) } },
    };

    const auto timed = [] (const std::vector<juce::MidiMessage>& messages) {
        std::vector<Timed> events;
        for (size_t i = 0; i < messages.size(); ++i)
            events.push_back ({ (int) i * second / 10, messages[i] });
        return events;
    };

    for (const auto& c : cases)
    {
        const auto got = play (timed (c.outOfRange), second / 2);
        const auto expected = play (timed (c.inRange), second / 2);
        EXPECT_GT (peak (expected->channel (0, 0, second / 2)), 0.01) << c.name;
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (got->channel (ch, 0, second / 2), expected->channel (ch, 0, second / 2)) << c.name << ", channel " << ch;
    }
}

TEST (NoteInput, ACutShortChannelMessageIsIgnored)
{
    // A note-on without its velocity byte, which a MidiMessage cannot even hold.
    Rig rig;
    rig.prepare();
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    const juce::uint8 noteOnWithoutVelocity[] = { 0x92, 69 };
    midi.addEvent (noteOnWithoutVelocity, 2, 10);
    ASSERT_EQ (midi.getNumEvents(), 1);
    rig.processor().processBlock (block, midi);
    EXPECT_EQ (rig.synth().getLastActiveVoiceIndex(), -1);
    EXPECT_EQ (block.getMagnitude (0, 512), 0.0f);
}
