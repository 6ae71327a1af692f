/*
 * Turns parameter values into display text and parses typed text back into values. Times up to 0.9
 * s show in milliseconds and longer ones in seconds. Levels and depths show as percentages, phases
 * in whole degrees, and frequencies in hertz up to 999 and in kilohertz above. Each parser reads
 * the text's leading number and undoes the display scaling.
 */
#include "engine/ValueTexts.h"

#include <cmath>

namespace ValueTexts
{
namespace
{
juce::String plain (float value) { return juce::String (value); }
juce::String twoDecimals (float value) { return juce::String (value, 2); }
float leadingNumber (const juce::String& text) { return text.getFloatValue(); }
} // namespace

juce::String timeToText (float seconds, int)
{
    // For example, 0.25 s gives "250 ms " and 1.5 s gives "1.50 s ".
    if ((double) seconds <= 0.9)
        return plain (seconds * 1000.0f) + " ms ";
    return twoDecimals (seconds) + " s ";
}

// The number is always read as milliseconds.
float textToTime (const juce::String& text) { return leadingNumber (text) / 1000.0f; }

juce::String sustainToText (float level, int) { return plain (level * 100.0f) + " % "; }

juce::String depthToText (float depth, int) { return plain (depth * 100.0f) + "%"; }

float textToPercent (const juce::String& text) { return leadingNumber (text) / 100.0f; }

juce::String phaseToText (float radians, int)
{
    const float degrees = radians * 360.0f / twoPi;
    // floor, so 359.9 degrees shows as 359 and never rounds up to 360.
    return plain (std::floor (degrees)) + degreeSign;
}

float textToPhase (const juce::String& text) { return leadingNumber (text) * twoPi / 360.0f; }

juce::String frequencyToText (float hertz, int)
{
    // For example, 440 gives "440.00 Hz" and 2500 gives "2.50 kHz".
    if (hertz <= 999.0f)
        return twoDecimals (hertz) + " Hz";
    return twoDecimals (hertz / 1000.0f) + " kHz";
}

float textToFrequency (const juce::String& text) { return leadingNumber (text); }
} // namespace ValueTexts
