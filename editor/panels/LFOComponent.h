#pragma once

#include "editor/widgets/AnimatedToggleSlider.h"
#include "editor/widgets/ComponentUtils.h"
#include "editor/widgets/CustomLookAndFeel.h"
#include "editor/panels/LFOParameterIDs.h"
#include "editor/widgets/LabeledSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>

class TavrelSynthAudioProcessor;

// One LFO: wave menu, polarity switch, a preview of one cycle and three knobs.
class LFOComponent : public juce::Component, public ComponentUtils
{
public:
    // The processor and the sample rate are part of the panel's public shape; it keeps neither.
    LFOComponent (juce::AudioProcessorValueTreeState& apvts, TavrelSynthAudioProcessor* processor, double sampleRate, LFOParameterIDs ids,
                  float hueShift);
    ~LFOComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // One cycle of the wave, one point per pixel column of the preview's inner area,
    // swinging by +-depth about its middle. Empty when the area has no columns.
    static juce::Path buildPreviewPath (juce::Rectangle<int> previewArea, int wave, float depth);
    static float previewValue (int wave, float phase, juce::Random& random);

    // The Frequency knob's two text modes; the value stays in hertz either way.
    static juce::String hertzText (double hertz);
    static juce::String timeText (double hertz);
    static double hertzFromText (const juce::String& text, double currentHertz);
    static double hertzFromTimeText (const juce::String& text, double currentHertz);

    int getSelectedWave() const noexcept { return selectedWave; }
    float getHueShift() const noexcept { return hueShift; }
    juce::Rectangle<int> getPreviewArea() const noexcept { return previewArea; }
    juce::Rectangle<int> getPolarityArea() const noexcept { return polarityArea; }
    LabeledSlider& getFrequencySlider() noexcept { return frequencySlider; }
    LabeledSlider& getDepthSlider() noexcept { return depthSlider; }
    LabeledSlider& getPhaseSlider() noexcept { return phaseSlider; }
    juce::ComboBox& getWaveSelector() noexcept { return waveSelector; }
    AnimatedToggleSlider& getPolarityToggle() noexcept { return polarityToggle; }

private:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;

    using TextFromHertz = juce::String (*) (double hertz);
    using HertzFromText = double (*) (const juce::String& text, double currentHertz);

    void drawWavePreview (juce::Graphics&, juce::Rectangle<int> area);
    void useHertzText();
    void useTimeText();
    void useFrequencyText (TextFromHertz toText, HertzFromText fromText);
    static juce::String formatTime (double seconds);
    void waveSelectionChanged();

    static float previewSine (float p);
    static float previewTriangle (float p);
    static float previewSawUp (float p);
    static float previewSawDown (float p);
    static float previewSquare (float p);
    static float previewRandom (juce::Random& random);

    int selectedWave = 0;
    LFOParameterIDs ids; // read only while the controls are attached
    CustomLookAndFeel customLookAndFeel;
    juce::Rectangle<int> polarityArea;
    juce::Rectangle<int> previewArea;
    float hueShift = 0.0f;
    juce::RangedAudioParameter* depthParameter = nullptr;

    LabeledSlider frequencySlider { "Frequency" };
    std::unique_ptr<SliderAttachment> frequencyAttachment;
    LabeledSlider depthSlider { "Depth" };
    std::unique_ptr<SliderAttachment> depthAttachment;
    LabeledSlider phaseSlider { "Phase" };
    std::unique_ptr<SliderAttachment> phaseAttachment;
    juce::ComboBox waveSelector;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> waveAttachment;
    AnimatedToggleSlider polarityToggle;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> polarityAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LFOComponent)
};
