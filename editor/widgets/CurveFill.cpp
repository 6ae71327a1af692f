/*
 * Fills under or inside a curve with a vertical gradient; both gradient points sit at x 0, so only
 * y sets the colour.
 */
#include "editor/widgets/CurveFill.h"

#include "editor/widgets/Palette.h"

void CurveFill::fillOutline (juce::Graphics& g, const juce::Path& outline, float top, float bottom)
{
    g.setGradientFill (juce::ColourGradient (Palette::curveFillTop, 0.0f, top, Palette::curveFillBottom, 0.0f, bottom, false));
    g.fillPath (outline);
}

void CurveFill::fillDownTo (juce::Graphics& g, juce::Path curve, juce::Rectangle<float> area, float baseline)
{
    // curve is a copy, so closing it leaves the caller's path open.
    curve.lineTo (area.getRight(), baseline);
    curve.lineTo (area.getX(), baseline);
    curve.closeSubPath();
    fillOutline (g, curve, area.getY(), area.getBottom());
}
