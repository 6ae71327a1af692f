#pragma once

#include "tests/support/TemporaryFolder.h"

#include <functional>
#include <vector>

// A temporary waveform folder that the processor scans instead of the user's:
// TAVREL_WAVEFORM_DIR points at it for the fixture's lifetime.
class WaveformFixture : public TemporaryFolder
{
public:
    WaveformFixture();
    ~WaveformFixture();

    // Writes a mono float WAV of the given samples into sub-folder/name.
    juce::File addWave (const juce::String& subFolder, const juce::String& fileName, const std::vector<float>& samples);

    // One cycle of 1024 samples: sample i is shape (i / 1024.0).
    juce::File addWave (const juce::String& subFolder, const juce::String& fileName, const std::function<float (double)>& shape);

    // A "Basic" sub-folder holding "Sine" and "Saw" (a rising ramp).
    void addSineAndSaw();

private:
    juce::String previousValue;
    bool hadPreviousValue = false;
};
