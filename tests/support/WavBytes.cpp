/*
 * Produces WAV files as bytes for tests: through the framework's writer, or built from chunks
 * whose size, format and sample fields the caller sets. riff wraps chunks made by fmt, data or
 * hugeSamplerChunk and writes each through writeChunk, then patches the RIFF size to the true
 * length. chunkAt finds a chunk's offset in a finished file.
 */
#include "tests/support/WavBytes.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstring>

namespace WavBytes
{
juce::MemoryBlock written (const std::vector<float>& samples, int bits, int channels)
{
    juce::MemoryBlock bytes;
    {
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format.createWriterFor (new juce::MemoryOutputStream (bytes, false), 48000.0, (unsigned int) channels, bits, {}, 0));
        // Every channel points at the same samples; with no samples the file holds a header only.
        std::vector<const float*> pointers ((size_t) channels, samples.data());
        if (! samples.empty())
            writer->writeFromFloatArrays (pointers.data(), channels, (int) samples.size());
    }
    return bytes;
}

void writeChunk (juce::OutputStream& out, const Chunk& chunk)
{
    out.write (chunk.id, 4);
    // A negative declared size writes the body's true size; any other value is written as given.
    out.writeInt ((int) (chunk.declaredSize < 0 ? (juce::int64) chunk.body.getSize() : chunk.declaredSize));
    out << chunk.body;
    // An odd body takes a pad byte that the size field does not count.
    if (chunk.body.getSize() % 2 != 0)
        out.writeByte (0);
}

juce::MemoryBlock riff (const std::vector<Chunk>& chunks, const char* form, const std::function<void (juce::OutputStream&)>& moreChunks)
{
    juce::MemoryOutputStream out;
    out.write (form, 4);
    out.writeInt (0); // patched below
    out.write ("WAVE", 4);
    for (const auto& chunk : chunks)
        writeChunk (out, chunk);
    if (moreChunks)
        moreChunks (out);

    auto bytes = out.getMemoryBlock();
    // The size counts everything after the first eight bytes, including chunks moreChunks wrote.
    const auto size = juce::ByteOrder::swapIfBigEndian ((juce::uint32) bytes.getSize() - 8);
    bytes.copyFrom (&size, 4, 4);
    return bytes;
}

Chunk fmt (const Format& f)
{
    juce::MemoryOutputStream out;
    // Two channels of 24 bits give 6, and the byte rate below becomes 48000·6 = 288000.
    const int align = f.blockAlign >= 0 ? f.blockAlign : f.channels * f.bits / 8;
    out.writeShort ((short) f.tag);
    out.writeShort ((short) f.channels);
    out.writeInt (f.sampleRate);
    out.writeInt ((int) ((juce::uint32) f.sampleRate * (juce::uint32) align));
    out.writeShort ((short) align);
    out.writeShort ((short) f.bits);
    if (f.tag == 0xfffe)
    {
        // Extensible: extension size 22, valid bits equal to the container bits, then the
        // sub-format and the fixed bytes, whose last byte standardSuffix chooses.
        out.writeShort (22);
        out.writeShort ((short) f.bits);
        out.writeInt (0); // channel mask
        out.writeInt ((int) f.subFormat);
        const unsigned char suffix[] { 0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                       0x00, 0xaa, 0x00, 0x38, 0x9b, static_cast<unsigned char> (f.standardSuffix ? 0x71 : 0x72) };
        out.write (suffix, sizeof (suffix));
    }
    return { "fmt ", out.getMemoryBlock() };
}

Chunk data (const Format& f, int frames, const std::function<double (int, int)>& sample)
{
    juce::MemoryOutputStream out;
    // Float when the tag is 3 or an extensible format's sub-format is 3.
    const bool isFloat = f.tag == 3 || (f.tag == 0xfffe && f.subFormat == 3);
    for (int i = 0; i < frames; ++i)
        for (int ch = 0; ch < f.channels; ++ch)
        {
            const double v = sample (i, ch);
            if (isFloat)
                out.writeFloat ((float) v);
            else if (f.bits == 8)
                out.writeByte ((char) (juce::uint8) juce::roundToInt (128.0 + 127.0 * v));
            else
            {
                // Scaled to the largest positive value and written little-endian: at 16 bits, 1
                // gives 32767 and -0.5 gives -16384, bytes 0x00 then 0xc0.
                const auto scaled = (juce::int64) std::llround (v * (std::ldexp (1.0, f.bits - 1) - 1.0));
                for (int b = 0; b < f.bits / 8; ++b)
                    out.writeByte ((char) ((scaled >> (8 * b)) & 0xff));
            }
        }
    return { "data", out.getMemoryBlock() };
}

Chunk hugeSamplerChunk (int bodySize)
{
    juce::MemoryOutputStream body;
    for (int i = 0; i < 7; ++i) // manufacturer to SMPTE offset
        body.writeInt (0);
    body.writeInt (0x7fffffff); // loops
    // 32 bytes are always written; zeros pad the body up to bodySize when it is larger.
    while ((int) body.getDataSize() < bodySize)
        body.writeByte (0);
    // The declared size is 64 << 20 bytes while the body holds only bodySize.
    return { "smpl", body.getMemoryBlock(), 64 << 20 };
}

size_t chunkAt (const juce::MemoryBlock& bytes, const char* id)
{
    // Scans byte by byte past the 12-byte file header, so a match inside a chunk's body also
    // counts; 0 cannot be a match and means none.
    for (size_t at = 12; at + 8 <= bytes.getSize(); ++at)
        if (std::memcmp (bytes.begin() + at, id, 4) == 0)
            return at;
    return 0;
}
} // namespace WavBytes
