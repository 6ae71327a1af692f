#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

// WAV files as bytes: as the framework writes them, or put together chunk by chunk so
// that any field can lie.
namespace WavBytes
{
// A file the framework's writer makes at 48 kHz, every channel holding the same samples.
juce::MemoryBlock written (const std::vector<float>& samples, int bits = 32, int channels = 1);

struct Chunk
{
    const char* id;
    juce::MemoryBlock body;
    juce::int64 declaredSize = -1; // -1: the body's size
};

// The chunk's header and body, and the pad byte an odd body takes.
void writeChunk (juce::OutputStream& out, const Chunk& chunk);

// A RIFF file of the given chunks, its size field telling its true size.
juce::MemoryBlock riff (const std::vector<Chunk>& chunks, const char* form = "RIFF",
                        const std::function<void (juce::OutputStream&)>& moreChunks = {});

struct Format
{
    int tag = 1, channels = 1, bits = 16;
    int blockAlign = -1;        // -1: channels x bits / 8
    juce::uint32 subFormat = 0; // extensible only: the plain tag inside the GUID
    bool standardSuffix = true; // extensible only
    int sampleRate = 48000;
};

Chunk fmt (const Format& format);

// sample (frame, channel) in -1..1, written in the format's encoding.
Chunk data (const Format& format, int frames, const std::function<double (int, int)>& sample);

// A sampler chunk claiming 64 MiB and 2^31 loops: the framework's reader builds
// metadata from it for minutes.
Chunk hugeSamplerChunk (int bodySize = 36);

// Where a chunk starts in a file (0 when it has none).
size_t chunkAt (const juce::MemoryBlock& bytes, const char* id);
} // namespace WavBytes
