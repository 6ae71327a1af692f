#include "tools/common/MidiFileReader.h"

#include "tools/common/InputFile.h"

#include <algorithm>
#include <cstring>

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

    const int framesPerSecond = -(division >> 8), ticksPerFrame = division & 0xff;
    if ((framesPerSecond == 24 || framesPerSecond == 25 || framesPerSecond == 29 || framesPerSecond == 30) && ticksPerFrame > 0)
        return 1.0 / (framesPerSecond * ticksPerFrame);
    return {};
}

// What the tracks hold, in ticks.
struct Ticks
{
    std::vector<juce::MidiMessage> messages;       // time stamps in ticks: exact, as no more than
                                                   // 2^20 deltas of under 2^28 ticks add up
    std::vector<std::pair<double, double>> tempos; // tick, seconds per beat
    double lastTick = 0.0;
    int events = 0;
    bool takesTempo = false; // only a division in ticks per beat does
};

// One track's events. Running status carries over meta and system exclusive events,
// as the framework's reader lets it; nothing after an end-of-track event counts.
Reason readTrack (Bytes track, const juce::String& name, Ticks& ticks)
{
    double tick = 0.0;
    juce::uint8 status = 0;
    const auto cutShort = name + " ends inside an event";
    while (track.p < track.end)
    {
        const auto delta = readVariableLength (track);
        if (! delta)
            return name + " has a delta time longer than four bytes or cut short";
        if (track.p == track.end)
            return cutShort;
        if (++ticks.events > MidiFileReader::maxEvents)
            return "it holds more than " + juce::String (MidiFileReader::maxEvents) + " events";
        tick += *delta;
        ticks.lastTick = std::max (ticks.lastTick, tick);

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
            if (metaType == 0x51 && *length == 3 && ticks.takesTempo)
                ticks.tempos.emplace_back (tick, bigEndian (track.p, 3) / 1.0e6);
            track.p += *length;
            if (metaType == 0x2f)
                break;
            continue;
        }
        if (first > 0xf0)
            return name + " holds the status byte " + hexByte (first) + ", which a MIDI file has no place for";

        if (first & 0x80)
            status = *track.p++;
        else if (status == 0)
            return name + " has data before its first status byte";

        const size_t size = (status & 0xe0) == 0xc0 ? 1 : 2; // program change and channel pressure take one
        if (track.left() < size)
            return cutShort;
        for (size_t i = 0; i < size; ++i)
            if (track.p[i] & 0x80)
                return name + " has the status byte " + hexByte (track.p[i]) + " where data belongs";
        if (size == 1)
            ticks.messages.emplace_back (status, track.p[0], tick);
        else
            ticks.messages.emplace_back (status, track.p[0], track.p[1], tick);
        track.p += size;
    }
    return {};
}

MidiFileReader::Song inSeconds (Ticks ticks, short division, double firstSecondsPerTick)
{
    std::stable_sort (ticks.messages.begin(), ticks.messages.end(), [] (const auto& a, const auto& b) {
        if (a.getTimeStamp() != b.getTimeStamp())
            return a.getTimeStamp() < b.getTimeStamp();
        return a.isNoteOff() && ! b.isNoteOff();
    });
    std::stable_sort (ticks.tempos.begin(), ticks.tempos.end(), [] (auto& a, auto& b) { return a.first < b.first; });

    // One pass over the tempo map (the framework's conversion walks it again for every
    // event).
    double tick = 0.0, seconds = 0.0, perTick = firstSecondsPerTick;
    size_t nextTempo = 0;
    const auto advanceTo = [&] (double until) {
        for (; nextTempo < ticks.tempos.size() && ticks.tempos[nextTempo].first <= until; ++nextTempo)
        {
            seconds += (ticks.tempos[nextTempo].first - tick) * perTick;
            tick = ticks.tempos[nextTempo].first;
            perTick = ticks.tempos[nextTempo].second / division;
        }
        seconds += (until - tick) * perTick;
        tick = until;
    };

    MidiFileReader::Song song;
    song.events = std::move (ticks.messages);
    for (auto& message : song.events)
    {
        advanceTo (message.getTimeStamp());
        message.setTimeStamp (seconds);
    }
    advanceTo (ticks.lastTick);
    song.seconds = seconds;
    return song;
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

Reason parse (Bytes file, MidiFileReader::Song& song)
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
    const auto format = bigEndian (file.p + 8, 2), tracks = bigEndian (file.p + 10, 2);
    const auto division = (short) bigEndian (file.p + 12, 2);
    if (headerSize < 6 || headerSize > file.left() - 8)
        return "its header claims " + juce::String (headerSize) + " bytes";
    if (format > 2)
        return "its format " + juce::String (format) + " is none of 0, 1 and 2";
    if (format == 0 && tracks != 1)
        return "it is of format 0, which holds one track, but names " + juce::String (tracks);

    const auto firstSecondsPerTick = secondsPerTick (division);
    if (! firstSecondsPerTick)
        return "its time division 0x" + juce::String::toHexString ((int) (juce::uint16) division)
               + " gives no clock (no ticks per beat or per frame, or an unknown frame rate)";

    Ticks ticks;
    ticks.takesTempo = division > 0;
    file.p += 8 + headerSize;
    // Chunks of other types among the tracks are skipped; bytes after the last are not read.
    for (juce::uint32 found = 0; found < tracks;)
    {
        if (file.left() < 8)
            return "it names " + juce::String (tracks) + " tracks but holds " + juce::String (found);
        const auto size = bigEndian (file.p + 4, 4);
        const bool isTrack = file.startsWith ("MTrk");
        const auto name = isTrack ? "track " + juce::String (found + 1) : "a chunk after track " + juce::String (found);
        if (size > file.left() - 8)
            return name + " runs past the end of the file";
        if (isTrack)
        {
            ++found;
            if (auto reason = readTrack ({ file.p + 8, file.p + 8 + size }, name, ticks))
                return reason;
        }
        file.p += 8 + size;
    }
    song = inSeconds (std::move (ticks), division, *firstSecondsPerTick);
    return {};
}
} // namespace

Problem MidiFileReader::read (const juce::String& option, const juce::File& file, Song& song)
{
    juce::MemoryBlock data;
    if (auto problem = InputFile::read (option, file, maxBytes, data))
        return problem;

    static const juce::uint8 nothing = 0;
    const auto* bytes = data.isEmpty() ? &nothing : static_cast<const juce::uint8*> (data.getData());
    if (auto reason = parse ({ bytes, bytes + data.getSize() }, song))
        return InputFile::name (option, file) + ": " + *reason;
    return {};
}
