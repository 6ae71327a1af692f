/*
 * Declares a choice parameter whose index is stored atomically as a float. The last entry of the
 * public, constant choice list serves as the custom choice.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The oscillator type choice. Unlike juce::AudioParameterChoice it stays defined
// with a single choice ("Custom" alone, when the waveform folder is empty).
class WaveChoiceParameter : public juce::RangedAudioParameter
{
public:
    WaveChoiceParameter (const juce::ParameterID& id, const juce::String& name, const juce::StringArray& choices);

    int getIndex() const noexcept;
    // By construction, the custom choice is the last entry of choices.
    int getCustomIndex() const noexcept { return choices.size() - 1; }
    juce::String getCurrentChoiceName() const { return choices[getIndex()]; }

    const juce::StringArray choices;

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }
    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override { return 0.0f; }
    // Reports at least two steps even when only one choice exists.
    int getNumSteps() const override { return juce::jmax (2, choices.size()); }
    bool isDiscrete() const override { return true; }
    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;

private:
    juce::NormalisableRange<float> range;
    // Written by setValue and read by getIndex and getValue; atomic so that these calls can come
    // from different threads.
    std::atomic<float> index { 0.0f };
};
