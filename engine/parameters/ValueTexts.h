#pragma once

#include <juce_core/juce_core.h>

// The texts the parameters show, and how typed text is read back.
namespace ValueTexts
{
inline const juce::String degreeSign { juce::CharPointer_UTF8 ("\xc2\xb0") };
constexpr float twoPi = juce::MathConstants<float>::twoPi;
constexpr float phaseStep = 0.001f; // the LFO phase's interval, in radians

juce::String timeToText (float seconds, int maximumLength = 0);
float textToTime (const juce::String& text);

juce::String sustainToText (float level, int maximumLength = 0);
juce::String depthToText (float depth, int maximumLength = 0);
float textToPercent (const juce::String& text);

juce::String phaseToText (float radians, int maximumLength = 0);
float textToPhase (const juce::String& text);

juce::String frequencyToText (float hertz, int maximumLength = 0);
float textToFrequency (const juce::String& text);
} // namespace ValueTexts
