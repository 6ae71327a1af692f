#include "engine/ReleaseTail.h"

#include <cmath>

double ReleaseTail::longestAudibleSeconds (const VoiceContext& voices)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const auto* release = voices.envelopeParameters.front()->release;
    float reach = release->getValue();

    // Every source lies within -1..+1, so a route can add at most its depth's size.
    if (const auto* depths = voices.modulationMatrix.find (release))
        for (const auto& depth : *depths)
            reach += std::abs (depth.load());

    return release->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, reach));
}
