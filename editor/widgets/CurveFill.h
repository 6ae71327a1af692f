#pragma once

#include <juce_graphics/juce_graphics.h>

// The violet fill under a curve that the envelope, filter, LFO and waveform displays share:
// a vertical gradient from Palette::curveFillTop down to Palette::curveFillBottom, drawn
// over the curve's stroke.
class CurveFill
{
public:
    // Fills a closed outline, the gradient running from y = top down to y = bottom.
    static void fillOutline (juce::Graphics&, const juce::Path& outline, float top, float bottom);

    // Closes an open curve down to the baseline, from its end to (area's right, baseline) and
    // back to (area's left, baseline), and fills it with the gradient over the area's height.
    static void fillDownTo (juce::Graphics&, juce::Path curve, juce::Rectangle<float> area, float baseline);
};
