#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <optional>

// The one way the program opens a wave file, engine and editor alike. The framework's
// WAV reader believes whatever a header claims: a "smpl" chunk claiming megabytes in a
// file of a few hundred bytes has it build millions of metadata entries for minutes,
// thousands of channels make it loop, and sample formats it cannot copy leave silence
// or garbage. So this reads the RIFF structure itself, from the one stream it opened and
// in a bounded number of buffered reads, and hands the framework's reader only the
// checked format and the samples wanted, rebuilt as a plain WAV in memory.
class WavFileReader
{
public:
    static constexpr int maxChannels = 64;
    static constexpr int maxChunks = 4096; // walked before the samples

    // The first numFrames frames (fewer when the file holds fewer) of the file's first
    // numChannels channels (fewer when it has fewer), from its first sample. Nothing
    // for a file it refuses: anything but a RIFF "WAVE" file (RF64 too), a chunk that
    // does not fit in the file (only the samples may be cut short), no format chunk
    // before the samples, more than maxChunks chunks before them, a sample format other
    // than 8, 16, 24 or 32-bit integers or 32-bit floats, 0 or more than maxChannels
    // channels, a read that delivers less than the stream's length promised, or a
    // sample that is not finite.
    static std::optional<juce::AudioBuffer<float>> read (const juce::File& file, int numFrames, int numChannels);

    // The same from a stream, read from its position 0; its length is taken from it.
    static std::optional<juce::AudioBuffer<float>> read (juce::InputStream& stream, int numFrames, int numChannels);
};
