#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>

// A temporary waveform folder that the processor scans instead of the user's:
// TAVREL_WAVEFORM_DIR points at it for the fixture's lifetime.
class WaveformFixture
{
public:
    WaveformFixture();
    ~WaveformFixture();

    const juce::File& getDirectory() const noexcept { return directory; }

    // Writes a mono float WAV of the given samples into sub-folder/name.
    juce::File addWave (const juce::String& subFolder, const juce::String& fileName, const std::vector<float>& samples);

    // One cycle of 1024 samples: sample i is shape (i / 1024.0).
    juce::File addWave (const juce::String& subFolder, const juce::String& fileName, const std::function<float (double)>& shape);

    static std::vector<float> cycle (const std::function<float (double)>& shape, int length = 1024);

private:
    juce::TemporaryFile temporary;
    juce::File directory;
    juce::String previousValue;
    bool hadPreviousValue = false;
};
