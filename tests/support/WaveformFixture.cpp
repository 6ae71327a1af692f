#include "support/WaveformFixture.h"

#include <cstdlib>

WaveformFixture::WaveformFixture() : temporary ("tavrel-waves"), directory (temporary.getFile())
{
    directory.createDirectory();
    if (const char* old = std::getenv ("TAVREL_WAVEFORM_DIR"))
    {
        previousValue = old;
        hadPreviousValue = true;
    }
    setenv ("TAVREL_WAVEFORM_DIR", directory.getFullPathName().toRawUTF8(), 1);
}

WaveformFixture::~WaveformFixture()
{
    if (hadPreviousValue)
        setenv ("TAVREL_WAVEFORM_DIR", previousValue.toRawUTF8(), 1);
    else
        unsetenv ("TAVREL_WAVEFORM_DIR");
    directory.deleteRecursively();
}

juce::File WaveformFixture::addWave (const juce::String& subFolder, const juce::String& fileName, const std::vector<float>& samples)
{
    auto folder = subFolder.isEmpty() ? directory : directory.getChildFile (subFolder);
    folder.createDirectory();
    auto file = folder.getChildFile (fileName);
    file.deleteFile();

    juce::WavAudioFormat format;
    auto stream = file.createOutputStream();
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), 44100.0, 1, 32, {}, 0));
    if (writer != nullptr)
    {
        stream.release();
        const float* channels[] = { samples.data() };
        writer->writeFromFloatArrays (channels, 1, (int) samples.size());
    }
    return file;
}

juce::File WaveformFixture::addWave (const juce::String& subFolder, const juce::String& fileName, const std::function<float (double)>& shape)
{
    return addWave (subFolder, fileName, cycle (shape));
}

std::vector<float> WaveformFixture::cycle (const std::function<float (double)>& shape, int length)
{
    std::vector<float> samples ((size_t) length);
    for (int i = 0; i < length; ++i)
        samples[(size_t) i] = shape (i / (double) length);
    return samples;
}
