#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace EditorFixtures
{
// A mouse event at a component-relative position, as the framework would deliver it.
inline juce::MouseEvent mouseAt (juce::Component& target, float x, float y,
                                 juce::ModifierKeys mods = {}, int clicks = 1)
{
    const juce::Point<float> position { x, y };
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position, mods, juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY,
             &target, &target, juce::Time::getCurrentTime(), position, juce::Time::getCurrentTime(),
             clicks, false };
}

inline const juce::ModifierKeys ctrl { juce::ModifierKeys::ctrlModifier };

// Writes a 16-bit WAV file of the given samples (one channel per vector).
inline void writeWave (const juce::File& file, const std::vector<std::vector<float>>& channels)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    const int numChannels = (int) channels.size();
    const int numSamples = (int) channels.front().size();
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    for (int ch = 0; ch < numChannels; ++ch)
        buffer.copyFrom (ch, 0, channels[(size_t) ch].data(), numSamples);

    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (new juce::FileOutputStream (file), 44100.0, (unsigned int) numChannels, 16, {}, 0));
    writer->writeFromAudioSampleBuffer (buffer, 0, numSamples);
}

inline std::vector<float> ramp (int numSamples, float from, float to)
{
    std::vector<float> samples ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        samples[(size_t) i] = from + (to - from) * (float) i / (float) juce::jmax (1, numSamples - 1);
    return samples;
}

// Points the processor's folder scan at a fresh folder for the lifetime of the object.
class ScopedWaveFolder
{
public:
    ScopedWaveFolder()
        : folder (juce::File::createTempFile ("tavrel-waves"))
    {
        folder.createDirectory();
        ::setenv ("TAVREL_WAVEFORM_DIR", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedWaveFolder()
    {
        ::unsetenv ("TAVREL_WAVEFORM_DIR");
        folder.deleteRecursively();
    }

    juce::File file (const juce::String& subFolder, const juce::String& name) const
    {
        return folder.getChildFile (subFolder).getChildFile (name);
    }

    const juce::File folder;
};
} // namespace EditorFixtures
