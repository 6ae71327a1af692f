// MIDI files as their standard means them, read by the renderer's reader and rendered
// by the renderer: each track's own order at one tick, the merge of tracks against a
// plain reference, the channel-mode messages and both pedals, SMPTE frame rates, format
// 2's independent tracks, and random files over both zones that end silent once every
// key and pedal is up.
#include "tests/support/RandomPerformer.h"
#include "tests/support/TestWaves.h"
#include "tests/support/WaveformFixture.h"
#include "tests/tools/ToolRunner.h"
#include "tools/common/MidiFileReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

using namespace ToolRunner;

namespace
{
// An event of a track at its tick; a track holds them in its own order.
struct TrackEvent
{
    int tick;
    juce::MidiMessage message;
};
using Track = std::vector<TrackEvent>;

void writeVariableLength (juce::MemoryOutputStream& out, juce::uint32 value)
{
    juce::uint8 bytes[4];
    int count = 0;
    do
    {
        bytes[count++] = (juce::uint8) (value & 0x7f);
        value >>= 7;
    } while (value > 0 && count < 4);
    while (--count > 0)
        out.writeByte ((char) (bytes[count] | 0x80));
    out.writeByte ((char) bytes[0]);
}

// A Standard MIDI File of the tracks (format 0 for one, else 1, unless given); each
// track ends at its last event.
juce::MemoryBlock standardMidiFile (const std::vector<Track>& tracks, int division = 96, int format = -1)
{
    juce::MemoryOutputStream out;
    out.write ("MThd", 4);
    out.writeIntBigEndian (6);
    out.writeShortBigEndian ((short) (format >= 0 ? format : (tracks.size() == 1 ? 0 : 1)));
    out.writeShortBigEndian ((short) tracks.size());
    out.writeShortBigEndian ((short) division);
    for (const auto& track : tracks)
    {
        juce::MemoryOutputStream body;
        int tick = 0;
        for (const auto& event : track)
        {
            writeVariableLength (body, (juce::uint32) (event.tick - tick));
            body.write (event.message.getRawData(), (size_t) event.message.getRawDataSize());
            tick = event.tick;
        }
        body.write ("\x00\xff\x2f\x00", 4);
        out.write ("MTrk", 4);
        out.writeIntBigEndian ((int) body.getDataSize());
        out << body.getMemoryBlock();
    }
    return out.getMemoryBlock();
}

juce::MidiMessage on (int channel, int note, int velocity = 100)
{
    return juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity);
}
juce::MidiMessage off (int channel, int note) { return juce::MidiMessage::noteOff (channel, note, (juce::uint8) 0); }
juce::MidiMessage cc (int channel, int controller, int value) { return juce::MidiMessage::controllerEvent (channel, controller, value); }
juce::MidiMessage text() { return juce::MidiMessage::textMetaEvent (1, "end"); } // a song lasts to its last event

juce::String describe (const juce::MidiMessage& m)
{
    if (m.isNoteOn())
        return "on " + juce::String (m.getNoteNumber());
    if (m.isNoteOff())
        return "off " + juce::String (m.getNoteNumber());
    return "cc " + juce::String (m.getControllerNumber());
}

// Files read in this process and rendered by the renderer at 8 kHz, with a saw wave.
struct Files
{
    static constexpr double rate = 8000.0;

    Files() { folder.addWave ("A", "Saw.wav", TestWaves::rampCycle()); }

    juce::File write (const juce::MemoryBlock& bytes) const { return folder.write ("song.mid", bytes); }

    MidiFileReader::Song read (const juce::MemoryBlock& bytes)
    {
        MidiFileReader::Song song;
        const auto problem = reader.read ("--midi", write (bytes), song);
        EXPECT_FALSE (problem.has_value()) << *problem;
        return song;
    }

    juce::AudioBuffer<float> render (const juce::MemoryBlock& bytes) const
    {
        const auto out = folder.getDirectory().getChildFile ("out.wav");
        const auto outcome =
            run ({ TAVREL_RENDER, "--out", out.getFullPathName(), "--midi", write (bytes).getFullPathName(), "--rate", "8000" });
        EXPECT_EQ (outcome.exitCode, 0) << outcome.lines.joinIntoString ("\n");
        return readWave (out);
    }

    WaveformFixture folder;
    MidiFileReader reader;
};

double peakOf (const juce::AudioBuffer<float>& audio, double fromSeconds, double toSeconds)
{
    const int from = (int) (fromSeconds * Files::rate), to = juce::jmin (audio.getNumSamples(), (int) (toSeconds * Files::rate));
    double peak = 0.0;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        peak = juce::jmax (peak, (double) audio.getMagnitude (ch, from, juce::jmax (0, to - from)));
    return peak;
}

double end (const juce::AudioBuffer<float>& audio) { return audio.getNumSamples() / Files::rate; }

//==============================================================================
// The order of a file's events as the README states it, written plainly. First, in each
// track, a note-on and then a note-off at one tick, of a key the track holds down from an
// earlier tick and whose next event is a note-off too, are turned round. Then, tick by
// tick: each track's events up to its last note-off before its first note-on there,
// track by track; then the rest, track by track.
bool sameKey (const juce::MidiMessage& a, const juce::MidiMessage& b)
{
    return a.isNoteOnOrOff() && b.isNoteOnOrOff() && a.getChannel() == b.getChannel() && a.getNoteNumber() == b.getNoteNumber();
}

// The index of the next event of event i's key in the track, or the track's size.
size_t nextOfKey (const Track& track, size_t i)
{
    for (auto j = i + 1; j < track.size(); ++j)
        if (sameKey (track[j].message, track[i].message))
            return j;
    return track.size();
}

Track withReStruckKeysTurned (Track track)
{
    std::map<std::pair<int, int>, int> downSince; // by channel and note
    const auto isNoteOff = [&track] (size_t i) { return i < track.size() && track[i].message.isNoteOff(); };
    for (size_t i = 0; i < track.size(); ++i)
    {
        const auto& m = track[i].message;
        if (! m.isNoteOnOrOff())
            continue;
        const std::pair key { m.getChannel(), m.getNoteNumber() };
        if (m.isNoteOff())
        {
            downSince.erase (key);
            continue;
        }
        const auto off = nextOfKey (track, i);
        const bool heldBefore = downSince.count (key) > 0 && downSince[key] < track[i].tick;
        if (heldBefore && isNoteOff (off) && track[off].tick == track[i].tick && isNoteOff (nextOfKey (track, off)))
        {
            const auto begin = track.begin() + (std::ptrdiff_t) i, offAt = track.begin() + (std::ptrdiff_t) off;
            std::rotate (begin, offAt, offAt + 1);
            downSince[key] = track[++i].tick; // the new note, whose note-off went before it
        }
        else if (downSince.count (key) == 0)
            downSince[key] = track[i].tick;
    }
    return track;
}

std::vector<juce::MidiMessage> inReferenceOrder (const std::vector<Track>& tracks)
{
    struct Entry
    {
        int tick;
        bool leading;
        size_t track;
        juce::MidiMessage message;
    };
    std::vector<Entry> entries;
    for (size_t t = 0; t < tracks.size(); ++t)
    {
        const auto track = withReStruckKeysTurned (tracks[t]);
        for (size_t runStart = 0, runEnd = 0; runStart < track.size(); runStart = runEnd)
        {
            while (runEnd < track.size() && track[runEnd].tick == track[runStart].tick)
                ++runEnd;
            auto firstOn = runStart;
            while (firstOn < runEnd && ! track[firstOn].message.isNoteOn())
                ++firstOn;
            auto leadingEnd = firstOn; // past the last note-off before the first note-on
            while (leadingEnd > runStart && ! track[leadingEnd - 1].message.isNoteOff())
                --leadingEnd;
            for (auto i = runStart; i < runEnd; ++i)
                entries.push_back ({ track[i].tick, i < leadingEnd, t, track[i].message });
        }
    }
    std::stable_sort (entries.begin(), entries.end(), [] (const Entry& a, const Entry& b) {
        if (a.tick != b.tick)
            return a.tick < b.tick;
        if (a.leading != b.leading)
            return a.leading;
        return a.track < b.track;
    });
    std::vector<juce::MidiMessage> order;
    for (const auto& entry : entries)
        order.push_back (entry.message);
    return order;
}

// Format 1 files of 2 to 6 tracks over a few ticks and keys, so that tracks meet at one
// tick on one key: note-ons, note-offs (some as note-ons of velocity 0, some of keys not
// down), pedals, and keys struck again with a note-off at that tick.
std::vector<Track> randomTracks (std::mt19937& random)
{
    const auto below = [&random] (int n) { return std::uniform_int_distribution<int> (0, n - 1) (random); };
    std::vector<Track> tracks ((size_t) (2 + below (5)));
    for (auto& track : tracks)
    {
        std::vector<std::pair<int, int>> held;
        int tick = 0;
        for (int n = 10 + below (30); --n >= 0;)
        {
            tick += below (3) == 0 ? 10 : 0;
            const int channel = 1 + below (2), note = 60 + below (3);
            const auto add = [&] (const juce::MidiMessage& m) { track.push_back ({ tick, m }); };
            const auto release = [&] (int ch, int key) {
                add (below (3) == 0 ? on (ch, key, 0) : off (ch, key));
                held.erase (std::remove (held.begin(), held.end(), std::pair { ch, key }), held.end());
            };
            switch (below (5))
            {
                case 0:
                    held.emplace_back (channel, note);
                    add (on (channel, note));
                    break;
                case 1:
                    if (held.empty())
                        release (channel, note);
                    else
                        release (held.front().first, held.front().second);
                    break;
                case 2: add (cc (channel, below (2) == 0 ? 64 : 66, below (2) * 127)); break;
                case 3:
                    if (! held.empty())
                    {
                        const auto [ch, key] = held[(size_t) below ((int) held.size())];
                        add (on (ch, key));
                        add (off (ch, key));
                    }
                    break;
                default: release (channel, note); break;
            }
        }
    }
    return tracks;
}

juce::String bytesOf (const std::vector<juce::MidiMessage>& messages)
{
    juce::StringArray all;
    for (const auto& m : messages)
        all.add (juce::String::toHexString (m.getRawData(), m.getRawDataSize(), 0));
    return all.joinIntoString (" ");
}
} // namespace

TEST (MidiFile, KeepsEachTracksOwnOrderAtOneTickAndHandsKeysOnAcrossTracks)
{
    // 96 ticks a beat at 120 beats a minute: 192 ticks a second; the release is 0.1 s.
    // A note sounds from soundsFrom to soundsTo (none when both are 0) and the render is
    // silent from silentFrom to its end.
    struct Case
    {
        const char* name;
        std::vector<Track> tracks;
        const char* order;
        double soundsFrom, soundsTo, silentFrom;
    };
    const Case cases[] = {
        { "a zero-length note: on, then off",
          { { { 0, on (2, 60) }, { 0, off (2, 60) }, { 576, text() } } },
          "on 60, off 60",
          0.0,
          0.0,
          0.2 },
        { "a note of 0.1 s", { { { 0, on (2, 60) }, { 19, off (2, 60) }, { 576, text() } } }, "on 60, off 60", 0.02, 0.09, 0.3 },
        { "sustain down, then the key up: held until the pedal is up",
          { { { 0, on (2, 60) }, { 96, cc (1, 64, 127) }, { 96, off (2, 60) }, { 288, cc (1, 64, 0) }, { 576, text() } } },
          "on 60, cc 64, off 60, cc 64",
          1.2,
          1.45,
          1.65 },
        { "the key up, then sustain down: not held",
          { { { 0, on (2, 60) }, { 96, off (2, 60) }, { 96, cc (1, 64, 127) }, { 288, cc (1, 64, 0) }, { 576, text() } } },
          "on 60, off 60, cc 64, cc 64",
          0.1,
          0.45,
          0.65 },
        { "off, then on of one key: a retrigger",
          { { { 0, on (2, 60) }, { 192, off (2, 60) }, { 192, on (2, 60) }, { 384, off (2, 60) }, { 576, text() } } },
          "on 60, off 60, on 60, off 60",
          1.2,
          1.9,
          2.15 },
        { "a key struck again before its note-off: the note-off ends the earlier note",
          { { { 0, on (2, 60) }, { 96, on (2, 60) }, { 96, off (2, 60) }, { 192, off (2, 60) }, { 576, text() } } },
          "on 60, off 60, on 60, off 60",
          0.65,
          0.95,
          1.15 },
        { "a key struck again with no note-off of its own to come: a note of no length",
          { { { 0, on (2, 60) }, { 96, on (2, 60) }, { 96, off (2, 60) }, { 576, text() } } },
          "on 60, on 60, off 60",
          0.1,
          0.45,
          0.65 },
        { "a key that was up, struck and ended at one tick: a note of no length",
          { { { 0, on (2, 60) }, { 48, off (2, 60) }, { 96, on (2, 60) }, { 96, off (2, 60) }, { 192, off (2, 60) }, { 576, text() } } },
          "on 60, off 60, on 60, off 60, off 60",
          0.02,
          0.2,
          0.4 },
        { "track 2 ends the key that track 1 strikes at that tick",
          { { { 192, on (2, 60) }, { 384, off (2, 60) }, { 576, text() } }, { { 0, on (2, 60) }, { 192, off (2, 60) } } },
          "on 60, off 60, on 60, off 60",
          1.2,
          1.9,
          2.15 },
        { "track 2 ends it with a note-on of velocity 0",
          { { { 192, on (2, 60) }, { 384, off (2, 60) }, { 576, text() } }, { { 0, on (2, 60) }, { 192, on (2, 60, 0) } } },
          "on 60, off 60, on 60, off 60",
          1.2,
          1.9,
          2.15 },
        { "track 2 ends it after another event at that tick",
          { { { 192, on (2, 60) }, { 384, off (2, 60) }, { 576, text() } },
            { { 0, on (2, 60) }, { 192, cc (2, 74, 10) }, { 192, off (2, 60) } } },
          "on 60, cc 74, off 60, on 60, off 60",
          1.2,
          1.9,
          2.15 },
        { "track 1 ends the key that track 2 strikes at that tick",
          { { { 0, on (2, 60) }, { 192, off (2, 60) }, { 576, text() } }, { { 192, on (2, 60) }, { 384, off (2, 60) } } },
          "on 60, off 60, on 60, off 60",
          1.2,
          1.9,
          2.15 },
        { "track 2 opens with Reset All Controllers on the master, which leaves track 1's first key sounding",
          { { { 0, on (1, 57) }, { 192, off (1, 57) }, { 576, text() } }, { { 0, cc (1, 121, 0) } } },
          "on 57, cc 121, off 57",
          0.1,
          0.9,
          1.15 },
    };

    Files files;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto bytes = standardMidiFile (c.tracks);
        juce::StringArray order;
        for (const auto& message : files.read (bytes).events)
            order.add (describe (message));
        EXPECT_EQ (order.joinIntoString (", ").toStdString(), c.order);

        const auto audio = files.render (bytes);
        ASSERT_GT (end (audio), 3.0);
        if (c.soundsTo > 0.0)
        {
            EXPECT_GT (peakOf (audio, c.soundsFrom, c.soundsTo), 0.01);
        }
        EXPECT_EQ (peakOf (audio, c.silentFrom, end (audio)), 0.0);
    }
}

TEST (MidiFile, MergesTracksInTheOrderTheReadmeStates)
{
    Files files;
    juce::StringArray failed;
    for (unsigned seed = 1; seed <= 200; ++seed)
    {
        std::mt19937 random (seed);
        const auto tracks = randomTracks (random);
        if (bytesOf (files.read (standardMidiFile (tracks)).events) != bytesOf (inReferenceOrder (tracks)))
            failed.add (juce::String (seed));
    }
    EXPECT_TRUE (failed.isEmpty()) << "seeds out of order: " << failed.joinIntoString (", ");
}

TEST (MidiFile, ChannelModeMessagesAndBothPedalsEndWhatTheySayInARender)
{
    // One song of five phrases, each silent before the next begins (192 ticks a second,
    // release 0.1 s). A pedal-up or note-off that never comes is left out on purpose.
    const auto at = [] (double seconds) { return (int) std::lround (seconds * 192.0); };
    const Track song {
        // Reset All Controllers on the master lifts the pedal: the note after it is not held.
        { at (0.0), cc (1, 64, 127) },
        { at (0.05), cc (1, 121, 0) },
        { at (0.1), on (2, 60) },
        { at (0.3), off (2, 60) },
        // All Notes Off and All Sound Off on a member end its note, which gets no note-off.
        { at (1.0), on (2, 62) },
        { at (1.3), cc (2, 123, 0) },
        { at (2.0), on (3, 64) },
        { at (2.3), cc (3, 120, 0) },
        // All Sound Off on the master ends what its pedal holds.
        { at (3.0), on (2, 65) },
        { at (3.05), cc (1, 64, 127) },
        { at (3.1), off (2, 65) },
        { at (3.3), cc (1, 120, 0) },
        { at (3.9), cc (1, 64, 0) },
        // Sustain holds from 4.5 s; sostenuto goes down and up; the note ends with sustain.
        { at (4.0), on (2, 67) },
        { at (4.25), cc (1, 64, 127) },
        { at (4.5), off (2, 67) },
        { at (5.5), cc (1, 66, 127) },
        { at (6.0), cc (1, 66, 0) },
        { at (8.0), cc (1, 64, 0) },
        { at (9.0), text() },
    };

    struct Window
    {
        const char* name;
        double from, to;
        bool sounds;
    };
    const Window windows[] = {
        { "the note after Reset All Controllers", 0.15, 0.28, true },
        { "and its end", 0.45, 1.0, false },
        { "the note that All Notes Off on its member ends", 1.05, 1.28, true },
        { "and its end", 1.45, 2.0, false },
        { "the note that All Sound Off on its member ends", 2.05, 2.28, true },
        { "and its end", 2.45, 3.0, false },
        { "the held note that All Sound Off on the master ends", 3.15, 3.28, true },
        { "and its end", 3.45, 4.0, false },
        { "the note sustain holds through sostenuto's release", 6.1, 7.9, true },
        { "and its end with sustain", 8.15, 9.5, false },
    };

    Files files;
    const auto audio = files.render (standardMidiFile ({ song }));
    ASSERT_GT (end (audio), 9.0);
    for (const auto& w : windows)
    {
        const double peak = peakOf (audio, w.from, w.to);
        EXPECT_TRUE (w.sounds ? peak > 0.01 : peak == 0.0) << w.name << " from " << w.from << " s: peak " << peak;
    }
}

TEST (MidiFile, NamesTheEventThatEndsTheSongAndRefusesAFileOfNoTrack)
{
    const auto hex = [] (const char* text) {
        juce::MemoryBlock bytes;
        bytes.loadFromHexString (text);
        return bytes;
    };
    // A header of format 0 for one track at 96 ticks a beat, and the track of the bytes given.
    const auto oneTrack = [&hex] (const char* body) {
        juce::MemoryOutputStream out;
        out << hex ("4d546864 00000006 0000 0001 0060 4d54726b");
        out.writeIntBigEndian ((int) hex (body).getSize());
        out << hex (body);
        return out.getMemoryBlock();
    };
    const Track notes { { 0, on (2, 60) }, { 384, off (2, 60) } }, shortNotes { { 0, on (2, 62) }, { 96, off (2, 62) } };

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        const char* said; // the song's last event, or the refusal
    };
    const Case cases[] = {
        { "tracks that end at one tick: the later track's end", standardMidiFile ({ notes, { { 384, text() } } }),
          "a meta event (End of Track) at tick 384 of track 2" },
        { "format 2: the last track's end, however short", standardMidiFile ({ notes, shortNotes }, 96, 2),
          "a meta event (End of Track) at tick 96 of track 2" },
        { "a track without an End of Track: its last event, by running status", oneTrack ("00 91 39 64 60 39 00"),
          "a channel message (Note off A2 Velocity 0 Channel 2) at tick 96 of track 1" },
        { "a header that names no track", hex ("4d546864 00000006 0001 0000 0060"), "its header names no track" },
    };

    Files files;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MidiFileReader::Song song;
        const auto file = files.write (c.bytes);
        const auto problem = files.reader.read ("--midi", file, song);
        EXPECT_EQ (problem ? problem->fromFirstOccurrenceOf (file.getFullPathName() + ": ", false, false) : song.describeLastEvent(),
                   c.said);
    }
}

TEST (MidiFile, TimesSmpteFramesAtTheirFrameRate)
{
    // A note at frame 870 and its note-off, the song's last event, at frame 880, 40 ticks
    // a frame. A division's high byte of -29 is 30 drop-frame: 29.97 frames a second.
    struct Case
    {
        int frameByte;
        double framesPerSecond;
    };
    const Case cases[] = { { -24, 24.0 }, { -25, 25.0 }, { -29, 30000.0 / 1001.0 }, { -30, 30.0 } };

    Files files;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.frameByte);
        const auto song =
            files.read (standardMidiFile ({ { { 870 * 40, on (2, 60) }, { 880 * 40, off (2, 60) } } }, (c.frameByte * 256) | 40));
        ASSERT_EQ (song.events.size(), 2u);
        EXPECT_NEAR (song.events[0].getTimeStamp(), 870.0 / c.framesPerSecond, 1e-9);
        EXPECT_NEAR (song.seconds, 880.0 / c.framesPerSecond, 1e-9);
    }
}

TEST (MidiFile, PlaysFormat2TracksOneAfterAnotherEachAtItsOwnTempo)
{
    // 96 ticks a beat; each track's note falls on its beat 1 and the track ends on beat 2.
    const auto pattern = [] (int microsecondsPerBeat, int note) {
        Track track;
        if (microsecondsPerBeat > 0)
            track.push_back ({ 0, juce::MidiMessage::tempoMetaEvent (microsecondsPerBeat) });
        track.push_back ({ 96, on (2, note) });
        track.push_back ({ 120, off (2, note) });
        track.push_back ({ 192, text() });
        return track;
    };
    const std::vector<Track> tracks { pattern (250000, 60), pattern (1000000, 62), pattern (0, 64) };

    struct Case
    {
        const char* name;
        int format;
        double notes[3], seconds;
    };
    const Case cases[] = {
        // 0.25 s a beat, then from 0.5 s 1 s a beat, then from 2.5 s the default 0.5 s.
        { "format 2: one after another, each at its own tempo", 2, { 0.25, 1.5, 3.0 }, 3.5 },
        // One tempo map for all: the second track's tempo, last at tick 0, times them all.
        { "format 1: together, on one tempo map", 1, { 1.0, 1.0, 1.0 }, 2.0 },
    };

    Files files;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto song = files.read (standardMidiFile (tracks, 96, c.format));
        std::map<int, double> noteOns;
        for (const auto& message : song.events)
            if (message.isNoteOn())
                noteOns[message.getNoteNumber()] = message.getTimeStamp();
        EXPECT_NEAR (noteOns[60], c.notes[0], 1e-9);
        EXPECT_NEAR (noteOns[62], c.notes[1], 1e-9);
        EXPECT_NEAR (noteOns[64], c.notes[2], 1e-9);
        EXPECT_NEAR (song.seconds, c.seconds, 1e-9);
    }
}

TEST (MidiFile, AnyRandomFileOverBothZonesEndsSilentOnceEveryKeyAndPedalIsUp)
{
    // A player's random gestures over both zones (zone changes, bend ranges, pedals on
    // masters and members, All Notes Off, All Sound Off and Reset All Controllers
    // anywhere), often at the tick of the one before, so that note-offs share their
    // note-on's tick; then the note-offs and pedal-ups a player gives. Format 0, or
    // format 1 with a track for each channel's messages (so a channel keeps its order).
    // A text event a second after the last ends the song: its last 0.5 s must be silent.
    constexpr int ticksPerSecond = 960; // 480 a beat
    Files files;
    juce::StringArray stuck;
    for (unsigned seed = 1; seed <= 60; ++seed)
    {
        RandomPerformer player (seed);
        std::mt19937 random (seed);
        const auto below = [&random] (int n) { return std::uniform_int_distribution<int> (0, n - 1) (random); };
        const int numTracks = seed % 3 == 0 ? 1 : 2 + (int) seed % 3;
        std::vector<Track> tracks ((size_t) numTracks);
        int tick = 0;
        const auto add = [&] (const std::vector<juce::MidiMessage>& messages) {
            for (const auto& message : messages)
                tracks[(size_t) ((message.getChannel() - 1) % numTracks)].push_back ({ tick, message });
        };
        for (int gesture = 0; gesture < 40 + (int) (seed % 4) * 20; ++gesture)
        {
            tick += below (2) == 0 ? 0 : 1 + below (ticksPerSecond / 10);
            add (player.next());
        }
        tick += 1 + below (ticksPerSecond / 10);
        add (player.end());
        tracks[0].push_back ({ tick + ticksPerSecond, text() });

        const auto audio = files.render (standardMidiFile (tracks, 480));
        EXPECT_GT (peakOf (audio, 0.0, (double) tick / ticksPerSecond), 0.01) << "seed " << seed;
        if (peakOf (audio, end (audio) - 0.5, end (audio)) != 0.0)
            stuck.add (juce::String (seed));
    }
    EXPECT_TRUE (stuck.isEmpty()) << "seeds sounding at the end: " << stuck.joinIntoString (", ");
}
