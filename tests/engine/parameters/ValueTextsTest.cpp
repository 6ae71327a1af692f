/*
 * Checks each ValueTexts formatter where its wording changes: times show whole milliseconds up to
 * 0.9 s and seconds with two decimals above, frequencies turn to kHz above 999 Hz, sustain and
 * depth print whole percent, and phase prints whole degrees rounded down, so 1 rad shows 57 and
 * 6.283 shows 359.
 */
#include "engine/parameters/ValueTexts.h"

#include <gtest/gtest.h>

TEST (ValueTexts, EdgeValues)
{
    using namespace ValueTexts;
    const float pi = juce::MathConstants<float>::pi;
    struct Case
    {
        // Each formatter takes the value and a length limit; 2 is passed to show the limit has no
        // effect.
        juce::String (*toText) (float, int);
        float value;
        const char* text;
    };
    const Case cases[] = {
        { timeToText, 0.001f, "1 ms " },
        { timeToText, 0.01f, "10 ms " },
        { timeToText, 0.15f, "150 ms " },
        { timeToText, 0.9f, "900 ms " },
        { timeToText, 0.901f, "0.90 s " },
        { timeToText, 1.0f, "1.00 s " },
        { timeToText, 3.0f, "3.00 s " },
        { frequencyToText, 20.0f, "20.00 Hz" },
        { frequencyToText, 500.0f, "500.00 Hz" },
        { frequencyToText, 999.0f, "999.00 Hz" },
        { frequencyToText, 999.01f, "1.00 kHz" },
        { frequencyToText, 10000.0f, "10.00 kHz" },
        { sustainToText, 1.0f, "100 % " },
        { sustainToText, 0.5f, "50 % " },
        { sustainToText, 0.0f, "0 % " },
        { depthToText, 1.0f, "100%" },
        { depthToText, 0.25f, "25%" },
        { phaseToText, 0.0f, "0\xc2\xb0" },
        { phaseToText, pi, "180\xc2\xb0" },
        { phaseToText, 1.0f, "57\xc2\xb0" },
        { phaseToText, 2.0f * pi, "360\xc2\xb0" },
        { phaseToText, 0.01f, "0\xc2\xb0" },
        { phaseToText, 6.283f, "359\xc2\xb0" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (c.toText (c.value, 2), juce::String (juce::CharPointer_UTF8 (c.text))) << "the length limit is ignored";
    }
}
