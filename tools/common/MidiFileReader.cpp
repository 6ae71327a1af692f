#include "tools/common/MidiFileReader.h"

#include "tools/common/InputFile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace
{
using Reason = std::optional<juce::String>; // what is wrong with the file

// The bytes from p up to end; reads never pass end.
struct Bytes
{
    const juce::uint8* p;
    const juce::uint8* end;

    size_t left() const { return (size_t) (end - p); }
    bool startsWith (const char* id) const { return left() >= 4 && std::memcmp (p, id, 4) == 0; }
};

juce::uint32 bigEndian (const juce::uint8* p, int size)
{
    juce::uint32 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | p[i];
    return value;
}

// A variable-length number of at most four bytes, as the format allows.
std::optional<juce::uint32> readVariableLength (Bytes& bytes)
{
    if (bytes.p < bytes.end && *bytes.p < 0x80) // most deltas and lengths take one byte
        return *bytes.p++;

    juce::uint32 value = 0;
    for (int i = 0; i < 4 && bytes.p < bytes.end; ++i)
    {
        const auto byte = *bytes.p++;
        value = (value << 7) | (byte & 0x7fu);
        if ((byte & 0x80) == 0)
            return value;
    }
    return {};
}

juce::String hexByte (int byte) { return "0x" + juce::String::toHexString (byte).paddedLeft ('0', 2); }

// Seconds per tick before any tempo event, or nothing for a time division that gives
// no clock (no ticks per beat or per frame, or an unknown frame rate).
std::optional<double> secondsPerTick (short division)
{
    if (division > 0)
        return 0.5 / division; // 120 beats per minute until the first tempo event

    const int frameRate = -(division >> 8), ticksPerFrame = division & 0xff;
    if ((frameRate == 24 || frameRate == 25 || frameRate == 29 || frameRate == 30) && ticksPerFrame > 0)
    {
        // 29 stands for 30 drop-frame, which runs at 29.97 frames a second.
        const double framesPerSecond = frameRate == 29 ? 30000.0 / 1001.0 : frameRate;
        return 1.0 / (framesPerSecond * ticksPerFrame);
    }
    return {};
}

// Program change and channel pressure; every other channel message takes two.
bool takesOneDataByte (juce::uint8 status) noexcept { return (status & 0xe0) == 0xc0; }

// A channel message at its tick, which is exact: no more than 2^20 deltas of under
// 2^28 ticks add up. Plain bytes, so that reading moves no MidiMessage.
struct Event
{
    double tick;
    juce::uint8 bytes[3];         // status and data
    bool leading = false;         // goes before the note-ons of every track at its tick
    bool endsEarlierNote = false; // a note-off that goes before its key's note-on (ReStruckKeys)

    bool isNoteOn() const noexcept { return (bytes[0] & 0xf0) == 0x90 && bytes[2] > 0; }
    bool isNoteOff() const noexcept { return (bytes[0] & 0xf0) == 0x80 || ((bytes[0] & 0xf0) == 0x90 && bytes[2] == 0); }
    bool isNote() const noexcept { return (bytes[0] & 0xe0) == 0x80; }
    size_t key() const noexcept { return (size_t) (bytes[0] & 0x0f) * 128 + bytes[1]; } // channel and note
    bool hasOneDataByte() const noexcept { return takesOneDataByte (bytes[0]); }
};

struct Tempo
{
    double tick, secondsPerBeat;
    juce::uint32 order; // in the file
};

// What plays on one clock, in ticks: the whole file, or one track of a format 2 file.
struct Sequence
{
    std::vector<Event> events;      // track after track, each in its own order
    std::vector<size_t> trackStart; // where each track's events begin
    std::vector<Tempo> tempos;
    double lastTick = 0.0;                // of any event
    MidiFileReader::Song::LastEvent last; // at lastTick, the last in the file of those

    void clear()
    {
        events.clear();
        trackStart.clear();
        tempos.clear();
        lastTick = 0.0;
        last = {};
    }
};

// An exporter may write a key struck again before its note-off as a note-on and then a
// note-off at one tick, while the track holds that key down from an earlier tick: the
// note-off is meant for the earlier note. Where the key's next event after them is a
// note-off too, the new note's own, the pair is turned round (the note-off goes just
// before the note-on), so the earlier note ends there and the new one sounds to its own
// note-off. A key that was up, or that no note-off follows, keeps its note of no length.
//
// This follows every key of a track as it is read, and turns the pairs found once the
// track is whole.
class ReStruckKeys
{
public:
    void beginTrack()
    {
        ++tracksBegun;
        pairs.clear();
    }

    // The track's next event, at this index in it.
    void follow (const Event& event, juce::uint32 index)
    {
        if (! event.isNote())
            return;
        auto& key = keys[event.key()];
        if (key.track != tracksBegun)
            key = { tracksBegun };
        const auto on = std::exchange (key.pendingOn, none);
        if (event.isNoteOn())
        {
            if (key.downSince == up)
                key.downSince = event.tick;
            else if (key.downSince < event.tick)
                key.pending ({ index, none }, event.tick);
            return;
        }
        key.downSince = up;
        if (on == none)
            return;
        if (key.pendingOff != none)
            pairs.push_back ({ on, key.pendingOff }); // and this note-off is the new note's own
        else if (key.pendingTick == event.tick)
            key.pending ({ on, index }, event.tick);
    }

    // Turns the pairs found in the track's events, now whole.
    void turn (Event* events, size_t count)
    {
        if (pairs.empty())
            return;
        std::sort (pairs.begin(), pairs.end(), [] (const Pair& a, const Pair& b) { return a.on < b.on; });
        for (const auto& pair : pairs)
            events[pair.off].endsEarlierNote = true;

        reordered.clear();
        auto pair = pairs.begin();
        for (size_t i = 0; i < count; ++i)
        {
            if (pair != pairs.end() && pair->on == i)
                reordered.push_back (events[(pair++)->off]);
            if (! events[i].endsEarlierNote)
                reordered.push_back (events[i]);
        }
        std::copy (reordered.begin(), reordered.end(), events);
    }

private:
    static constexpr juce::uint32 none = ~0u; // past any event's index
    static constexpr double up = -1.0;        // before any tick

    struct Pair
    {
        juce::uint32 on = none, off = none;
    };
    struct Key
    {
        juce::uint64 track = 0; // the count of the track these follow; another's are stale
        double downSince = up;  // the tick its note began
        // A note-on while down from an earlier tick, the key's last event; then with the
        // note-off of its tick after it, waiting for the key's next event.
        juce::uint32 pendingOn = none, pendingOff = none;
        double pendingTick = 0.0;

        void pending (Pair pair, double tick)
        {
            pendingOn = pair.on;
            pendingOff = pair.off;
            pendingTick = tick;
        }
    };

    std::array<Key, 16 * 128> keys; // by channel and note
    juce::uint64 tracksBegun = 0;
    std::vector<Pair> pairs; // of the track, to be turned
    std::vector<Event> reordered;
};

// The reader's storage, kept from one file to the next.
struct Workspace
{
    Sequence sequence;
    ReStruckKeys reStruckKeys;
};

struct Reading
{
    int events = 0;            // of any kind, in every track so far
    bool takesTempo = false;   // only a division in ticks per beat does
    bool mergesTracks = false; // several tracks play on one clock
};

// At one tick, a track's note-offs that come before its first note-on there, and what
// the track has before them, go before the note-ons of every track, so that a key one
// track hands to another at one tick still sounds. The rest keeps its place after them.
void markLeadingNoteOffs (std::vector<Event>::iterator begin, std::vector<Event>::iterator end)
{
    for (auto run = begin; run != end;)
    {
        const auto tick = run->tick;
        const auto runEnd = std::find_if (run, end, [tick] (const Event& e) { return e.tick != tick; });
        auto leadingEnd = std::find_if (run, runEnd, [] (const Event& e) { return e.isNoteOn(); });
        while (leadingEnd != run && ! std::prev (leadingEnd)->isNoteOff())
            --leadingEnd;
        std::for_each (run, leadingEnd, [] (Event& e) { e.leading = true; });
        run = runEnd;
    }
}

// A whole event, from its first byte, with the running status in effect after it.
MidiFileReader::Song::LastEvent lastEventOf (const juce::uint8* at, juce::uint8 status, juce::uint32 track, double tick)
{
    MidiFileReader::Song::LastEvent last;
    if (at[0] == 0xff)
    {
        last.bytes[0] = 0xff;
        last.bytes[1] = at[1];
    }
    else if (at[0] >= 0xf0)
        last.bytes[0] = at[0];
    else
    {
        const auto* data = (at[0] & 0x80) != 0 ? at + 1 : at;
        last.bytes[0] = status;
        last.bytes[1] = data[0];
        last.bytes[2] = takesOneDataByte (status) ? 0 : data[1];
    }
    last.track = track;
    last.tick = (juce::int64) tick;
    return last;
}

// One track's events. Running status carries over meta and system exclusive events,
// as the framework's reader lets it; nothing after an end-of-track event counts.
Reason readTrack (Bytes track, juce::uint32 number, const juce::String& name, Reading& reading, Workspace& workspace)
{
    auto& sequence = workspace.sequence;
    const auto firstEvent = sequence.events.size();
    sequence.trackStart.push_back (firstEvent);
    auto& reStruckKeys = workspace.reStruckKeys;
    reStruckKeys.beginTrack();
    double tick = 0.0;
    juce::uint8 status = 0;
    const juce::uint8* lastEvent = nullptr; // its first byte
    const auto cutShort = name + " ends inside an event";
    while (track.p < track.end)
    {
        const auto delta = readVariableLength (track);
        if (! delta)
            return name + " has a delta time longer than four bytes or cut short";
        if (track.p == track.end)
            return cutShort;
        if (++reading.events > MidiFileReader::maxEvents)
            return "it holds more than " + juce::String (MidiFileReader::maxEvents) + " events";
        tick += *delta;

        lastEvent = track.p;
        const auto first = *track.p;
        if (first == 0xff || first == 0xf0 || first == 0xf7)
        {
            ++track.p;
            int metaType = -1;
            if (first == 0xff)
            {
                if (track.p == track.end)
                    return cutShort;
                metaType = *track.p++;
            }
            const auto length = readVariableLength (track);
            if (! length || *length > track.left())
                return cutShort;
            if (metaType == 0x51 && *length == 3 && reading.takesTempo)
                sequence.tempos.push_back ({ tick, bigEndian (track.p, 3) / 1.0e6, (juce::uint32) sequence.tempos.size() });
            track.p += *length;
            if (metaType == 0x2f)
                break;
            continue;
        }
        if (first >= 0xf0)
            return name + " holds the status byte " + hexByte (first) + ", which a MIDI file has no place for";

        if (first & 0x80)
            status = *track.p++;
        else if (status == 0)
            return name + " has data before its first status byte";

        const bool oneDataByte = takesOneDataByte (status);
        const size_t size = oneDataByte ? 1 : 2;
        if (track.left() < size)
            return cutShort;
        const juce::uint8 data[] = { track.p[0], oneDataByte ? juce::uint8 (0) : track.p[1] };
        if ((data[0] | data[1]) & 0x80)
            return name + " has the status byte " + hexByte (data[data[0] & 0x80 ? 0 : 1]) + " where data belongs";
        sequence.events.push_back ({ tick, { status, data[0], data[1] } });
        reStruckKeys.follow (sequence.events.back(), (juce::uint32) (sequence.events.size() - 1 - firstEvent));
        track.p += size;
    }
    if (lastEvent != nullptr && tick >= sequence.lastTick)
        sequence.last = lastEventOf (lastEvent, status, number, tick);
    sequence.lastTick = std::max (sequence.lastTick, tick);
    reStruckKeys.turn (sequence.events.data() + firstEvent, sequence.events.size() - firstEvent);
    if (reading.mergesTracks)
        markLeadingNoteOffs (sequence.events.begin() + (std::ptrdiff_t) firstEvent, sequence.events.end());
    return {};
}

// Visits a sequence's events in time order. Each track is in order already, so the
// tracks are merged: the earliest next event first and, at one tick, the leading ones
// first, then the earlier track's. A heap of the tracks finds the earliest; its events
// go on until another track's next one is due.
template <typename Visit>
void forEachInTimeOrder (const Sequence& sequence, Visit&& visit)
{
    struct Cursor
    {
        size_t next, end, track;
    };
    const auto& events = sequence.events;
    if (sequence.trackStart.size() == 1)
    {
        std::for_each (events.begin(), events.end(), visit);
        return;
    }

    const auto later = [&events] (const Cursor& a, const Cursor& b) {
        const auto &x = events[a.next], &y = events[b.next];
        if (x.tick != y.tick)
            return x.tick > y.tick;
        if (x.leading != y.leading)
            return y.leading;
        return a.track > b.track;
    };

    std::vector<Cursor> heap;
    for (size_t track = 0; track < sequence.trackStart.size(); ++track)
    {
        const auto end = track + 1 < sequence.trackStart.size() ? sequence.trackStart[track + 1] : events.size();
        if (sequence.trackStart[track] < end)
            heap.push_back ({ sequence.trackStart[track], end, track });
    }
    std::make_heap (heap.begin(), heap.end(), later);
    while (! heap.empty())
    {
        std::pop_heap (heap.begin(), heap.end(), later);
        auto& cursor = heap.back();
        const bool alone = heap.size() == 1;
        do
            visit (events[cursor.next++]);
        while (cursor.next < cursor.end && (alone || ! later (cursor, heap.front())));
        if (cursor.next < cursor.end)
            std::push_heap (heap.begin(), heap.end(), later);
        else
            heap.pop_back();
    }
}

// Appends a sequence's events to the song, in time order, the first tick falling at the
// song's end so far, which then moves to the sequence's last tick.
void appendInSeconds (Sequence& sequence, short division, double firstSecondsPerTick, MidiFileReader::Song& song)
{
    // Every tie broken by the file's order, so the sort need not be stable.
    auto& tempos = sequence.tempos;
    std::sort (tempos.begin(), tempos.end(),
               [] (const Tempo& a, const Tempo& b) { return a.tick != b.tick ? a.tick < b.tick : a.order < b.order; });

    // One pass over the tempo map (the framework's conversion walks it again for every
    // event).
    double tick = 0.0, seconds = song.seconds, perTick = firstSecondsPerTick;
    size_t nextTempo = 0;
    const auto advanceTo = [&] (double until) {
        for (; nextTempo < tempos.size() && tempos[nextTempo].tick <= until; ++nextTempo)
        {
            seconds += (tempos[nextTempo].tick - tick) * perTick;
            tick = tempos[nextTempo].tick;
            perTick = tempos[nextTempo].secondsPerBeat / division;
        }
        seconds += (until - tick) * perTick;
        tick = until;
    };

    if (song.events.empty())
        song.events.reserve (sequence.events.size());
    forEachInTimeOrder (sequence, [&] (const Event& event) {
        advanceTo (event.tick);
        if (event.hasOneDataByte())
            song.events.emplace_back (event.bytes[0], event.bytes[1], seconds);
        else
            song.events.emplace_back (event.bytes[0], event.bytes[1], event.bytes[2], seconds);
    });
    advanceTo (sequence.lastTick);
    song.seconds = seconds;
}

// An RMID file's Standard MIDI File: the body of its "data" chunk.
std::optional<Bytes> riffData (Bytes file)
{
    Bytes chunks { file.p + 12, file.end };
    while (chunks.left() >= 8)
    {
        const auto size = (size_t) juce::ByteOrder::littleEndianInt (chunks.p + 4);
        if (size > chunks.left() - 8)
            return {};
        if (chunks.startsWith ("data"))
            return Bytes { chunks.p + 8, chunks.p + 8 + size };
        const auto step = 8 + size + (size & 1);
        if (step > chunks.left())
            return {};
        chunks.p += step;
    }
    return {};
}

juce::String metaEventName (int type)
{
    static const std::pair<int, const char*> names[] = {
        { 0x00, "Sequence Number" },
        { 0x01, "Text" },
        { 0x02, "Copyright Notice" },
        { 0x03, "Sequence/Track Name" },
        { 0x04, "Instrument Name" },
        { 0x05, "Lyric" },
        { 0x06, "Marker" },
        { 0x07, "Cue Point" },
        { 0x20, "MIDI Channel Prefix" },
        { 0x2f, "End of Track" },
        { 0x51, "Set Tempo" },
        { 0x54, "SMPTE Offset" },
        { 0x58, "Time Signature" },
        { 0x59, "Key Signature" },
        { 0x7f, "Sequencer-Specific" },
    };
    for (const auto& [number, name] : names)
        if (number == type)
            return name;
    return "type " + hexByte (type);
}

struct Header
{
    juce::uint32 format = 0, tracks = 0;
    short division = 0;
    double firstSecondsPerTick = 0.0;
};

// The header of a Standard MIDI File, or of the one in an RMID file, after which `file`
// moves on.
Reason readHeader (Bytes& file, Header& header)
{
    if (file.left() >= 12 && file.startsWith ("RIFF") && std::memcmp (file.p + 8, "RMID", 4) == 0)
    {
        const auto data = riffData (file);
        if (! data)
            return juce::String ("an RMID file without a whole \"data\" chunk");
        file = *data;
    }
    if (file.left() < 14 || ! file.startsWith ("MThd"))
        return juce::String ("not a MIDI file (no whole \"MThd\" header at its start)");

    const auto headerSize = bigEndian (file.p + 4, 4);
    header.format = bigEndian (file.p + 8, 2);
    header.tracks = bigEndian (file.p + 10, 2);
    header.division = (short) bigEndian (file.p + 12, 2);
    if (headerSize < 6 || headerSize > file.left() - 8)
        return "its header claims " + juce::String (headerSize) + " bytes";
    if (header.format > 2)
        return "its format " + juce::String (header.format) + " is none of 0, 1 and 2";
    if (header.format == 0 && header.tracks != 1)
        return "it is of format 0, which holds one track, but names " + juce::String (header.tracks);
    if (header.tracks == 0)
        return juce::String ("its header names no track");

    const auto firstSecondsPerTick = secondsPerTick (header.division);
    if (! firstSecondsPerTick)
        return "its time division 0x" + juce::String::toHexString ((int) (juce::uint16) header.division)
               + " gives no clock (no ticks per beat or per frame, or an unknown frame rate)";
    header.firstSecondsPerTick = *firstSecondsPerTick;
    file.p += 8 + headerSize;
    return {};
}

Reason parseInto (Bytes file, Workspace& workspace, MidiFileReader::Song& song)
{
    Header header;
    if (auto reason = readHeader (file, header))
        return reason;

    // Formats 0 and 1 play their tracks together, timed by the tempo events of every
    // track; format 2 holds independent patterns, each timed by its own tempo events
    // from 120 beats per minute, one after another.
    auto& sequence = workspace.sequence;
    sequence.clear();
    const auto appendSequence = [&] {
        appendInSeconds (sequence, header.division, header.firstSecondsPerTick, song);
        if (sequence.last.track != 0)
            song.last = sequence.last;
        sequence.clear();
    };
    Reading reading;
    reading.takesTempo = header.division > 0;
    reading.mergesTracks = header.format == 1 && header.tracks > 1;
    // Chunks of other types among the tracks are skipped; bytes after the last are not read.
    for (juce::uint32 found = 0; found < header.tracks;)
    {
        if (file.left() < 8)
            return "it names " + juce::String (header.tracks) + " tracks but holds " + juce::String (found);
        const auto size = bigEndian (file.p + 4, 4);
        const bool isTrack = file.startsWith ("MTrk");
        const auto name = isTrack ? "track " + juce::String (found + 1) : "a chunk after track " + juce::String (found);
        if (size > file.left() - 8)
            return name + " runs past the end of the file";
        if (isTrack)
        {
            ++found;
            if (auto reason = readTrack ({ file.p + 8, file.p + 8 + size }, found, name, reading, workspace))
                return reason;
            if (header.format == 2)
                appendSequence();
        }
        file.p += 8 + size;
    }
    appendSequence();
    return {};
}

// The song's storage is kept for the next file.
Reason parse (Bytes file, Workspace& workspace, MidiFileReader::Song& song)
{
    song.events.clear();
    song.seconds = 0.0;
    song.last = {};
    auto reason = parseInto (file, workspace, song);
    if (reason)
    {
        song.events.clear();
        song.last = {};
    }
    return reason;
}
} // namespace

struct MidiFileReader::Storage : Workspace
{
};

MidiFileReader::MidiFileReader() : storage (std::make_unique<Storage>()) {}
MidiFileReader::~MidiFileReader() = default;

Problem MidiFileReader::read (const juce::String& option, const juce::File& file, Song& song)
{
    juce::MemoryBlock data;
    if (auto problem = InputFile::read (option, file, maxBytes, data))
        return problem;

    static const juce::uint8 nothing = 0;
    const auto* bytes = data.isEmpty() ? &nothing : static_cast<const juce::uint8*> (data.getData());
    if (auto reason = parse ({ bytes, bytes + data.getSize() }, *storage, song))
        return InputFile::name (option, file) + ": " + *reason;
    return {};
}

juce::String MidiFileReader::Song::describeLastEvent() const
{
    if (last.track == 0)
        return {};
    const auto* bytes = last.bytes;
    juce::String kind;
    if (bytes[0] == 0xff)
        kind = "a meta event (" + metaEventName (bytes[1]) + ")";
    else if (bytes[0] >= 0xf0)
        kind = bytes[0] == 0xf0 ? "a system exclusive event" : "an escape event";
    else
    {
        const auto message =
            takesOneDataByte (bytes[0]) ? juce::MidiMessage (bytes[0], bytes[1]) : juce::MidiMessage (bytes[0], bytes[1], bytes[2]);
        kind = "a channel message (" + message.getDescription() + ")";
    }
    return kind + " at tick " + juce::String (last.tick) + " of track " + juce::String (last.track);
}
