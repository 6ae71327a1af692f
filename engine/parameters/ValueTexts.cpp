#include "engine/parameters/ValueTexts.h"

#include <cmath>

namespace ValueTexts
{
namespace
{
juce::String plain (float value) { return juce::String (value); }
juce::String twoDecimals (float value) { return juce::String (value, 2); }
float leadingNumber (const juce::String& text) { return text.getFloatValue(); }

// What follows the leading number, blanks removed and in lower case: "1.50 kHz" gives "khz".
juce::String unitAfterNumber (const juce::String& text)
{
    auto p = text.getCharPointer();
    p.incrementToEndOfWhitespace();
    const auto skipDigits = [&p] {
        while (p.isDigit())
            ++p;
    };
    if (*p == '+' || *p == '-')
        ++p;
    skipDigits();
    if (*p == '.')
    {
        ++p;
        skipDigits();
    }
    if (*p == 'e' || *p == 'E')
    {
        auto exponent = p + 1;
        if (*exponent == '+' || *exponent == '-')
            ++exponent;
        if (exponent.isDigit())
        {
            p = exponent;
            skipDigits();
        }
    }
    return juce::String (p).removeCharacters (" \t\r\n").toLowerCase();
}
} // namespace

juce::String timeToText (float seconds, int)
{
    if ((double) seconds <= 0.9)
        return plain (seconds * 1000.0f) + " ms ";
    return twoDecimals (seconds) + " s ";
}

// A bare number is milliseconds; "s" (as the longer times are shown) is seconds.
float textToTime (const juce::String& text)
{
    const float number = leadingNumber (text);
    return unitAfterNumber (text) == "s" ? number : number / 1000.0f;
}

juce::String sustainToText (float level, int) { return plain (level * 100.0f) + " % "; }

juce::String depthToText (float depth, int) { return plain (depth * 100.0f) + "%"; }

float textToPercent (const juce::String& text) { return leadingNumber (text) / 100.0f; }

juce::String phaseToText (float radians, int)
{
    // Rounded down, with an allowance for float round-off: 23 degrees in radians and
    // back gives 22.999998.
    const float degrees = radians * 360.0f / twoPi;
    return plain (std::floor (degrees + 1.0e-4f)) + degreeSign;
}

// Raised to the phase's step at or above the typed angle: the parameter snaps to the
// nearest step, which can lie up to half a step below a whole degree, and the text,
// rounded down, would then show one degree less than was typed.
float textToPhase (const juce::String& text)
{
    const float radians = leadingNumber (text) * twoPi / 360.0f;
    return std::ceil (radians / phaseStep) * phaseStep;
}

juce::String frequencyToText (float hertz, int)
{
    if (hertz <= 999.0f)
        return twoDecimals (hertz) + " Hz";
    return twoDecimals (hertz / 1000.0f) + " kHz";
}

// A bare number is hertz; "kHz" (as the higher cutoffs are shown) is kilohertz.
float textToFrequency (const juce::String& text)
{
    const float number = leadingNumber (text);
    return unitAfterNumber (text) == "khz" ? number * 1000.0f : number;
}
} // namespace ValueTexts
