/*
 * A temporary folder of wave files whose path is placed in TAVREL_WAVEFORM_DIR for the fixture's
 * lifetime; the earlier value, or its absence, is restored on destruction. Waves are written as
 * mono 32-bit files at 48 kHz, under an optional sub-folder.
 */
#include "tests/support/WaveformFixture.h"

#include "tests/support/TestWaves.h"
#include "tests/support/WavBytes.h"

#include <cstdlib>

WaveformFixture::WaveformFixture() : TemporaryFolder ("tavrel-waves")
{
    if (const char* old = std::getenv ("TAVREL_WAVEFORM_DIR"))
    {
        // Copied because the string getenv returned may not survive the setenv below.
        previousValue = old;
        hadPreviousValue = true;
    }
    setenv ("TAVREL_WAVEFORM_DIR", getDirectory().getFullPathName().toRawUTF8(), 1);
}

WaveformFixture::~WaveformFixture()
{
    // The base destructor deletes the folder after the variable is restored.
    if (hadPreviousValue)
        setenv ("TAVREL_WAVEFORM_DIR", previousValue.toRawUTF8(), 1);
    else
        unsetenv ("TAVREL_WAVEFORM_DIR");
}

juce::File WaveformFixture::addWave (const juce::String& subFolder, const juce::String& fileName, const std::vector<float>& samples)
{
    // An empty sub-folder puts the file at the folder's top level.
    return write (subFolder.isEmpty() ? fileName : subFolder + "/" + fileName, WavBytes::written (samples));
}

juce::File WaveformFixture::addWave (const juce::String& subFolder, const juce::String& fileName,
                                     const std::function<float (double)>& shape)
{
    return addWave (subFolder, fileName, TestWaves::cycle (shape));
}

void WaveformFixture::addSineAndSaw()
{
    addWave ("Basic", "Sine.wav", TestWaves::sineCycle());
    // Saw.wav holds the rising ramp with every harmonic, not the band-limited sawCycle.
    addWave ("Basic", "Saw.wav", TestWaves::rampCycle());
}
