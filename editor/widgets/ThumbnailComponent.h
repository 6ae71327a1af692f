#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Draws the first channel of the buffer it was last given, or "No File Loaded".
class ThumbnailComponent : public juce::Component
{
public:
    enum ColourIds
    {
        emptyBackgroundColourId = 0x6000000,
        textColourId = 0x6000002,
        waveformColourId = 0x6000004
    };

    ThumbnailComponent();
    ~ThumbnailComponent() override = default;

    // Keeps a copy of every channel and sample and repaints; the sample rate is not shown.
    void setBuffer (double sampleRate, juce::AudioBuffer<float> buffer);
    const juce::AudioBuffer<float>& getBuffer() const noexcept { return heldBuffer; }

    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override {} // nothing to lay out

private:
    void updateColours();
    void paintEmpty (juce::Graphics&);
    void paintWaveform (juce::Graphics&);

    juce::AudioBuffer<float> heldBuffer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThumbnailComponent)
};
