#pragma once

#include "tools/common/Problem.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <vector>

// The one reader of MIDI files for the renderer: a Standard MIDI File, or a RIFF "RMID"
// file holding one. The framework's reader trusts the file: it hands an escape event
// (F7) to MidiMessage in a form that asserts, and takes events cut short, or a status
// byte where data belongs, for notes. This walks the chunks and events itself, inside
// the file's bytes and a bound on their number, and keeps the channel messages alone:
// system exclusive and escape events are skipped (the synthesiser takes no system
// messages) and meta events only set the tempo and the song's length.
//
// A reader keeps its working storage (the events in ticks, the tempo map) from one file
// to the next: allocated afresh, storage for the events of a large file costs more than
// reading them when files come one after another. One thread reads with it at a time.
class MidiFileReader
{
public:
    static constexpr juce::int64 maxBytes = 4 << 20;
    static constexpr int maxEvents = 1 << 20; // of any kind, over all tracks

    struct Song
    {
        // Channel messages of whole bytes, time stamps in seconds, in time order. At one
        // tick each track keeps its own order, so a note of no length starts and ends
        // and a pedal pressed before a key goes up holds it; but a note-on and then a
        // note-off of a key the track holds from an earlier tick, whose next event there
        // is a note-off too, swap, so a key struck again before its note-off sounds to
        // its own. A track's events up to its note-offs before its first note-on at a
        // tick come before any track's note-ons, so a key that one track ends where
        // another strikes it still sounds; then the rest, track by track.
        std::vector<juce::MidiMessage> events;
        double seconds = 0.0; // when the file's last event of any kind falls

        // That event, the last in the file of those at its time, by its first bytes: a
        // channel message's status and data, or FF and a meta event's type, or F0 or F7.
        struct LastEvent
        {
            juce::uint8 bytes[3] {};
            juce::uint32 track = 0; // from 1; 0 when the song holds no event
            juce::int64 tick = 0;   // in its track
        } last;

        // "a meta event (End of Track) at tick 960 of track 2", or nothing.
        juce::String describeLastEvent() const;
    };

    MidiFileReader();
    ~MidiFileReader();

    // Ticks are seconds through the file's tempo events (120 beats per minute before
    // the first) for a division in ticks per beat; an SMPTE division counts frames (a
    // frame rate of 29 is 30 drop-frame, 29.97 frames a second) and takes no tempo.
    // Formats 0 and 1 play their tracks together on one tempo map, made of the tempo
    // events of every track; format 2's tracks are independent patterns that play one
    // after another, each on its own tempo map from 120 beats per minute. A file it
    // cannot read, or whose header names no track, gives a problem naming the option,
    // the file and what is wrong, and an empty song. The song's storage serves the next
    // file read into it.
    Problem read (const juce::String& option, const juce::File& file, Song& song);

private:
    struct Storage;
    std::unique_ptr<Storage> storage;

    JUCE_DECLARE_NON_COPYABLE (MidiFileReader)
};
