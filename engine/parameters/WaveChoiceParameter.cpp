/*
 * A discrete parameter that keeps its choice index as a float and maps it linearly onto 0..1. The
 * range is built with custom lambdas, so a single choice converts without dividing by zero.
 * setValue snaps incoming normalised values to a whole index, and the text methods translate
 * between indices and choice names.
 */
#include "engine/parameters/WaveChoiceParameter.h"

namespace
{
// Index 0..n-1 spread over 0..1; a single choice maps everything to 0 instead of 0/0.
juce::NormalisableRange<float> makeChoiceRange (int numChoices)
{
    juce::NormalisableRange<float> range {
        0.0f, 1.0f, [] (float, float end, float v) { return juce::jlimit (0.0f, end, v * end); },
        [] (float start, float end, float v) { return end > start ? juce::jlimit (0.0f, 1.0f, v / end) : 0.0f; },
        [] (float start, float end, float v) { return (float) juce::roundToInt (juce::jlimit (start, end, v)); }
    };
    // The lambdas take start and end as arguments, so setting end after construction takes effect.
    // With four choices, end is 3, and 0.4 maps to 1.2, which snaps to 1.
    range.end = (float) juce::jmax (0, numChoices - 1);
    range.interval = 1.0f;
    return range;
}
} // namespace

WaveChoiceParameter::WaveChoiceParameter (const juce::ParameterID& id, const juce::String& parameterName, const juce::StringArray& c)
    : juce::RangedAudioParameter (id, parameterName)
    , choices (c)
    , range (makeChoiceRange (c.size()))
{
    // Precondition: at least one choice.
    jassert (! choices.isEmpty());
}

int WaveChoiceParameter::getIndex() const noexcept { return juce::roundToInt (index.load()); }

float WaveChoiceParameter::getValue() const { return convertTo0to1 (index.load()); }

void WaveChoiceParameter::setValue (float newValue)
{
    // A non-finite input falls back to index 0.
    const float snapped = convertFrom0to1 (std::isfinite (newValue) ? newValue : 0.0f);
    index.store (snapped);
}

juce::String WaveChoiceParameter::getText (float normalisedValue, int) const
{
    return choices[juce::roundToInt (convertFrom0to1 (normalisedValue))];
}

float WaveChoiceParameter::getValueForText (const juce::String& text) const
{
    const int found = choices.indexOf (text);
    // Text matching no choice keeps the current value.
    return found >= 0 ? convertTo0to1 ((float) found) : getValue();
}
