/*
 * Checks how wave files become wavetable sets: which channel and how many samples a file
 * contributes, and that broken, empty, odd or missing files give either no set or one whose every
 * band value is finite. FloatWav keeps the format and the samples chunk apart, so a case can alter
 * either before build joins them, and floatWav fills one from interleaved values.
 */
#include "engine/waves/WavetableLibrary.h"
#include "tests/support/SignalMeasures.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestWaves.h"
#include "tests/support/WavBytes.h"

#include <gtest/gtest.h>

#include <limits>

using namespace SignalMeasures;
using namespace TestWaves;

namespace
{
// A float WAV whose format and samples a case may change before it is put together.
struct FloatWav
{
    WavBytes::Format format;
    WavBytes::Chunk samples;

    juce::MemoryBlock build() const { return WavBytes::riff ({ WavBytes::fmt (format), samples }); }
};

// Interleaved values, one frame of the given channels after another.
FloatWav floatWav (const std::vector<float>& values, int channels = 1)
{
    const WavBytes::Format format { 3, channels, 32 };
    // The frame count is values.size() / channels, so integer division drops an incomplete last
    // frame. Frame i of channel ch reads index i·channels + ch; for stereo, frame 3 right is
    // values[7].
    return { format, WavBytes::data (format, (int) values.size() / channels,
                                     [&] (int i, int ch) { return values[(size_t) (i * channels + ch)]; }) };
}
} // namespace

// Each file's bands must equal those fromSamples makes from its first channel, so loading must pad
// or cut exactly as fromSamples does. The right channel of the stereo file is negated, so taking
// the wrong channel flips every sign.
TEST (WavetableLibrary, FilesContributeTheirFirstChannelPaddedOrCut)
{
    TemporaryFolder fixture;
    std::vector<float> longWave (4096);
    for (size_t i = 0; i < longWave.size(); ++i)
        longWave[i] = (float) std::sin (0.01 * (double) i);
    const std::vector<float> shortWave (longWave.begin(), longWave.begin() + 600);

    std::vector<float> stereo; // left: the long wave, right: its negation
    for (float s : longWave)
        stereo.insert (stereo.end(), { s, -s });

    struct Case
    {
        const char* name;
        FloatWav wav;
        std::vector<float> expectedStart;
    };
    const Case cases[] {
        { "short.wav", floatWav (shortWave), shortWave },
        { "long.wav", floatWav (longWave), longWave },
        { "stereo.wav", floatWav (stereo, 2), longWave },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto fromFile = WavetableLibrary::loadSet (fixture.write (c.name, c.wav.build()));
        const auto expected = WavetableSet::fromSamples (c.expectedStart.data(), (int) c.expectedStart.size());
        ASSERT_NE (fromFile, nullptr);
        for (int band = 0; band < WavetableSet::numBands; ++band)
            for (int i = 0; i < tableSize; ++i)
                ASSERT_FLOAT_EQ (fromFile->getBand (band)[i], expected->getBand (band)[i]);
    }
}

TEST (WavetableLibrary, MalformedFilesNeitherCrashNorPlayNaN)
{
    TemporaryFolder fixture;
    const auto good = floatWav (sineCycle());

    auto nanWav = good;
    static_cast<float*> (nanWav.samples.body.getData())[10] = std::numeric_limits<float>::quiet_NaN();
    auto hugeSize = good;
    hugeSize.samples.declaredSize = 0x7ffffff0;
    auto noData = good;
    noData.samples.body.reset();
    auto oneSample = good;
    // The one-sample chunk comes from a one-value floatWav, while the good mono float format is
    // kept.
    oneSample.samples = floatWav ({ 0.5f }).samples;
    auto noChannels = good;
    noChannels.format.channels = 0;
    auto oddBits = good;
    oddBits.format.tag = 1;
    oddBits.format.bits = 7;
    const auto whole = good.build();

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        bool loads;
    };
    const Case cases[] {
        { "good.wav", whole, true },
        { "truncated_header.wav", juce::MemoryBlock (whole.getData(), 30), false },
        { "truncated_data.wav", juce::MemoryBlock (whole.getData(), whole.getSize() / 2), true },
        { "empty.wav", {}, false },
        { "not_riff.wav", juce::MemoryBlock ("not a wave file at all", 22), false },
        { "nan.wav", nanWav.build(), false },
        { "huge_size.wav", hugeSize.build(), true },
        { "zero_length_data.wav", noData.build(), true },
        { "one_sample.wav", oneSample.build(), true },
        { "no_channels.wav", noChannels.build(), false },
        { "seven_bits.wav", oddBits.build(), false },
    };

    std::vector<WaveformFile> waves;
    for (const auto& c : cases)
        waves.push_back ({ fixture.write (c.name, c.bytes), "Fixture", c.name });
    const auto directory = fixture.getDirectory().getChildFile ("x.wav");
    directory.createDirectory();
    waves.push_back ({ directory, "Fixture", "x" });
    waves.push_back ({ fixture.getDirectory().getChildFile ("missing.wav"), "Fixture", "missing" });

    const WavetableLibrary library (waves);
    // The library keeps a slot for every entry, including those that fail to load, so indices stay
    // aligned with the list.
    ASSERT_EQ (library.getNumWaves(), (int) waves.size());

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        SCOPED_TRACE (cases[i].name);
        const auto* set = library.getSet ((int) i);
        if (! cases[i].loads)
        {
            EXPECT_EQ (set, nullptr);
            continue;
        }
        ASSERT_NE (set, nullptr);
        for (int band = 0; band < WavetableSet::numBands; ++band)
            for (int s = 0; s <= tableSize; ++s)
                ASSERT_TRUE (std::isfinite (set->getBand (band)[s]));
    }

    EXPECT_EQ (library.getSet ((int) std::size (cases)), nullptr);     // the directory
    EXPECT_EQ (library.getSet ((int) std::size (cases) + 1), nullptr); // the missing file
    // Indices below zero or past the last wave give null.
    EXPECT_EQ (library.getSet (-1), nullptr);
    EXPECT_EQ (library.getSet (library.getNumWaves()), nullptr);

    // One sample of 0.5 is a short pulse: padded with zeros, not repeated.
    const auto* pulse = library.getSet (8);
    ASSERT_NE (pulse, nullptr);
    EXPECT_NEAR (std::abs (harmonic (pulse->getBand (0), 1)), 1.0 / tableSize, 1e-6);
}
