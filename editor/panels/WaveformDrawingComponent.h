#pragma once

#include "editor/widgets/ComponentUtils.h"
#include "editor/panels/WaveformEditor.h"

class TavrelSynthAudioProcessor;

// The "Custom Waveform" panel: the drawing surface and the button that hands the
// drawn wave to every voice.
class WaveformDrawingComponent : public juce::Component, public ComponentUtils
{
public:
    explicit WaveformDrawingComponent (TavrelSynthAudioProcessor* processor);

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::TextButton& getSetWavetableButton() noexcept { return setWavetableButton; }
    WaveformEditor& getWaveformEditor() noexcept { return waveformEditor; }

private:
    juce::TextButton setWavetableButton { "Set Custom Wavetable" };
    WaveformEditor waveformEditor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveformDrawingComponent)
};
