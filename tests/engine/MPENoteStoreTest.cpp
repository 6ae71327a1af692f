#include "engine/MPENoteStore.h"

#include <gtest/gtest.h>

namespace
{
// Writes every callback with the whole note, so two instruments can be compared.
struct Recorder : juce::MPEInstrument::Listener
{
    juce::StringArray events;

    void record (const char* what, const juce::MPENote& n)
    {
        events.add (juce::String (what) + " id" + juce::String (n.noteID) + " ch" + juce::String (n.midiChannel) + " n"
                    + juce::String (n.initialNote) + " v" + juce::String (n.noteOnVelocity.as14BitInt()) + " pb"
                    + juce::String (n.pitchbend.as14BitInt()) + " pr" + juce::String (n.pressure.as14BitInt()) + " tb"
                    + juce::String (n.timbre.as14BitInt()) + " it" + juce::String (n.initialTimbre.as14BitInt()) + " off"
                    + juce::String (n.noteOffVelocity.as14BitInt()) + " total" + juce::String (n.totalPitchbendInSemitones, 4) + " key"
                    + juce::String ((int) n.keyState));
    }

    void noteAdded (juce::MPENote n) override { record ("added", n); }
    void notePressureChanged (juce::MPENote n) override { record ("pressure", n); }
    void notePitchbendChanged (juce::MPENote n) override { record ("bend", n); }
    void noteTimbreChanged (juce::MPENote n) override { record ("timbre", n); }
    void noteKeyStateChanged (juce::MPENote n) override { record ("key", n); }
    void noteReleased (juce::MPENote n) override { record ("released", n); }
};

using juce::MidiMessage;

using Messages = std::vector<MidiMessage>;

Messages messagesOf (const juce::MidiBuffer& buffer)
{
    Messages messages;
    for (const auto metadata : buffer)
        messages.push_back (metadata.getMessage());
    return messages;
}

Messages operator+ (Messages a, const Messages& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

struct Scenario
{
    const char* name;
    juce::MPEInstrument::TrackingMode mode;
    Messages messages;
};

std::vector<Scenario> scenarios()
{
    const auto cc = [] (int ch, int number, int value) { return MidiMessage::controllerEvent (ch, number, value); };
    const auto on = [] (int ch, int note, int vel) { return MidiMessage::noteOn (ch, note, (juce::uint8) vel); };
    const auto off = [] (int ch, int note) { return MidiMessage::noteOff (ch, note, (juce::uint8) 30); };
    const auto last = juce::MPEInstrument::lastNotePlayedOnChannel;

    return {
        { "notes, bends and pressure on member and master channels",
          last,
          { on (2, 60, 100), on (2, 64, 90), MidiMessage::pitchWheel (2, 12000), MidiMessage::pitchWheel (1, 3000),
            MidiMessage::channelPressureChange (2, 70), cc (2, 74, 20), off (2, 64), MidiMessage::pitchWheel (2, 9000), on (3, 60, 1),
            MidiMessage::noteOn (3, 60, (juce::uint8) 0), off (2, 60), off (2, 60) } },
        { "values received before a note start it, and reset once the channel is silent",
          last,
          { MidiMessage::pitchWheel (4, 15000), MidiMessage::channelPressureChange (4, 90), cc (4, 74, 100), on (4, 50, 80), off (4, 50),
            on (4, 51, 80), off (4, 51) } },
        { "fourteen-bit pressure and timbre",
          last,
          { on (5, 70, 64), cc (5, 102, 33), cc (5, 70, 90), cc (5, 106, 7), cc (5, 74, 11), off (5, 70) } },
        { "sustain and sostenuto on the master channel",
          last,
          { on (2, 60, 100), cc (1, 64, 127), off (2, 60), on (3, 62, 100), off (3, 62), cc (1, 64, 0), on (4, 65, 100), cc (1, 66, 127),
            off (4, 65), on (5, 67, 100), cc (1, 66, 0), off (5, 67) } },
        { "retriggered note, poly aftertouch on the master channel and all notes off",
          last,
          { on (2, 60, 100), on (2, 60, 50), on (6, 72, 100), MidiMessage::aftertouchChange (1, 72, 99), MidiMessage::allNotesOff (1),
            on (7, 40, 100), MidiMessage::allControllersOff (1) } },
        { "lowest and highest note tracking",
          juce::MPEInstrument::lowestNoteOnChannel,
          { on (2, 64, 100), on (2, 60, 100), on (2, 67, 100), MidiMessage::pitchWheel (2, 0), off (2, 60),
            MidiMessage::pitchWheel (2, 16383), off (2, 64), off (2, 67) } },
        { "all notes on a channel",
          juce::MPEInstrument::allNotesOnChannel,
          { on (2, 64, 100), on (2, 60, 100), MidiMessage::pitchWheel (2, 100), off (2, 60), off (2, 64) } },
        { "zone changed by MPE configuration messages",
          last,
          { on (2, 60, 100), cc (1, 101, 0), cc (1, 100, 6), cc (1, 6, 3), on (8, 60, 100), on (3, 61, 100),
            MidiMessage::pitchWheel (1, 16383) } },

        // An upper zone of 4 members (channels 12 to 15) leaves the lower zone channels 2 to 11.
        { "notes, bends, pedals and resets in an upper zone beside the lower one", last,
          messagesOf (juce::MPEMessages::setUpperZone (4))
              + Messages { on (15, 60, 100),
                           on (13, 64, 90),
                           on (2, 50, 80),
                           MidiMessage::pitchWheel (16, 12000),
                           MidiMessage::pitchWheel (15, 3000),
                           MidiMessage::channelPressureChange (13, 70),
                           cc (15, 74, 9),
                           cc (16, 64, 127),
                           off (15, 60),
                           on (12, 67, 100),
                           off (12, 67),
                           cc (1, 64, 127),
                           off (13, 64),
                           cc (16, 64, 0),
                           off (2, 50),
                           cc (1, 64, 0),
                           on (14, 62, 100),
                           cc (16, 66, 127),
                           off (14, 62),
                           MidiMessage::aftertouchChange (16, 62, 90),
                           cc (16, 66, 0),
                           on (12, 40, 100),
                           MidiMessage::allNotesOff (16),
                           on (11, 41, 100),
                           MidiMessage::allControllersOff (1) } },
        { "pitch-bend ranges within MPE's 96 semitones on the masters and members of both zones", last,
          messagesOf (juce::MPEMessages::setUpperZone (6, 96, 0)) + messagesOf (juce::MPEMessages::setLowerZonePerNotePitchbendRange (12))
              + messagesOf (juce::MPEMessages::setLowerZoneMasterPitchbendRange (96))
              + Messages { on (2, 60, 100), on (14, 61, 100), MidiMessage::pitchWheel (2, 0), MidiMessage::pitchWheel (14, 16383),
                           MidiMessage::pitchWheel (1, 10000), MidiMessage::pitchWheel (16, 1000) } },
        { "zone changes that move no channel with a note or a pedal hold", last,
          Messages { on (2, 60, 100), on (3, 62, 100), cc (1, 64, 127), off (3, 62) } + messagesOf (juce::MPEMessages::setUpperZone (5))
              + messagesOf (juce::MPEMessages::setLowerZone (9)) + Messages { on (4, 64, 100), off (2, 60) }
              + messagesOf (juce::MPEMessages::setUpperZone (3)) + messagesOf (juce::MPEMessages::clearUpperZone())
              + Messages { cc (1, 64, 0), off (4, 64) } },
    };
}

juce::MPEZoneLayout zoneLayout()
{
    juce::MPEZoneLayout layout;
    layout.setLowerZone (14, 48, 2);
    return layout;
}
} // namespace

// The scenarios keep to where the framework's instrument is sound. The store is meant
// to differ from it where the note input tests and the table below measure instead:
// - a zone change ends the notes on every channel it moves into no zone or into the
//   other zone and takes those channels' pedal holds away; the framework keeps them, and
//   its note-offs and its pedal-ups on the old master then no longer reach them;
// - a pitch-bend range (RPN 0) above 96 semitones is taken as 96; the framework keeps
//   it and asserts at the next one;
// - NRPNs 0 and 6 are no pitch-bend range and no zone layout;
// - an RPN's number is its data entry MSB: an LSB sent before it (a range's cents) is
//   not read as the upper bits of a fourteen-bit number;
// - sustain and sostenuto are two pedals: lifting one frees only what the other does not
//   hold, where the framework's one held state frees both; sostenuto holds only the keys
//   down as it goes down, not those struck while more of its data comes, and holds a key
//   struck again;
// - All Notes Off and All Sound Off end a member channel's notes, and All Sound Off a
//   zone's on its master; the framework ignores them there. Reset All Controllers on a
//   master also lifts the zone's pedals, which the framework leaves down.
TEST (MPENoteStore, CallsBackExactlyAsTheFrameworksInstrument)
{
    for (const auto& scenario : scenarios())
    {
        Recorder expected, actual;
        juce::MPEInstrument framework (zoneLayout());
        framework.addListener (&expected);
        framework.setPitchbendTrackingMode (scenario.mode);
        framework.setPressureTrackingMode (scenario.mode);
        framework.setTimbreTrackingMode (scenario.mode);

        MPENoteStore store (actual);
        store.setZoneLayout (zoneLayout());
        store.setPitchbendTrackingMode (scenario.mode);
        store.setPressureTrackingMode (scenario.mode);
        store.setTimbreTrackingMode (scenario.mode);

        for (const auto& message : scenario.messages)
        {
            framework.processNextMidiEvent (message);
            store.processNextMidiEvent (message);
            ASSERT_EQ (store.getNumPlayingNotes(), framework.getNumPlayingNotes()) << scenario.name;
        }

        framework.releaseAllNotes();
        store.releaseAllNotes();
        EXPECT_EQ (actual.events.joinIntoString ("\n"), expected.events.joinIntoString ("\n")) << scenario.name;
        EXPECT_GT (expected.events.size(), 0) << scenario.name;
    }
}

TEST (MPENoteStore, HoldsEveryPossibleNoteAtOnce)
{
    Recorder recorder;
    MPENoteStore store (recorder);
    juce::MPEZoneLayout layout;
    layout.setLowerZone (15);
    store.setZoneLayout (layout);

    for (int ch = 1; ch <= 16; ++ch)
        for (int note = 0; note < 128; ++note)
            store.processNextMidiEvent (MidiMessage::noteOn (ch, note, (juce::uint8) 100));

    EXPECT_EQ (store.getNumPlayingNotes(), MPENoteStore::capacity);
    store.processNextMidiEvent (MidiMessage::noteOn (9, 5, (juce::uint8) 100)); // a retrigger replaces
    EXPECT_EQ (store.getNumPlayingNotes(), MPENoteStore::capacity);
    EXPECT_EQ (store.getNote (MPENoteStore::capacity - 1).initialNote, 5);
}

TEST (MPENoteStore, ChannelModeMessagesAndTheTwoPedalsEndWhatTheySay)
{
    // The notes still held after each sequence. The lower zone has 14 members (channels
    // 2 to 15, master 1); an upper zone of 4 takes channels 12 to 15 (master 16).
    const auto on = [] (int ch, int note) { return MidiMessage::noteOn (ch, note, (juce::uint8) 100); };
    const auto off = [] (int ch, int note) { return MidiMessage::noteOff (ch, note, (juce::uint8) 30); };
    const auto cc = [] (int ch, int number, int value) { return MidiMessage::controllerEvent (ch, number, value); };
    const auto upper = messagesOf (juce::MPEMessages::setUpperZone (4));
    constexpr int sustain = 64, sostenuto = 66, allSoundOff = 120, resetAllControllers = 121, allNotesOff = 123;

    struct Case
    {
        const char* name;
        Messages messages;
        const char* held;
    };
    const Case cases[] = {
        { "All Notes Off on a member ends that channel's notes", { on (2, 60), on (2, 61), on (3, 62), cc (2, allNotesOff, 0) }, "3:62" },
        { "All Sound Off on a member ends that channel's notes", { on (2, 60), on (3, 62), cc (2, allSoundOff, 0) }, "3:62" },
        { "All Notes Off on a member ends a note the pedal holds there",
          { on (2, 60), cc (1, sustain, 127), off (2, 60), on (3, 62), cc (2, allNotesOff, 0) },
          "3:62" },
        { "All Sound Off on the master ends its zone's notes, held or not, and only those",
          upper + Messages { on (2, 60), on (3, 62), cc (1, sustain, 127), off (3, 62), on (13, 70), cc (1, allSoundOff, 0) }, "13:70" },
        { "All Notes Off on the master, the same",
          upper + Messages { on (2, 60), on (3, 62), cc (1, sustain, 127), off (3, 62), on (13, 70), cc (1, allNotesOff, 0) }, "13:70" },
        { "after All Notes Off the pedal, still down, holds the notes played next",
          { cc (1, sustain, 127), on (2, 60), cc (1, allNotesOff, 0), on (3, 62), off (3, 62) },
          "3:62" },
        { "Reset All Controllers on the master lifts sustain: the notes played next are not held",
          { cc (1, sustain, 127), on (2, 60), cc (1, resetAllControllers, 0), on (3, 62), off (3, 62) },
          "" },
        { "after Reset All Controllers the next sostenuto press holds again",
          { cc (1, sostenuto, 127), cc (1, resetAllControllers, 0), on (2, 60), cc (1, sostenuto, 127), off (2, 60) },
          "2:60" },
        { "Reset All Controllers on the upper master lifts its pedal and leaves the lower one down",
          upper
              + Messages { cc (1, sustain, 127), cc (16, sustain, 127), cc (16, resetAllControllers, 0), on (2, 60), off (2, 60),
                           on (13, 70), off (13, 70) },
          "2:60" },
        { "Reset All Controllers on a member ends nothing",
          { on (2, 60), cc (1, sustain, 127), cc (2, resetAllControllers, 0), off (2, 60), on (3, 62) },
          "2:60 3:62" },
        { "sostenuto going up leaves what sustain holds",
          { on (2, 60), cc (1, sustain, 127), off (2, 60), cc (1, sostenuto, 127), cc (1, sostenuto, 0) },
          "2:60" },
        { "and sustain going up then ends it",
          { on (2, 60), cc (1, sustain, 127), off (2, 60), cc (1, sostenuto, 127), cc (1, sostenuto, 0), cc (1, sustain, 0) },
          "" },
        { "sustain going up leaves what sostenuto holds",
          { on (2, 60), cc (1, sostenuto, 127), cc (1, sustain, 127), off (2, 60), cc (1, sustain, 0) },
          "2:60" },
        { "and sostenuto going up then ends it",
          { on (2, 60), cc (1, sostenuto, 127), cc (1, sustain, 127), off (2, 60), cc (1, sustain, 0), cc (1, sostenuto, 0) },
          "" },
        { "a key held down outlasts both pedals",
          { on (2, 60), cc (1, sustain, 127), cc (1, sostenuto, 127), cc (1, sustain, 0), cc (1, sostenuto, 0) },
          "2:60" },
        { "sostenuto holds the keys down as it goes down, not those struck after",
          { on (2, 60), cc (1, sostenuto, 127), on (3, 62), off (3, 62), off (2, 60) },
          "2:60" },
        { "more sostenuto data while it is down catches no later key",
          { on (2, 60), cc (1, sostenuto, 100), on (3, 62), cc (1, sostenuto, 127), off (3, 62), off (2, 60) },
          "2:60" },
        { "a key struck again while sostenuto holds it stays held",
          { on (2, 60), cc (1, sostenuto, 127), off (2, 60), on (2, 60), off (2, 60) },
          "2:60" },
        { "the upper zone's pedals hold only its notes",
          upper + Messages { on (2, 60), on (13, 70), cc (16, sostenuto, 127), cc (16, sustain, 127), off (2, 60), off (13, 70) },
          "13:70" },
        { "a master whose zone went away and came back has its sostenuto up",
          Messages { cc (1, sostenuto, 127) } + messagesOf (juce::MPEMessages::setLowerZone (0))
              + messagesOf (juce::MPEMessages::setLowerZone (14)) + Messages { on (2, 60), cc (1, sostenuto, 127), off (2, 60) },
          "2:60" },
    };

    for (const auto& c : cases)
    {
        Recorder recorder;
        MPENoteStore store (recorder);
        store.setZoneLayout (zoneLayout());
        for (const auto& message : c.messages)
            store.processNextMidiEvent (message);

        juce::StringArray held;
        for (int i = 0; i < store.getNumPlayingNotes(); ++i)
            held.add (juce::String (store.getNote (i).midiChannel) + ":" + juce::String (store.getNote (i).initialNote));
        held.sort (false);
        EXPECT_EQ (held.joinIntoString (" ").toStdString(), c.held) << c.name;
    }
}
