/*
 * A float parameter whose value text and typed-text reader may each be null, falling back to the
 * framework's own, and whose text reading refuses non-finite results.
 */
#include "engine/parameters/SafeFloatParameter.h"

#include <cmath>

namespace
{
juce::AudioParameterFloatAttributes attributesFor (juce::String (*valueToText) (float, int))
{
    juce::AudioParameterFloatAttributes attributes;
    return valueToText != nullptr ? attributes.withStringFromValueFunction (valueToText) : attributes;
}
} // namespace

SafeFloatParameter::SafeFloatParameter (const juce::ParameterID& id, const juce::String& parameterName,
                                        juce::NormalisableRange<float> valueRange, float defaultValue,
                                        juce::String (*valueToText) (float, int), TextToValue textToValueToUse)
    : juce::AudioParameterFloat (id, parameterName, valueRange, defaultValue, attributesFor (valueToText))
    , textToValue (textToValueToUse)
{
}

float SafeFloatParameter::getValueForText (const juce::String& text) const
{
    // "inf" or "1e99" would pin the value to an end of the range, "nan" would poison it.
    const double number = text.getDoubleValue();
    const float typed = textToValue != nullptr ? textToValue (text) : text.getFloatValue();
    // The double check catches text past double's range, and the float check catches overflow in
    // the reader or in the float conversion, as with 1e99.
    if (! std::isfinite (number) || ! std::isfinite (typed))
        return static_cast<const juce::AudioProcessorParameter&> (*this).getValue();
    return convertTo0to1 (typed);
}
