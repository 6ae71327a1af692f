#include "engine/WavFileReader.h"
#include "engine/WaveformFolder.h"
#include "support/WaveformFixture.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

namespace
{
bool run (const juce::StringArray& command, juce::String* output = nullptr)
{
    juce::ChildProcess process;
    if (! process.start (command))
        return false;
    const auto text = process.readAllProcessOutput();
    if (output != nullptr)
        *output = text;
    return process.waitForProcessToFinish (60000) && process.getExitCode() == 0;
}

// Through the program's own reader, so what the tools write is what it accepts.
juce::AudioBuffer<float> readWave (const juce::File& file)
{
    auto samples = WavFileReader::read (file, std::numeric_limits<int>::max(), WavFileReader::maxChannels);
    return samples.has_value() ? std::move (*samples) : juce::AudioBuffer<float>();
}

// Harmonic magnitudes 0..511 of one 1024-sample cycle.
std::vector<float> harmonics (const juce::AudioBuffer<float>& cycle)
{
    juce::dsp::FFT fft (10);
    std::vector<float> data (2048, 0.0f);
    std::copy (cycle.getReadPointer (0), cycle.getReadPointer (0) + 1024, data.begin());
    fft.performFrequencyOnlyForwardTransform (data.data(), true);
    return { data.begin(), data.begin() + 512 };
}
} // namespace

TEST (WaveGenerator, WritesBandLimitedSingleCycles)
{
    WaveformFixture fixture;
    ASSERT_TRUE (run ({ TAVREL_WAVE_GENERATOR, fixture.getDirectory().getFullPathName() }));

    const auto waves = WaveformFolder::scan (fixture.getDirectory());
    const auto names = WaveformFolder::choiceNames (waves);
    ASSERT_GE (waves.size(), 10u);
    for (const char* name : { "Sine", "Triangle", "Saw", "Square", "Pulse 25", "Pulse 12", "Soft Saw" })
        EXPECT_TRUE (names.contains (name)) << name;

    juce::StringArray folders;
    for (const auto& wave : waves)
    {
        SCOPED_TRACE (wave.displayName);
        folders.addIfNotAlreadyThere (wave.folderName);
        const auto cycle = readWave (wave.file);
        ASSERT_EQ (cycle.getNumChannels(), 1);
        ASSERT_EQ (cycle.getNumSamples(), 1024);
        EXPECT_NEAR (cycle.getMagnitude (0, 1024), 1.0f, 1e-4f);

        const auto h = harmonics (cycle);
        const float strongest = *std::max_element (h.begin(), h.end());
        EXPECT_LT (h[0], strongest * 1e-3f) << "no DC";
        for (size_t n = 129; n < h.size(); ++n)
            ASSERT_LT (h[n], strongest * 1e-4f) << "harmonic " << n;
    }
    EXPECT_GE (folders.size(), 2);

    // The saw's partials fall as 1/n (within the gentle taper at the top of the band).
    const auto saw = harmonics (readWave (waves[(size_t) names.indexOf ("Saw")].file));
    EXPECT_NEAR (saw[2] / saw[1], 0.5f, 0.01f);
    EXPECT_NEAR (saw[10] / saw[1], 0.1f, 0.005f);
}

TEST (Renderer, RendersAWaveFileAndReportsSpeed)
{
    WaveformFixture fixture;
    const auto out = fixture.getDirectory().getChildFile ("out.wav");
    juce::String text;
    ASSERT_TRUE (run ({ TAVREL_RENDER, "--out", out.getFullPathName(), "--rate", "44100", "--block", "100", "--seconds", "0.5",
                        "--set", "OSC1GAIN=-6", "--notes", "3" },
                      &text));
    EXPECT_TRUE (text.contains ("real-time factor"));

    const auto audio = readWave (out);
    EXPECT_EQ (audio.getNumChannels(), 2);
    EXPECT_EQ (audio.getNumSamples(), 22050);

    EXPECT_FALSE (run ({ TAVREL_RENDER, "--out", out.getFullPathName(), "--set", "NOSUCH=1" }));
    EXPECT_FALSE (run ({ TAVREL_RENDER, "--block", "0" }));
}
