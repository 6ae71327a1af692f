#pragma once

#include "editor/widgets/ComponentUtils.h"
#include "editor/widgets/CustomLookAndFeel.h"
#include "editor/widgets/LabeledSlider.h"
#include "editor/panels/OscillatorParameterIDs.h"
#include "editor/widgets/ThumbnailComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

class TavrelSynthAudioProcessor;

// One oscillator's panel: its wave menu and display ("Wave"), gain, pan and tuning
// ("Mix") and unison knobs ("Unison"). A 33 ms timer shows the sounding voice's
// modulated fine tune and pan on their knobs and keeps the wave display current.
class OscComponent : public juce::Component,
                     private juce::Timer,
                     private juce::AudioProcessorValueTreeState::Listener,
                     public ComponentUtils
{
public:
    OscComponent (TavrelSynthAudioProcessor* processor, juce::AudioProcessorValueTreeState& apvts, OscillatorParameterIDs ids);
    ~OscComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    void requestWaveReload() noexcept { waveNeedsReload = true; }
    bool isWaveReloadPending() const noexcept { return waveNeedsReload; }

    // The menu name of a path: the text after the last separator, up to its last dot.
    static juce::String menuNameOf (const juce::String& fullPath);

    // One tick of the 33 ms timer, public so that a display can be brought up to date at once.
    void refresh() { timerCallback(); }

    juce::ComboBox& getWaveSelector() noexcept { return waveSelector; }
    ThumbnailComponent& getWaveThumbnail() noexcept { return waveThumbnail; }
    const std::vector<juce::String>& getWavePaths() const noexcept { return wavePaths; }
    LabeledSlider& getKnob (const juce::String& name);

private:
    void timerCallback() override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;

    void attachKnob (LabeledSlider& knob, std::unique_ptr<SliderAttachment>& attachment, const juce::String& parameterID,
                     const juce::String& tooltip);
    void buildWaveMenu();
    bool isCustomChosen() const;
    void showModulation();
    void reloadWave();
    void showCustomTable();

    CustomLookAndFeel customLookAndFeel;
    TavrelSynthAudioProcessor* audioProcessor;
    juce::AudioProcessorValueTreeState& apvts;
    OscillatorParameterIDs ids;
    std::atomic<bool> waveNeedsReload { false };
    std::vector<juce::String> wavePaths;
    juce::Rectangle<int> waveFrame, unisonFrame, mixFrame;
    juce::RangedAudioParameter* typeParameter = nullptr;
    int oscillatorIndex = 0; // the same as ids.index

    juce::ComboBox waveSelector;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> waveAttachment;
    // The knobs, then their attachments, so that every attachment goes before its knob.
    LabeledSlider fineSlider { "Fine" }, semiSlider { "Semi" }, gainSlider { "Gain" }, panSlider { "Pan" };
    LabeledSlider voicesSlider { "Voices" }, detuneSlider { "Detune" }, spreadSlider { "Spread" };
    std::unique_ptr<SliderAttachment> fineAttachment, semiAttachment, gainAttachment, panAttachment;
    std::unique_ptr<SliderAttachment> voicesAttachment, detuneAttachment, spreadAttachment;
    ThumbnailComponent waveThumbnail;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OscComponent)
};
