/*
 * Walks a WAV file's RIFF chunks through a buffered stream, seeking to each chunk header in turn
 * until it reaches the data chunk. parseFormat validates the fmt chunk. The wanted bytes of the
 * data chunk are read once, wrapped by plainWav in a minimal header that carries only that format,
 * and decoded from memory by the framework's WAV reader. readSamples then refuses any non-finite
 * sample. Any failed check or short read along the way returns nothing.
 */
#include "engine/waves/WavFileReader.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr int bufferSize = 1 << 16;
constexpr int pcmTag = 1, floatTag = 3, extensibleTag = 0xfffe;

struct Format
{
    int tag; // pcmTag or floatTag
    int channels, sampleRate, bitsPerSample;

    // For example, 2 channels of 24 bits give 6 bytes per frame.
    int bytesPerFrame() const noexcept { return channels * bitsPerSample / 8; }
};

bool hasId (const char* bytes, const char* id) { return std::memcmp (bytes, id, 4) == 0; }
int short16 (const char* bytes) { return (int) juce::ByteOrder::littleEndianShort (bytes); }
juce::uint32 int32 (const char* bytes) { return juce::ByteOrder::littleEndianInt (bytes); }

// A read that delivers fewer bytes than asked for counts as a failure.
bool readExactly (juce::InputStream& in, void* destination, int numBytes) { return in.read (destination, numBytes) == numBytes; }

// The sample formats the framework's reader copies correctly: integers of 8, 16, 24 or
// 32 bits and 32-bit floats, plain or in the extensible form; nothing else.
std::optional<Format> parseFormat (const char* body, int length)
{
    if (length < 16)
        return {};

    int tag = short16 (body);
    if (tag == extensibleTag)
    {
        // The sub-format GUID: the plain tag, then the standard suffix.
        static constexpr unsigned char suffix[] { 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
        // An extensible body must be 40 bytes long with an extension size of at least 22. The real
        // tag is then taken from the first four bytes of the sub-format at offset 24.
        if (length < 40 || short16 (body + 16) < 22 || std::memcmp (body + 28, suffix, sizeof (suffix)) != 0)
            return {};
        tag = (int) int32 (body + 24);
    }

    const Format format { tag, short16 (body + 2), (int) int32 (body + 4), short16 (body + 14) };
    const int bits = format.bitsPerSample;
    const bool copyable = tag == floatTag ? bits == 32 : tag == pcmTag && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    // The block align at offset 12 must equal the computed frame size, for example 4 for stereo
    // 16-bit.
    const bool framed =
        format.channels >= 1 && format.channels <= WavFileReader::maxChannels && short16 (body + 12) == format.bytesPerFrame();

    // A sample rate beyond the int range turns negative through the cast and is refused here.
    if (! copyable || ! framed || format.sampleRate <= 0)
        return {};
    return format;
}

// A plain WAV holding only the checked format and the given sample bytes.
juce::MemoryBlock plainWav (const Format& format, const juce::MemoryBlock& samples)
{
    juce::MemoryOutputStream out;
    const auto dataSize = (int) samples.getSize();
    out.write ("RIFF", 4);
    // The RIFF size is 4 for "WAVE", 24 for the fmt chunk header and its 16-byte body, 8 for the
    // data header, then the samples.
    out.writeInt (4 + 24 + 8 + dataSize);
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort ((short) format.tag);
    out.writeShort ((short) format.channels);
    out.writeInt (format.sampleRate);
    // The byte rate is clamped because 64 channels of 32 bits at a large sample rate would
    // overflow int.
    out.writeInt ((int) std::min ((juce::int64) std::numeric_limits<int>::max(), (juce::int64) format.sampleRate * format.bytesPerFrame()));
    out.writeShort ((short) format.bytesPerFrame());
    out.writeShort ((short) format.bitsPerSample);
    out.write ("data", 4);
    out.writeInt (dataSize);
    out << samples;
    return out.getMemoryBlock();
}

std::optional<juce::AudioBuffer<float>> readSamples (juce::InputStream& in, const Format& format, juce::int64 available, int numFrames,
                                                     int numChannels)
{
    // Whole frames only: 1001 bytes available at 4 bytes per frame give 250 frames, and a negative
    // numFrames gives 0.
    const int frames = (int) std::min ((juce::int64) juce::jmax (0, numFrames), available / format.bytesPerFrame());
    // At least one channel even when numChannels is 0 or less, and never more than the file has.
    juce::AudioBuffer<float> samples (juce::jlimit (1, format.channels, numChannels), frames);
    // Nothing is read or decoded for zero frames.
    if (frames == 0)
        return samples;

    juce::MemoryBlock bytes ((size_t) frames * (size_t) format.bytesPerFrame());
    if (! readExactly (in, bytes.getData(), (int) bytes.getSize()))
        return {};

    juce::WavAudioFormat wav;
    // The reader takes ownership of the memory stream.
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (new juce::MemoryInputStream (plainWav (format, bytes), true), true));
    if (reader == nullptr || ! reader->read (samples.getArrayOfWritePointers(), samples.getNumChannels(), 0, frames))
        return {};

    for (int ch = 0; ch < samples.getNumChannels(); ++ch)
    {
        const auto* data = samples.getReadPointer (ch);
        if (! std::all_of (data, data + frames, [] (float s) { return std::isfinite (s); }))
            return {};
    }
    return samples;
}
} // namespace

std::optional<juce::AudioBuffer<float>> WavFileReader::read (const juce::File& file, int numFrames, int numChannels)
{
    if (! file.existsAsFile())
        return {};

    juce::FileInputStream in (file);
    if (in.failedToOpen())
        return {};
    return read (in, numFrames, numChannels);
}

std::optional<juce::AudioBuffer<float>> WavFileReader::read (juce::InputStream& source, int numFrames, int numChannels)
{
    // The length is only a promise: a file replaced since it was opened may hold less,
    // and any read that falls short refuses the file.
    const auto length = source.getTotalLength();
    juce::BufferedInputStream in (source, bufferSize);
    char riff[12];
    // Only a RIFF header with the WAVE form is accepted, and it is read from position 0 whatever
    // the stream's current position.
    if (length < 12 || ! in.setPosition (0) || ! readExactly (in, riff, 12) || ! hasId (riff, "RIFF") || ! hasId (riff + 8, "WAVE"))
        return {};

    std::optional<Format> format;
    juce::int64 position = 12;
    for (int chunk = 0; chunk < maxChunks && position + 8 <= length; ++chunk)
    {
        char header[8];
        if (! in.setPosition (position) || ! readExactly (in, header, 8))
            return {};

        // The size is an unsigned 32-bit field widened to int64, so it is never negative and the
        // sums below cannot overflow.
        const juce::int64 start = position + 8, size = int32 (header + 4);
        // A data chunk is cut to what the file holds. Reaching it before any fmt chunk refuses the
        // file.
        if (hasId (header, "data"))
            return format.has_value() ? readSamples (in, *format, std::min (size, length - start), numFrames, numChannels) : std::nullopt;
        // Every other chunk must fit entirely within the file.
        if (start + size > length)
            return {};

        if (hasId (header, "fmt "))
        {
            char body[40];
            // At most 40 bytes of the fmt body are read and the rest is skipped. A later fmt chunk
            // replaces the earlier format.
            const int bodySize = (int) std::min (size, (juce::int64) sizeof (body));
            format = readExactly (in, body, bodySize) ? parseFormat (body, bodySize) : std::nullopt;
            if (! format.has_value())
                return {};
        }

        // Every chunk moves the walk on by at least its header.
        position = start + size + (size & 1);
    }
    // Reached when the chunk limit is hit or the headers run out before any data chunk.
    return {};
}
