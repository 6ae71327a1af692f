// Any file content, read as the renderer reads a MIDI file, is refused on one line or
// gives a song it can play: whole channel messages in time order within the song's
// length, which pass through a MidiBuffer (as each block hands them to the processor)
// unchanged, and a song that lasts names its last event on one line. A run costs in
// proportion to its input.
#include "fuzz/FuzzSupport.h"
#include "tools/common/MidiFileReader.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

namespace
{
// A MidiBuffer takes a whole channel message by its status byte alone, so one message of
// each status the song holds passes through it; all of them would cost far more than
// reading them (and in one buffer their count squared, as the buffer walks the events
// before each one it adds). They go a few at one sample, which shows their order kept.
constexpr size_t eventsPerBuffer = 4;
constexpr size_t numStatusBytes = 0x70; // 0x80 to 0xef

struct Harness
{
    juce::TemporaryFile file { ".mid" };
    MidiFileReader reader;
    MidiFileReader::Song song; // its storage, the reader's and the others' serve every input
    std::vector<juce::MidiMessage> oneOfEachStatus;
    juce::MidiBuffer buffer;
};

void checkMessage (const juce::MidiMessage& message)
{
    const auto* bytes = message.getRawData();
    const int size = message.getRawDataSize();
    if (size < 1 || bytes[0] < 0x80 || bytes[0] >= 0xf0 || size != juce::MidiMessage::getMessageLengthFromFirstByte (bytes[0]))
        FuzzSupport::fail ("a message that is not a whole channel message");
    for (int i = 1; i < size; ++i)
        if (bytes[i] >= 0x80)
            FuzzSupport::fail ("a data byte with its top bit set");
}

// Every message at one sample, as a crowd of one tick reaches the processor.
void passThroughABuffer (juce::MidiBuffer& buffer, const juce::MidiMessage* messages, size_t count)
{
    buffer.clear();
    for (size_t i = 0; i < count; ++i)
        buffer.addEvent (messages[i], 0);

    size_t i = 0;
    for (const auto metadata : buffer)
    {
        const auto& message = messages[i++];
        if (metadata.numBytes != message.getRawDataSize()
            || std::memcmp (metadata.data, message.getRawData(), (size_t) metadata.numBytes) != 0)
            FuzzSupport::fail ("a message the buffer hands on otherwise");
    }
    if (i != count)
        FuzzSupport::fail ("the buffer lost messages");
}

void test (Harness& h, const uint8_t* data, int size)
{
    // Written plainly, as a new file: the framework's file stream calls fsync when it
    // truncates or flushes a file, and ext4 starts writing back a file truncated and
    // written again when it is closed; either would cost far more than the reading
    // under test.
    const auto& file = h.file.getFile();
    const auto path = file.getFullPathName().toStdString();
    std::remove (path.c_str());
    std::ofstream out (path, std::ios::binary);
    if (! out.write (reinterpret_cast<const char*> (data), size) || (out.close(), ! out))
        FuzzSupport::fail ("could not write the input file");

    auto& song = h.song;
    if (const auto problem = h.reader.read ("--midi", file, song))
    {
        if (problem->containsAnyOf ("\r\n") || ! problem->startsWith ("--midi " + file.getFullPathName() + ": "))
            FuzzSupport::fail ("a refusal that is not one line naming the file");
        return;
    }
    if (! std::isfinite (song.seconds) || song.seconds < 0.0)
        FuzzSupport::fail ("a song length that is not a finite time");
    const auto lastEvent = song.describeLastEvent();
    if ((song.seconds > 0.0 && lastEvent.isEmpty()) || lastEvent.containsAnyOf ("\r\n"))
        FuzzSupport::fail ("a song that lasts without naming its last event on one line");

    double last = 0.0;
    std::bitset<numStatusBytes> seen;
    auto& kinds = h.oneOfEachStatus;
    kinds.clear();
    for (const auto& message : song.events)
    {
        checkMessage (message);
        const auto time = message.getTimeStamp();
        if (! (time >= last && time <= song.seconds))
            FuzzSupport::fail ("an event out of order or past the song's end");
        last = time;

        if (const auto status = (size_t) message.getRawData()[0] - 0x80; ! seen[status])
        {
            seen.set (status);
            kinds.push_back (message);
        }
    }

    for (size_t first = 0; first < kinds.size(); first += eventsPerBuffer)
        passThroughABuffer (h.buffer, kinds.data() + first, std::min (eventsPerBuffer, kinds.size() - first));
}
} // namespace

TAVREL_FUZZ_TARGET (Harness, test)
