#pragma once

#include "engine/RegisteredParameterDetector.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <optional>

// The MPE note logic of juce::MPEInstrument (zones, per-note dimensions, tracking
// modes, sustain and sostenuto), with its notes in storage sized once for every
// note that can exist at the same time (16 channels x 128 note numbers). The
// framework keeps its notes in a juce::Array that allocates on note-on and frees on
// note-off, which the audio thread must not do. Legacy mode is not offered.
//
// Where the framework's instrument departs from MIDI 1.0 and its recommended practice,
// this follows MIDI:
// - a master channel keeps its bend and pressure when its last note ends: they are the
//   zone's (a wheel held, a pressure strip) and last until new ones come, and a note on
//   the master starts with them even while other keys are down there; a member channel
//   rests once no key on it is down, or when a message ends its notes;
// - Reset All Controllers centres the bend, rests the pressure, lifts the pedals and
//   nulls the parameter selection, on the master and every member of its zone or on a
//   member alone, and ends no note whose key is down; the framework ends the zone's
//   notes and resets nothing;
// - All Notes Off, All Sound Off and the mode messages (CC124 to CC127, which MIDI makes
//   All Notes Off too) end the notes of the channel they come on, or of the zone on its
//   master, whatever holds them; the framework takes only All Notes Off, on a master;
// - sustain and sostenuto are two pedals, each lifting only its own hold; sustain going
//   down catches every note that sounds, sostenuto only the keys down as it goes down,
//   and a key struck again while sostenuto holds it stays held;
// - a zone change (RPN 6) ends the notes on the channels it moves and rests them, and a
//   channel it brings into a zone follows that zone's pedals; the framework keeps such
//   notes, and its note-offs then no longer reach them;
// - a pitch-bend range (RPN 0) stops at MPE's 96 semitones, and an RPN is selected only
//   by CC101 and CC100, never by an NRPN's numbers (RegisteredParameterDetector).
// Not thread-safe: the synthesiser feeds it from its rendering only.
class MPENoteStore
{
public:
    using TrackingMode = juce::MPEInstrument::TrackingMode;

    static constexpr int capacity = 16 * 128;

    explicit MPENoteStore (juce::MPEInstrument::Listener& listenerToCall);

    // Releases every note first, as the framework's instrument does.
    void setZoneLayout (const juce::MPEZoneLayout& newLayout);
    const juce::MPEZoneLayout& getZoneLayout() const noexcept { return zoneLayout; }

    void setPressureTrackingMode (TrackingMode mode) noexcept { pressureDimension.trackingMode = mode; }
    void setPitchbendTrackingMode (TrackingMode mode) noexcept { pitchbendDimension.trackingMode = mode; }
    void setTimbreTrackingMode (TrackingMode mode) noexcept { timbreDimension.trackingMode = mode; }

    void processNextMidiEvent (const juce::MidiMessage& message);

    // Every held note gets note-off velocity 64 and is released, newest first.
    void releaseAllNotes();

    int getNumPlayingNotes() const noexcept { return numNotes; }
    juce::MPENote getNote (int index) const noexcept;

private:
    struct Dimension
    {
        TrackingMode trackingMode = juce::MPEInstrument::lastNotePlayedOnChannel;
        juce::MPEValue lastValueReceivedOnChannel[16];
        juce::MPEValue juce::MPENote::*value = nullptr;

        juce::MPEValue& of (juce::MPENote& note) const noexcept { return note.*value; }
    };

    void noteOn (int midiChannel, int midiNoteNumber, juce::MPEValue velocity);
    void noteOff (int midiChannel, int midiNoteNumber, juce::MPEValue velocity);
    void polyAftertouch (int midiChannel, int midiNoteNumber, juce::MPEValue value);
    void handleController (int midiChannel, int controller, int value);
    void resetAllControllers (int midiChannel);
    void resetControllersOfChannel (int midiChannel);
    void handleAllNotesOff (int midiChannel);
    void handleSustain (int midiChannel, bool isDown);
    void handleSostenuto (int midiChannel, bool isDown);
    void settleKeyState (int index);
    void endNote (int index, juce::MPEValue noteOffVelocity);
    void readRegisteredParameter (int midiChannel, RegisteredParameterDetector::DataEntry entry);
    void setZoneOfMaster (int masterChannel, int numMemberChannels);
    void setPitchbendRange (int midiChannel, int semitones);
    void changeZones (const juce::MPEZoneLayout& newLayout);
    void restMemberOnceNoKeyIsDown (int midiChannel);
    void restChannel (int midiChannel);

    void updateDimension (int midiChannel, Dimension& dimension, juce::MPEValue value);
    void setChannelValue (int midiChannel, Dimension& dimension, juce::MPEValue value);
    void updateDimensionMaster (bool isLowerZone, Dimension& dimension, juce::MPEValue value);
    void updateDimensionForNote (juce::MPENote& note, Dimension& dimension, juce::MPEValue value);
    void callDimensionChanged (const juce::MPENote& note, const Dimension& dimension);
    void updateNoteTotalPitchbend (juce::MPENote& note) const;
    juce::MPEValue getInitialValueForNewNote (int midiChannel, const Dimension& dimension) const;

    bool isMemberChannel (int midiChannel) const noexcept;
    bool isMasterChannel (int midiChannel) const noexcept;
    juce::MPEZone zoneOfMaster (int masterChannel) const;
    template <typename Visitor>
    void forEachNoteOfZone (int midiChannel, Visitor&& visit);
    bool isUsingChannel (int midiChannel) const noexcept;
    int masterOf (int midiChannel) const noexcept; // of the active zone the channel is in; 0 for none
    static std::optional<juce::MPEZone::Type> activeZoneOf (const juce::MPEZoneLayout& layout, int midiChannel) noexcept;

    int findNote (int midiChannel, int midiNoteNumber) const noexcept;
    int findNote (int midiChannel, TrackingMode mode) const noexcept;
    int findLastNotePlayed (int midiChannel) const noexcept;
    int findLowestOrHighest (int midiChannel, bool highest) const noexcept;
    static bool isKeyDown (const juce::MPENote& note) noexcept;

    // What keeps a note sounding once its key is up: each pedal holds on its own.
    struct Holds
    {
        bool bySustain = false, bySostenuto = false;

        bool any() const noexcept { return bySustain || bySostenuto; }
    };
    static juce::MPENote::KeyState keyStateOf (bool keyDown, Holds noteHolds) noexcept;

    void append (const juce::MPENote& note, Holds noteHolds) noexcept;
    void removeAt (int index) noexcept;

    juce::MPEInstrument::Listener& listener;
    juce::MPEZoneLayout zoneLayout;
    RegisteredParameterDetector parameterNumbers;
    std::array<juce::MPENote, capacity> notes;
    std::array<Holds, capacity> holds; // of the note at the same index
    int numNotes = 0;

    Dimension pitchbendDimension, pressureDimension, timbreDimension;
    juce::uint8 lastPressureLowerBit[16];
    juce::uint8 lastTimbreLowerBit[16];
    bool isSustainDown[16];   // on a master channel: its zone's sustain pedal
    bool isSostenutoDown[16]; // on a master channel: its zone's sostenuto pedal

    JUCE_DECLARE_NON_COPYABLE (MPENoteStore)
};
