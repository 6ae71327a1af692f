#include "engine/ReleaseTail.h"

#include "engine/Synth.h"

#include <cmath>

double ReleaseTail::longestAudibleSeconds (const Synth& synth)
{
    const auto* release = synth.envelopeParameters.front()->release;
    float reach = release->getValue();

    // Every source lies within -1..+1, so a route can add at most its depth's size.
    if (const auto* depths = synth.modulationMatrix.find (release))
        for (const auto& depth : *depths)
            reach += std::abs (depth.load());

    return release->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, reach));
}
