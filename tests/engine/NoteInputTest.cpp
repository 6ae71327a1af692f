// MIDI as it may arrive: zone changes under held notes and pedals, pitch-bend ranges
// beyond MPE's, bytes out of their range, and random play over both zones.
#include "engine/parameters/ParameterIds.h"
#include "tests/support/RandomPerformer.h"
#include "tests/support/SignalMeasures.h"
#include "tests/support/SynthTestRig.h"

#include <gtest/gtest.h>

using namespace SynthTest;
using namespace SignalMeasures;

namespace
{
// One second in samples. The frequency measures below also assume a rate of 48000.
constexpr int second = 48000;

// A MIDI message together with the sample position at which play adds it to the rig.
struct Timed
{
    int at;
    juce::MidiMessage message;
};

// Builds messages straight from status and data values, so the tests can pass data bytes above
// 127.
juce::MidiMessage raw (int status, int data1, int data2) { return juce::MidiMessage (status, data1, data2, 0.0); }
juce::MidiMessage raw (int status, int data1) { return juce::MidiMessage (status, data1, 0.0); }

// Flattens a MidiBuffer into events that all sit at one sample position, discarding the buffer's
// own positions.
std::vector<Timed> timed (int at, const juce::MidiBuffer& messages)
{
    std::vector<Timed> events;
    for (const auto metadata : messages)
        events.push_back ({ at, metadata.getMessage() });
    return events;
}

// A zone's layout messages (RPN 6 on its master channel) with n member channels.
std::vector<Timed> lowerZone (int at, int memberChannels) { return timed (at, juce::MPEMessages::setLowerZone (memberChannels)); }
std::vector<Timed> upperZone (int at, int memberChannels) { return timed (at, juce::MPEMessages::setUpperZone (memberChannels)); }

// Joins two event lists, keeping their order. play adds the events in exactly this order.
std::vector<Timed> operator+ (std::vector<Timed> a, const std::vector<Timed>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

// Every run gets a fresh rig in which MPE timbre and lift drive OSC1PAN with opposite depths, so
// those dimensions change the output. It then adds every event and renders length samples. The rig
// is returned so the caller can read the rendered channels.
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

TEST (NoteInput, NotesOnTheChannelsAZoneChangeMovesEndAsIfTheirNoteOffsHadCome)
{
    // Each note sounds at soundingAt and is silent from silentFrom on (release 0.1 s).
    // The processor starts with one lower zone of 15 member channels; an upper zone of
    // 5 takes channels 11 to 15 from it.
    struct Case
    {
        const char* name;
        std::vector<Timed> events;
        // silentFrom defaults to 1.2 s (57600 samples), which is past the last event of most cases
        // plus the 0.1 s release.
        int soundingAt, silentFrom = second * 6 / 5;
    };
    const auto on = [] (int at, int channel) {
        return std::vector<Timed> { { at, juce::MidiMessage::noteOn (channel, 69, (juce::uint8) 100) } };
    };
    const auto off = [] (int at, int channel) { return std::vector<Timed> { { at, juce::MidiMessage::noteOff (channel, 69) } }; };
    // The controller defaults to 64, the sustain pedal. Channel 1 is the lower master here and
    // channel 16 the upper master.
    const auto pedal = [] (int at, int channel, bool down, int controller = 64) {
        return std::vector<Timed> { { at, juce::MidiMessage::controllerEvent (channel, controller, down ? 127 : 0) } };
    };
    constexpr int sostenuto = 66;

    const Case cases[] = {
        { "zone off, then note-off", on (0, 3) + lowerZone (second / 4, 0) + off (second / 2, 3), second / 5 },
        { "zone shrunk below the channel, then note-off", on (0, 9) + lowerZone (second / 4, 4) + off (second / 2, 9), second / 5 },
        { "held by the pedal, zone off, pedal up",
          on (0, 3) + pedal (100, 1, true) + off (second / 8, 3) + lowerZone (second / 4, 0) + pedal (second / 2, 1, false), second / 5 },
        { "pedal down, zone off, note on the master channel",
          pedal (0, 1, true) + lowerZone (100, 0) + on (second / 8, 1) + off (second / 2, 1) + pedal (second * 3 / 4, 1, false),
          second / 4 },
        { "a channel the zone keeps sounds until its note-off", on (0, 2) + lowerZone (second / 4, 4) + off (second, 2), second * 9 / 10 },
        { "a key held on a channel an upper zone takes ends at the zone change",
          on (0, 12) + upperZone (second / 4, 5) + off (second * 3 / 2, 12), second / 5, second / 2 },
        { "lower pedal down, an upper zone takes the channel, note on and off, pedal up",
          pedal (0, 1, true) + upperZone (100, 5) + on (second / 8, 12) + off (second / 4, 12) + pedal (second / 2, 1, false), second / 5 },
        { "note down, lower pedal down, an upper zone takes the channel, note-off, pedal up",
          on (0, 12) + pedal (100, 1, true) + upperZone (second / 4, 5) + off (second / 2, 12) + pedal (second * 3 / 4, 1, false),
          second / 5 },
        { "note down, lower sostenuto down, an upper zone takes the channel, note-off, sostenuto up",
          on (0, 12) + pedal (100, 1, true, sostenuto) + upperZone (second / 4, 5) + off (second / 2, 12)
              + pedal (second * 3 / 4, 1, false, sostenuto),
          second / 5 },
        { "the upper pedal holds a note, the lower zone takes the channel back, pedal up",
          upperZone (0, 5) + pedal (100, 16, true) + on (second / 8, 12) + off (second / 4, 12) + lowerZone (second / 2, 15)
              + pedal (second * 3 / 4, 16, false),
          second * 2 / 5 },
        { "the lower pedal keeps holding a channel the upper zone leaves alone",
          pedal (0, 1, true) + on (100, 3) + off (second / 8, 3) + upperZone (second / 4, 5) + pedal (second, 1, false), second * 9 / 10 },
    };

    for (const auto& c : cases)
    {
        // Renders 2 s so that every case's silentFrom falls inside the output.
        const auto rig = play (c.events, 2 * second);
        // The note must be audible over the 480 samples (10 ms) that start at soundingAt.
        EXPECT_GT (peak (rig->channel (0, c.soundingAt, c.soundingAt + 480)), 0.01) << c.name;
        // Exact silence is required, so no release tail, however small, may remain after
        // silentFrom.
        EXPECT_EQ (peak (rig->channel (0, c.silentFrom, 2 * second)), 0.0) << c.name;
        // A value of -1 means no voice is left active.
        EXPECT_EQ (rig->synth().getLastActiveVoiceIndex(), -1) << c.name;
    }
}

TEST (NoteInput, PitchBendRangesComeFromRPN0AloneAndStopAtNinetySixSemitones)
{
    // Note 24, bent fully up by the channel that takes the range: it sounds at 24 + the
    // range. Then a second RPN 0 sets the default again, which must not trip on the
    // range before it.
    struct Channels
    {
        const char* name;
        std::vector<Timed> zone;
        // note, range and bend are channels: the one that plays note 24, the one that receives the
        // RPN messages, and the one whose wheel goes fully up. defaultRange is the range that
        // channel has before the test.
        int note, range, bend, defaultRange;
    };
    const Channels channels[] = {
        { "lower member", {}, 2, 2, 2, 48 },
        { "lower master", {}, 2, 1, 1, 2 },
        { "upper member, the range sent on another member", upperZone (0, 5), 15, 12, 15, 48 },
        { "upper master", upperZone (0, 5), 15, 16, 16, 2 },
    };

    // Controller messages after the channel's parameter number, and the range they make.
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, int>> controllers;
        int expectedRange; // -1: the default stays
    };
    // Controller 6 is data entry MSB and 38 its LSB.
    constexpr int msb = 6, lsb = 38;
    const auto rpn0 = [] (std::initializer_list<std::pair<int, int>> dataEntry) {
        // Controllers 101 and 100 at 0 select RPN 0 before the data-entry values follow.
        std::vector<std::pair<int, int>> controllers { { 101, 0 }, { 100, 0 } };
        controllers.insert (controllers.end(), dataEntry);
        return controllers;
    };
    const Case cases[] = {
        { "0", rpn0 ({ { msb, 0 } }), 0 },
        { "1", rpn0 ({ { msb, 1 } }), 1 },
        { "48", rpn0 ({ { msb, 48 } }), 48 },
        { "96", rpn0 ({ { msb, 96 } }), 96 },
        { "97", rpn0 ({ { msb, 97 } }), 96 },
        { "127", rpn0 ({ { msb, 127 } }), 96 },
        { "127, LSB after MSB", rpn0 ({ { msb, 127 }, { lsb, 0 } }), 96 },
        { "40, LSB after MSB", rpn0 ({ { msb, 40 }, { lsb, 127 } }), 40 },
        { "LSB before MSB: 1 semitone, the cents dropped", rpn0 ({ { lsb, 5 }, { msb, 1 } }), 1 },
        { "12 with its LSB first", rpn0 ({ { lsb, 0 }, { msb, 12 } }), 12 },
        { "a second MSB after an LSB", rpn0 ({ { lsb, 0 }, { msb, 12 }, { msb, 24 } }), 24 },
        { "NRPN 0, which is no range", { { 99, 0 }, { 98, 0 }, { msb, 12 } }, -1 },
    };

    const auto message = [] (int channel, const std::pair<int, int>& controller) {
        return juce::MidiMessage::controllerEvent (channel, controller.first, controller.second);
    };

    for (const auto& ch : channels)
        for (const auto& c : cases)
        {
            auto events = ch.zone;
            for (const auto& controller : c.controllers)
                events.push_back ({ 10, message (ch.range, controller) });
            events.push_back ({ 20, juce::MidiMessage::noteOn (ch.note, 24, (juce::uint8) 100) });
            events.push_back ({ 30, juce::MidiMessage::pitchWheel (ch.bend, 16383) });
            // The default range is sent again at 0.5 s, where the measured window ends. Rendering
            // goes on to 0.6 s, so handling this RPN after the earlier one still runs.
            for (const auto& controller : rpn0 ({ { msb, ch.defaultRange } }))
                events.push_back ({ second / 2, message (ch.range, controller) });

            const auto rig = play (events, second * 3 / 5);
            // The pitch is measured from 0.1 s to 0.5 s, clear of the note's onset and of the
            // range reset.
            const double hz = zeroCrossingFrequency (rig->channel (0, second / 10, second / 2), 48000.0);
            const int range = c.expectedRange < 0 ? ch.defaultRange : c.expectedRange;
            // Must be within 1 cent of note 24 plus the range. For example, range 12 means note
            // 36.
            EXPECT_NEAR (cents (hz, noteFrequency (24 + range)), 0.0, 1.0) << ch.name << ", " << c.name << ": " << hz << " Hz";
        }
}

TEST (NoteInput, AnyPlayOverBothZonesEndsSilentOnceEveryKeyAndPedalIsUp)
{
    // Random play, then the note-offs and pedal-ups a player would give: within the
    // longest release of the four envelopes every voice is free and the output silent.
    for (unsigned seed = 1; seed <= 128; ++seed)
    {
        Rig rig;
        RandomPerformer player (seed);
        juce::Random gaps ((juce::int64) seed);
        int at = 0;
        // Each seed plays 20, 50, 80 or 110 gestures (seed % 4 picks which). After each gesture
        // the position moves on by 0 to 1199 samples.
        for (int gesture = 0; gesture < 20 + (int) (seed % 4) * 30; ++gesture, at += gaps.nextInt (1200))
            for (const auto& message : player.next())
                rig.add (message, at);
        // The closing note-offs and pedal-ups all go in at the last gesture's position.
        for (const auto& message : player.end())
            rig.add (message, at);

        float longestRelease = 0.0f;
        for (int k = 1; k <= 4; ++k)
        {
            auto& release = rig.parameter (makeParameterId ("ENV1RELEASE", k));
            // Each envelope's release is read as a real value from its normalized state. It is
            // used in seconds, multiplied by the sample rate below.
            longestRelease = juce::jmax (longestRelease, release.convertFrom0to1 (release.getValue()));
        }
        // The silence window starts one longest release after the final messages, plus 128 samples
        // of margin.
        const int silentFrom = at + (int) (longestRelease * second) + 2 * 64;
        rig.render (silentFrom + second / 10);

        // The output must have sounded during play, so the silence check cannot pass just because
        // nothing ever played.
        EXPECT_GT (peak (rig.channel (0, 0, at)), 0.01) << "seed " << seed;
        // Both output channels must be exactly zero for the 0.1 s after silentFrom.
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (peak (rig.channel (ch, silentFrom, silentFrom + second / 10)), 0.0) << "seed " << seed << ", channel " << ch;
        EXPECT_EQ (rig.synth().getLastActiveVoiceIndex(), -1) << "seed " << seed;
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
    // Each in-range phrase is its out-of-range twin with every byte above 127 replaced by 127.
    // Everything else is the same.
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

    // This lambda shadows the namespace helper and spaces the messages 0.1 s (4800 samples) apart.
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
        // The in-range phrase must sound, so identical silence cannot satisfy the comparison.
        EXPECT_GT (peak (expected->channel (0, 0, second / 2)), 0.01) << c.name;
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (got->channel (ch, 0, second / 2), expected->channel (ch, 0, second / 2)) << c.name << ", channel " << ch;
    }
}

TEST (NoteInput, ACutShortChannelMessageIsIgnored)
{
    // A note-on without its velocity byte, which a MidiMessage cannot even hold.
    Rig rig;
    // prepare is called here because processBlock is driven by hand instead of through render.
    rig.prepare();
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    const juce::uint8 noteOnWithoutVelocity[] = { 0x92, 69 };
    // Two raw bytes go straight into the MidiBuffer, and the ASSERT confirms that the buffer kept
    // the event, so the processor really receives the short message.
    midi.addEvent (noteOnWithoutVelocity, 2, 10);
    ASSERT_EQ (midi.getNumEvents(), 1);
    rig.processor().processBlock (block, midi);
    // No voice may start, and the block must come out exactly silent.
    EXPECT_EQ (rig.synth().getLastActiveVoiceIndex(), -1);
    EXPECT_EQ (block.getMagnitude (0, 512), 0.0f);
}

TEST (NoteInput, AChannelsWheelResetsAndModeMessagesSoundAsMidiSays)
{
    // Each case is heard from 0.4 s to 0.6 s: the note it sounds there, or silence. The
    // processor's lower zone has a master range of 2 and a per-note range of 48.
    struct Case
    {
        const char* name;
        std::vector<Timed> events;
        int note; // -1: silent
    };
    const auto at = [] (double seconds, const juce::MidiMessage& message) {
        // Converts a time in seconds to a sample position.
        return std::vector<Timed> { { (int) (seconds * second), message } };
    };
    const auto on = [&] (double seconds, int channel, int note) {
        return at (seconds, juce::MidiMessage::noteOn (channel, note, (juce::uint8) 100));
    };
    const auto off = [&] (double seconds, int channel, int note) { return at (seconds, juce::MidiMessage::noteOff (channel, note)); };
    const auto cc = [&] (double seconds, int channel, int controller, int value) {
        return at (seconds, juce::MidiMessage::controllerEvent (channel, controller, value));
    };
    const auto bend = [&] (double seconds, int channel, int value) { return at (seconds, juce::MidiMessage::pitchWheel (channel, value)); };
    // quarterUp (12288) covers half of the wheel's upward travel. With the member range of 48 that
    // is about 24 semitones, and with a master range of 2 it is about 1.
    constexpr int fullUp = 16383, quarterUp = 8192 + 4096;

    const Case cases[] = {
        { "a wheel held up on the master bends a key struck again",
          bend (0, 1, fullUp) + on (0, 1, 57) + off (0.1, 1, 57) + on (0.2, 1, 57), 59 },
        { "and a note on a member after it", bend (0, 1, fullUp) + on (0, 1, 57) + off (0.1, 1, 57) + on (0.2, 2, 57), 59 },
        { "Reset All Controllers on the master centres the bend and keeps the key down",
          on (0, 2, 57) + bend (0.05, 1, fullUp) + bend (0.05, 2, quarterUp) + cc (0.2, 1, 121, 0), 57 },
        { "All Notes Off on a member rests its bend for the next note",
          on (0, 2, 45) + bend (0.05, 2, fullUp) + cc (0.1, 2, 123, 0) + on (0.2, 2, 45), 45 },
        { "an NRPN's numbers never select the pitch-bend range",
          cc (0, 2, 99, 0) + cc (0, 2, 98, 0) + cc (0, 2, 101, 0) + cc (0, 2, 6, 12) + on (0.1, 2, 45) + bend (0.1, 2, quarterUp), 69 },
        { "mode message CC124 on a member ends its notes", on (0, 2, 57) + cc (0.1, 2, 124, 0), -1 },
        { "mode message CC127 on the master ends its zone's notes", on (0, 3, 57) + cc (0.1, 1, 127, 0), -1 },
    };

    for (const auto& c : cases)
    {
        const auto rig = play (c.events, second * 3 / 5);
        const auto heard = rig->channel (0, second * 2 / 5, second * 3 / 5);
        // Cases that expect silence require an exactly zero peak and skip the pitch measure.
        if (c.note < 0)
        {
            EXPECT_EQ (peak (heard), 0.0) << c.name;
            continue;
        }
        const double hz = zeroCrossingFrequency (heard, 48000.0);
        // Must be within 5 cents of the expected note over the 0.4 s to 0.6 s window.
        EXPECT_NEAR (cents (hz, noteFrequency (c.note)), 0.0, 5.0) << c.name << ": " << hz << " Hz";
    }
}
