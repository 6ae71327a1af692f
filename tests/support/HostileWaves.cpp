#include "support/HostileWaves.h"

#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>

namespace HostileWaves
{
juce::MemoryBlock waveBytes (const std::vector<float>& samples, int bits, int channels)
{
    juce::MemoryBlock bytes;
    {
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (
            new juce::MemoryOutputStream (bytes, false), 48000.0, (unsigned int) channels, bits, {}, 0));
        std::vector<const float*> pointers ((size_t) channels, samples.data());
        if (! samples.empty())
            writer->writeFromFloatArrays (pointers.data(), channels, (int) samples.size());
    }
    return bytes;
}

void addBytes (WaveformFixture& folder, const juce::String& path, const juce::MemoryBlock& bytes)
{
    auto file = folder.getDirectory().getChildFile (path);
    file.getParentDirectory().createDirectory();
    file.replaceWithData (bytes.getData(), bytes.getSize());
}

std::vector<float> sine (int length)
{
    return WaveformFixture::cycle ([] (double x) { return (float) std::sin (juce::MathConstants<double>::twoPi * x); }, length);
}

// Where a chunk starts in a file the framework wrote.
size_t chunkAt (const juce::MemoryBlock& bytes, const char* id)
{
    for (size_t at = 12; at + 8 <= bytes.getSize(); ++at)
        if (std::memcmp (bytes.begin() + at, id, 4) == 0)
            return at;
    return 0;
}

// The same samples, their format claiming another bit depth in the same frame size.
juce::MemoryBlock withBitsPerSample (juce::MemoryBlock bytes, int bits)
{
    const auto bitsField = (juce::int16) bits;
    bytes.copyFrom (&bitsField, (int) chunkAt (bytes, "fmt ") + 8 + 14, 2);
    return bytes;
}

void addTo (WaveformFixture& folder)
{
    folder.addWave ("Good", "Sine.wav", sine());

    const auto good = waveBytes (sine());
    addBytes (folder, "Hostile/Empty.wav", {});
    addBytes (folder, "Hostile/NotAWave.wav", juce::MemoryBlock ("this is plain text, not RIFF", 28));
    addBytes (folder, "Hostile/HeaderOnly.wav", juce::MemoryBlock (good.getData(), 44));
    addBytes (folder, "Hostile/Truncated.wav", juce::MemoryBlock (good.getData(), good.getSize() / 2));
    addBytes (folder, "Hostile/ZeroSamples.wav", waveBytes ({}));
    addBytes (folder, "Hostile/Stereo24.wav", waveBytes (sine (600), 24, 2));

    auto lying = good; // the data chunk claims four gigabytes
    const juce::uint32 huge = 0xfffffff0;
    for (size_t at = 12; at + 8 < lying.getSize(); ++at)
        if (std::memcmp (lying.begin() + at, "data", 4) == 0)
            lying.copyFrom (&huge, (int) at + 4, 4);
    addBytes (folder, "Hostile/LyingLength.wav", lying);

    auto notFinite = sine();
    notFinite[10] = std::numeric_limits<float>::quiet_NaN();
    notFinite[20] = std::numeric_limits<float>::infinity();
    addBytes (folder, "Hostile/NaN.wav", waveBytes (notFinite));

    // Ten million samples, made here and never committed.
    std::vector<float> long16 ((size_t) 10'000'000);
    for (size_t i = 0; i < long16.size(); ++i)
        long16[i] = (float) std::sin ((double) i * 0.01);
    addBytes (folder, "Hostile/TenMillion.wav", waveBytes (long16, 16));
    long16 = {};

    const auto hostile = folder.getDirectory().getChildFile ("Hostile");
    hostile.getChildFile ("Directory.wav").createDirectory();
    hostile.getChildFile ("Unreadable.wav").replaceWithData (good.getData(), good.getSize());
    ASSERT_EQ (symlink ("nowhere.wav", hostile.getChildFile ("Dangling.wav").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (symlink ("Self.wav", hostile.getChildFile ("Self.wav").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (symlink (".", folder.getDirectory().getChildFile ("Loop").getFullPathName().toRawUTF8()), 0);

    // A sampler chunk claiming 64 MiB and 2^31 loops in a file of 2 KB: the framework's
    // reader builds metadata for minutes.
    const auto format = chunkAt (good, "fmt ");
    juce::MemoryOutputStream smpl;
    smpl.write (good.getData(), format + 8 + juce::ByteOrder::littleEndianInt (good.begin() + format + 4));
    smpl.write ("smpl", 4);
    smpl.writeInt (64 << 20);
    for (int i = 0; i < 7; ++i)
        smpl.writeInt (0);
    smpl.writeInt (0x7fffffff);
    while (smpl.getDataSize() < 2048)
        smpl.writeByte (0);
    auto hugeSmpl = smpl.getMemoryBlock();
    const auto riffSize = (juce::uint32) hugeSmpl.getSize() - 8;
    hugeSmpl.copyFrom (&riffSize, 4, 4);
    addBytes (folder, "Hostile/HugeSmpl.wav", hugeSmpl);

    // Sample formats the framework cannot copy.
    addBytes (folder, "Hostile/Bits12.wav", withBitsPerSample (waveBytes (sine(), 16), 12));
    addBytes (folder, "Hostile/Bits20.wav", withBitsPerSample (waveBytes (sine(), 24), 20));
}
} // namespace HostileWaves
