#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A float parameter that ignores typed text reading as NaN or infinity:
// the parameter keeps the value it has.
class SafeFloatParameter : public juce::AudioParameterFloat
{
public:
    using TextToValue = float (*) (const juce::String&);

    // textToValue reads typed text in the parameter's own unit; null reads a plain number.
    SafeFloatParameter (const juce::ParameterID& id, const juce::String& parameterName, juce::NormalisableRange<float> valueRange,
                        float defaultValue, juce::String (*valueToText) (float, int), TextToValue textToValue);

    float getValueForText (const juce::String& text) const override;

private:
    const TextToValue textToValue;
};
