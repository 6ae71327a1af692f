// Any file content, read as the renderer reads a MIDI file, is refused on one line or
// gives a song it can play: whole channel messages in time order within the song's
// length, which pass through a MidiBuffer (as each block hands them to the processor)
// unchanged.
#include "fuzz/FuzzSupport.h"
#include "tools/common/MidiFileReader.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace
{
struct Harness
{
    juce::TemporaryFile file { ".mid" };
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

void test (Harness& h, const uint8_t* data, int size)
{
    // Written plainly, as a new file: the framework's file streams sync to disk on
    // closing, and a file truncated and written again is flushed on closing too (ext4),
    // either costing far more than the reading under test.
    const auto& file = h.file.getFile();
    const auto path = file.getFullPathName().toStdString();
    std::remove (path.c_str());
    std::ofstream out (path, std::ios::binary);
    if (! out.write (reinterpret_cast<const char*> (data), size) || (out.close(), ! out))
        FuzzSupport::fail ("could not write the input file");

    MidiFileReader::Song song;
    if (const auto problem = MidiFileReader::read ("--midi", file, song))
    {
        if (problem->containsAnyOf ("\r\n") || ! problem->startsWith ("--midi " + file.getFullPathName() + ": "))
            FuzzSupport::fail ("a refusal that is not one line naming the file");
        return;
    }
    if (! std::isfinite (song.seconds) || song.seconds < 0.0)
        FuzzSupport::fail ("a song length that is not a finite time");

    juce::MidiBuffer buffer;
    double last = 0.0;
    for (const auto& message : song.events)
    {
        checkMessage (message);
        const auto time = message.getTimeStamp();
        if (! (time >= last && time <= song.seconds))
            FuzzSupport::fail ("an event out of order or past the song's end");
        last = time;
        buffer.addEvent (message, 0);
    }

    size_t i = 0;
    for (const auto metadata : buffer)
    {
        const auto& message = song.events[i++];
        if (metadata.numBytes != message.getRawDataSize()
            || std::memcmp (metadata.data, message.getRawData(), (size_t) metadata.numBytes) != 0)
            FuzzSupport::fail ("a message the buffer hands on otherwise");
    }
    if (i != song.events.size())
        FuzzSupport::fail ("the buffer lost messages");
}
} // namespace

TAVREL_FUZZ_TARGET (Harness, test)
