/*
 * Writes one good sine wave and a set of damaged, lying or unreadable wave files, links and
 * folders into a waveform fixture. Most hostile files start as the bytes of a valid wave that are
 * then cut short, patched or replaced. The WavBytes helpers find a chunk by its four-character ID,
 * so a field can be overwritten at a known offset inside it.
 */
#include "tests/support/HostileWaves.h"

#include "tests/support/TestWaves.h"
#include "tests/support/WavBytes.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
using namespace WavBytes;

// The same samples, their format claiming another bit depth in the same frame size.
juce::MemoryBlock withBitsPerSample (juce::MemoryBlock bytes, int bits)
{
    const auto bitsField = (juce::int16) bits;
    // Past the chunk's 8-byte ID and size, the format body holds format, channels, sample rate,
    // byte rate and block align before bits per sample at offset 14; block align is left as it
    // was, so the claimed depth no longer fits the frame.
    bytes.copyFrom (&bitsField, (int) chunkAt (bytes, "fmt ") + 8 + 14, 2);
    return bytes;
}
} // namespace

namespace HostileWaves
{
void addTo (WaveformFixture& folder)
{
    const auto sine = TestWaves::sineCycle();
    folder.addWave ("Good", "Sine.wav", sine);

    const auto good = written (sine);
    folder.write ("Hostile/Empty.wav", {});
    folder.write ("Hostile/NotAWave.wav", juce::MemoryBlock ("this is plain text, not RIFF", 28));
    folder.write ("Hostile/HeaderOnly.wav", juce::MemoryBlock (good.getData(), 44));
    folder.write ("Hostile/Truncated.wav", juce::MemoryBlock (good.getData(), good.getSize() / 2));
    folder.write ("Hostile/ZeroSamples.wav", written ({}));
    folder.write ("Hostile/Stereo24.wav", written (TestWaves::sineCycle (1, 0.0f, 600), 24, 2));

    auto lying = good; // the data chunk claims four gigabytes
    const juce::uint32 huge = 0xfffffff0;
    // Plus 4 skips the "data" ID to reach the chunk's size field.
    lying.copyFrom (&huge, (int) chunkAt (lying, "data") + 4, 4);
    folder.write ("Hostile/LyingLength.wav", lying);

    auto notFinite = sine;
    notFinite[10] = std::numeric_limits<float>::quiet_NaN();
    notFinite[20] = std::numeric_limits<float>::infinity();
    folder.write ("Hostile/NaN.wav", written (notFinite));

    // Ten million samples, made here and never committed.
    std::vector<float> long16 ((size_t) 10'000'000);
    // Written at 16 bits, the ten million samples take 20 MB.
    for (size_t i = 0; i < long16.size(); ++i)
        long16[i] = (float) std::sin ((double) i * 0.01);
    folder.write ("Hostile/TenMillion.wav", written (long16, 16));
    long16 = {};

    const auto hostile = folder.getDirectory().getChildFile ("Hostile");
    // A folder named like a wave file, and a good copy whose permissions the folder test removes
    // before construction.
    hostile.getChildFile ("Directory.wav").createDirectory();
    hostile.getChildFile ("Unreadable.wav").replaceWithData (good.getData(), good.getSize());
    ASSERT_EQ (symlink ("nowhere.wav", hostile.getChildFile ("Dangling.wav").getFullPathName().toRawUTF8()), 0);
    // Self.wav links to itself, so resolving it fails; Loop points at the fixture's own folder, so
    // a walk that follows links would revisit it without end.
    ASSERT_EQ (symlink ("Self.wav", hostile.getChildFile ("Self.wav").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (symlink (".", folder.getDirectory().getChildFile ("Loop").getFullPathName().toRawUTF8()), 0);

    folder.write ("Hostile/HugeSmpl.wav", riff ({ fmt ({ 3, 1, 32 }), hugeSamplerChunk (2000) }));

    // Sample formats the framework cannot copy.
    folder.write ("Hostile/Bits12.wav", withBitsPerSample (written (sine, 16), 12));
    folder.write ("Hostile/Bits20.wav", withBitsPerSample (written (sine, 24), 20));
}
} // namespace HostileWaves
