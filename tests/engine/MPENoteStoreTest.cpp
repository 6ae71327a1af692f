/*
 * Tests MPENoteStore against juce::MPEInstrument and against MIDI's rules for channel state. The
 * first test feeds each scenario, a list of MIDI messages with a tracking mode, to both side by
 * side. It checks their playing-note counts after every message and compares every listener
 * callback, written out as text by Recorder. The other tests use soundingAfter, which runs a
 * sequence through a fresh store with the layout from zoneLayout and returns, through Heard, the
 * notes still sounding with their last values. Their tables pair each sequence with the expected
 * notes as text, covering capacity, channel mode messages, both pedals, Reset All Controllers,
 * bends and pressure between notes, and RPN selection.
 */
#include "engine/MPENoteStore.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// Writes every callback with the whole note, so two instruments can be compared.
struct Recorder : juce::MPEInstrument::Listener
{
    juce::StringArray events;

    void record (const char* what, const juce::MPENote& n)
    {
        // Every field of the note goes into the line, with the total bend to 4 decimals and the
        // key state as its integer value. Any difference between the two instruments in any value
        // therefore shows up in the string comparison.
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

// The notes a listener has been given and not yet told are released, each as it last
// heard it, by channel and note number.
struct Heard : juce::MPEInstrument::Listener
{
    std::map<juce::uint16, juce::MPENote> notes;

    // Each change replaces the stored copy, so the map keeps the last version heard. std::map
    // iterates in ascending noteID, which fixes the order of notes in the expected strings below.
    void noteAdded (juce::MPENote n) override { notes[n.noteID] = n; }
    void notePressureChanged (juce::MPENote n) override { notes[n.noteID] = n; }
    void notePitchbendChanged (juce::MPENote n) override { notes[n.noteID] = n; }
    void noteTimbreChanged (juce::MPENote n) override { notes[n.noteID] = n; }
    void noteKeyStateChanged (juce::MPENote n) override { notes[n.noteID] = n; }
    void noteReleased (juce::MPENote n) override { notes.erase (n.noteID); }
};

using juce::MidiMessage;

using Messages = std::vector<MidiMessage>;

Messages messagesOf (const juce::MidiBuffer& buffer)
{
    Messages messages;
    // Sample positions are dropped; only the order of the messages is kept.
    for (const auto metadata : buffer)
        messages.push_back (metadata.getMessage());
    return messages;
}

Messages operator+ (Messages a, const Messages& b)
{
    // a is taken by value, so appending leaves the caller's lists untouched and lets + chain.
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

struct Scenario
{
    const char* name;
    // The same mode is applied to pitch bend, pressure and timbre tracking on both instruments.
    juce::MPEInstrument::TrackingMode mode;
    Messages messages;
};

std::vector<Scenario> scenarios()
{
    const auto cc = [] (int ch, int number, int value) { return MidiMessage::controllerEvent (ch, number, value); };
    const auto on = [] (int ch, int note, int vel) { return MidiMessage::noteOn (ch, note, (juce::uint8) vel); };
    // Note-offs carry velocity 30, not zero, so the recorded note-off velocity is a nonzero value
    // to compare.
    const auto off = [] (int ch, int note) { return MidiMessage::noteOff (ch, note, (juce::uint8) 30); };
    const auto last = juce::MPEInstrument::lastNotePlayedOnChannel;

    // Among the inputs are a velocity-1 note-on, a velocity-0 note-on, which MIDI reads as a
    // note-off, and a second note-off for a note already ended. There is also an RPN 0/6 data
    // entry of 3 on channel 1. As an MPE configuration message, it narrows the lower zone to three
    // members, so channel 8 falls outside it.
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
            on (7, 40, 100) } },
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
                           on (11, 41, 100) } },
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
    // With this layout a wheel at 16383 gives +48.00 semitones on a member and +2.00 on the
    // master, the values the tables below expect.
    layout.setLowerZone (14, 48, 2);
    return layout;
}

// The notes still sounding once a store with that layout has taken the messages.
std::map<juce::uint16, juce::MPENote> soundingAfter (const Messages& messages)
{
    Heard heard;
    // The store reports to the listener passed here; the tracking modes are left at the store's
    // defaults.
    MPENoteStore store (heard);
    store.setZoneLayout (zoneLayout());
    for (const auto& message : messages)
        store.processNextMidiEvent (message);
    // The map is returned by value, so it outlives the local store and listener.
    return heard.notes;
}
} // namespace

// The scenarios keep to where the framework's instrument is sound. The store departs
// from it where MIDI says otherwise (the list atop MPENoteStore.h); the tables below and
// the note input tests measure those places instead.
TEST (MPENoteStore, CallsBackExactlyAsTheFrameworksInstrument)
{
    for (const auto& scenario : scenarios())
    {
        Recorder expected, actual;
        // The framework instrument takes the layout in its constructor and the store through
        // setZoneLayout, so both read messages against the same zones.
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
            // ASSERT ends the whole test at the first message where the counts differ, naming the
            // scenario.
            ASSERT_EQ (store.getNumPlayingNotes(), framework.getNumPlayingNotes()) << scenario.name;
        }

        // Releasing everything makes both emit release callbacks for the notes still held, so
        // those are compared too.
        framework.releaseAllNotes();
        store.releaseAllNotes();
        EXPECT_EQ (actual.events.joinIntoString ("\n"), expected.events.joinIntoString ("\n")) << scenario.name;
        // Guards against a scenario that produces no callback at all, which would make the string
        // comparison pass with nothing compared.
        EXPECT_GT (expected.events.size(), 0) << scenario.name;
    }
}

TEST (MPENoteStore, HoldsEveryPossibleNoteAtOnce)
{
    Recorder recorder;
    MPENoteStore store (recorder);
    juce::MPEZoneLayout layout;
    // Fifteen members put channels 2 to 16 in the lower zone with channel 1 as master, so every
    // channel takes notes: 16 × 128 = 2048 note-ons.
    layout.setLowerZone (15);
    store.setZoneLayout (layout);

    for (int ch = 1; ch <= 16; ++ch)
        for (int note = 0; note < 128; ++note)
            store.processNextMidiEvent (MidiMessage::noteOn (ch, note, (juce::uint8) 100));

    EXPECT_EQ (store.getNumPlayingNotes(), MPENoteStore::capacity);
    store.processNextMidiEvent (MidiMessage::noteOn (9, 5, (juce::uint8) 100)); // a retrigger replaces
    EXPECT_EQ (store.getNumPlayingNotes(), MPENoteStore::capacity);
    // The replacing note is expected in the last slot, index capacity - 1.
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
        // held lists the sounding notes as channel:note separated by spaces, in noteID order; an
        // empty string means nothing sounds.
        const char* held;
    };
    // Controller values of 64 and above count as pedal down. In the case sending sostenuto 100 and
    // then 127, the second value is no new press, so 3:62 is not caught. In the first Reset All
    // Controllers case, 2:60 was still down when sustain lifted and sounds on, while 3:62,
    // released afterwards, has no pedal holding it.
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
        { "Reset All Controllers on the master lifts sustain: the key down sounds on, the notes played next are not held",
          { cc (1, sustain, 127), on (2, 60), cc (1, resetAllControllers, 0), on (3, 62), off (3, 62) },
          "2:60" },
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

    // Each case runs in a fresh store through soundingAfter, so no pedal or zone state carries
    // over. In the last case the zone is removed and restored, and 2:60 is caught only if that
    // left sostenuto up, making the second press a new one.
    for (const auto& c : cases)
    {
        juce::StringArray held;
        for (const auto& [id, note] : soundingAfter (c.messages))
            held.add (juce::String (note.midiChannel) + ":" + juce::String (note.initialNote));
        EXPECT_EQ (held.joinIntoString (" ").toStdString(), c.held) << c.name;
    }
}

TEST (MPENoteStore, ChannelStateBetweenNotesIsWhatMidiSays)
{
    // The notes still sounding after each sequence, each with the total bend (semitones)
    // and the pressure its listener last heard. The lower zone has 14 members (channels
    // 2 to 15, master 1), a per-note range of 48 and a master range of 2; an upper zone
    // of 4 takes channels 12 to 15 (master 16).
    const auto on = [] (int ch, int note) { return MidiMessage::noteOn (ch, note, (juce::uint8) 100); };
    const auto off = [] (int ch, int note) { return MidiMessage::noteOff (ch, note, (juce::uint8) 30); };
    const auto cc = [] (int ch, int number, int value) { return MidiMessage::controllerEvent (ch, number, value); };
    // 16383 is the wheel's top value, a full bend up.
    const auto up = [] (int ch) { return MidiMessage::pitchWheel (ch, 16383); };
    const auto pressure = [] (int ch, int value) { return MidiMessage::channelPressureChange (ch, value); };
    const auto upper = messagesOf (juce::MPEMessages::setUpperZone (4));
    // rpn0 selects RPN 0/0, the pitch bend range, through controllers 101 and 100 and sets it with
    // a data entry on controller 6. In the RPN cases below, an NRPN selection through 99 and 98
    // followed by CC101 alone leaves the member range at 48. When RPN 0/0 had been selected
    // earlier, CC101 alone restores it with its LSB of 0, and the data entry sets 12.
    const auto rpn0 = [&] (int ch, int semitones) { return Messages { cc (ch, 101, 0), cc (ch, 100, 0), cc (ch, 6, semitones) }; };
    constexpr int sustain = 64, sostenuto = 66, resetAllControllers = 121;

    struct Case
    {
        std::string name;
        Messages messages;
        // sounding gives each note as channel:note, its total bend in semitones to two decimals,
        // and its 7-bit pressure.
        std::string sounding;
    };
    // A full wheel gives +48.00 on a member and +2.00 on the master. So when Reset All Controllers
    // is sent on member 2, 3:62 keeps +48.00 while 2:60 returns to +0.00. In the upper master
    // case, 2:60 keeps the +2.00 of the lower master's wheel.
    std::vector<Case> cases = {
        // The master's wheel and pressure are the zone's, and last.
        { "a wheel held on the master bends the key struck again after its first note",
          { up (1), on (1, 57), off (1, 57), on (1, 57) },
          "1:57 +2.00 p0" },
        { "and a note on a member after that", { up (1), on (1, 57), off (1, 57), on (2, 57) }, "2:57 +2.00 p0" },
        { "the master's pressure lasts too", { pressure (1, 100), on (1, 57), off (1, 57), on (1, 57) }, "1:57 +0.00 p100" },
        { "a second key on the master starts with the master's values",
          { up (1), pressure (1, 90), on (1, 57), on (1, 60) },
          "1:57 +2.00 p90 1:60 +2.00 p90" },
        { "a member rests once no key is down there", { up (2), on (2, 57), off (2, 57), on (2, 60) }, "2:60 +0.00 p0" },
        { "All Notes Off on a member rests it", { on (2, 57), up (2), pressure (2, 80), cc (2, 123, 0), on (2, 60) }, "2:60 +0.00 p0" },
        { "All Sound Off on a member rests it", { on (2, 57), up (2), cc (2, 120, 0), on (2, 60) }, "2:60 +0.00 p0" },
        { "All Notes Off on the master rests its members and keeps its own wheel",
          { up (1), on (2, 57), up (2), cc (1, 123, 0), on (2, 60) },
          "2:60 +2.00 p0" },

        // Reset All Controllers resets controllers and ends no key that is down.
        { "Reset All Controllers on the master centres every bend of the zone and rests its pressure",
          { on (1, 57), on (2, 60), up (1), up (2), pressure (2, 90), pressure (1, 70), cc (1, resetAllControllers, 0) },
          "1:57 +0.00 p0 2:60 +0.00 p0" },
        { "the next note after it starts centred",
          { up (1), up (3), cc (1, resetAllControllers, 0), on (1, 57), on (3, 60) },
          "1:57 +0.00 p0 3:60 +0.00 p0" },
        { "on a member it resets that channel alone",
          { on (2, 60), on (3, 62), up (2), up (3), cc (2, resetAllControllers, 0) },
          "2:60 +0.00 p0 3:62 +48.00 p0" },
        { "on the upper master it resets the upper zone alone",
          upper + Messages { up (1), up (16), on (2, 60), on (13, 70), cc (16, resetAllControllers, 0) }, "2:60 +2.00 p0 13:70 +0.00 p0" },
        { "it ends a note only the sustain pedal held, and keeps the keys down",
          { on (2, 60), cc (1, sustain, 127), off (2, 60), on (3, 62), cc (1, resetAllControllers, 0) },
          "3:62 +0.00 p0" },
        { "and a note only sostenuto held", { on (2, 60), cc (1, sostenuto, 127), off (2, 60), cc (1, resetAllControllers, 0) }, "" },
        { "it nulls the parameter selection: a data entry after it sets no range",
          Messages { cc (2, 101, 0), cc (2, 100, 0), cc (2, resetAllControllers, 0), cc (2, 6, 12), on (2, 60), up (2) },
          "2:60 +48.00 p0" },
        { "a range sent after it is taken", Messages { cc (2, resetAllControllers, 0) } + rpn0 (2, 12) + Messages { on (2, 60), up (2) },
          "2:60 +12.00 p0" },

        // Pedals hold what the zone holds now.
        { "a channel given back to the lower zone follows its sustain, down before",
          upper + Messages { cc (1, sustain, 127) } + messagesOf (juce::MPEMessages::setLowerZone (14))
              + Messages { on (13, 70), off (13, 70) },
          "13:70 +0.00 p0" },
        { "sustain pressed while only sostenuto holds a note catches it",
          { on (2, 60), cc (1, sostenuto, 127), off (2, 60), cc (1, sustain, 127), cc (1, sostenuto, 0) },
          "2:60 +0.00 p0" },

        // An RPN is selected by its own two controllers alone.
        { "NRPN 0/0, then CC101 alone: a data entry sets no range",
          { cc (2, 99, 0), cc (2, 98, 0), cc (2, 101, 0), cc (2, 6, 12), on (2, 60), up (2) },
          "2:60 +48.00 p0" },
        { "an RPN selected again by CC101 alone keeps its own LSB",
          { cc (2, 101, 0), cc (2, 100, 0), cc (2, 99, 0), cc (2, 98, 0), cc (2, 101, 0), cc (2, 6, 12), on (2, 60), up (2) },
          "2:60 +12.00 p0" },
    };

    // The mode messages end notes as All Notes Off does, and change nothing else.
    for (const int mode : { 124, 125, 126, 127 })
    {
        // Controllers 124 to 127 are the omni and mono/poly mode messages; each gets the same
        // three cases.
        const auto name = "mode message CC" + std::to_string (mode);
        cases.push_back ({ name + " on a member ends its notes", { on (2, 60), on (3, 62), cc (2, mode, 0) }, "3:62 +0.00 p0" });
        cases.push_back ({ name + " on the master ends its zone's notes", upper + Messages { on (2, 60), on (13, 70), cc (1, mode, 1) },
                           "13:70 +0.00 p0" });
        // Even after a mode message on the master, two keys on the same member both sound
        // alongside a note on the master itself.
        cases.push_back ({ name + " leaves the zone polyphonic",
                           { cc (1, mode, 1), on (2, 60), on (2, 64), on (1, 67) },
                           "1:67 +0.00 p0 2:60 +0.00 p0 2:64 +0.00 p0" });
    }

    for (const auto& c : cases)
    {
        juce::StringArray sounding;
        // The plus sign is added by hand because juce::String prints only the minus; pressure is
        // shown as its 7-bit value.
        for (const auto& [id, note] : soundingAfter (c.messages))
            sounding.add (juce::String (note.midiChannel) + ":" + juce::String (note.initialNote) + " "
                          + (note.totalPitchbendInSemitones < 0 ? "" : "+") + juce::String (note.totalPitchbendInSemitones, 2) + " p"
                          + juce::String (note.pressure.as7BitInt()));
        EXPECT_EQ (sounding.joinIntoString (" ").toStdString(), c.sounding) << c.name;
    }
}
