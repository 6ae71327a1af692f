#pragma once

#include "tools/common/Problem.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// The one reader of MIDI files for the renderer: a Standard MIDI File, or a RIFF "RMID"
// file holding one. The framework's reader trusts the file: it hands an escape event
// (F7) to MidiMessage in a form that asserts, and takes events cut short, or a status
// byte where data belongs, for notes. This walks the chunks and events itself, inside
// the file's bytes and a bound on their number, and keeps the channel messages alone:
// system exclusive and escape events are skipped (the synthesiser takes no system
// messages) and meta events only set the tempo and the song's length.
class MidiFileReader
{
public:
    static constexpr juce::int64 maxBytes = 4 << 20;
    static constexpr int maxEvents = 1 << 20; // of any kind, over all tracks

    struct Song
    {
        // Channel messages of whole bytes, time stamps in seconds, in time order; at
        // one time note-offs come first, so a note struck again at once still sounds.
        std::vector<juce::MidiMessage> events;
        double seconds = 0.0; // when the file's last event of any kind falls
    };

    // Ticks are seconds through the file's tempo events (120 beats per minute before
    // the first) for a division in ticks per beat; an SMPTE division counts frames and
    // takes no tempo. A file it cannot read gives a problem naming the option, the file
    // and what is wrong.
    static Problem read (const juce::String& option, const juce::File& file, Song& song);
};
