/*
 * Draws the panels' section frame: a rounded outline inset from the bounds, with its top edge
 * broken around a centred title.
 */
#include "editor/widgets/ComponentUtils.h"

#include "editor/widgets/Palette.h"

int ComponentUtils::titleGapWidth (const juce::String& title) { return (int) std::ceil (juce::Font().getStringWidthFloat (title)) + 2; }

juce::Rectangle<int> ComponentUtils::titleBox (juce::Rectangle<int> bounds, const juce::String& title)
{
    const auto m = titleGapWidth (title);
    const auto cx = bounds.getX() + bounds.getWidth() / 2;
    // A box m wide and 20 high on the top edge: m 40 in bounds from x 0, 200 wide, puts it from x
    // 80 to 120.
    return { cx - m / 2, bounds.getY(), m, 20 };
}

// A rounded rectangle inset 8 px (10 px at the top), open at the top around the title.
juce::Path ComponentUtils::framePath (juce::Rectangle<int> bounds, const juce::String& title)
{
    using juce::MathConstants;
    const auto m = titleGapWidth (title);
    const auto x = bounds.getX();
    const auto y = bounds.getY();
    const auto cx = x + bounds.getWidth() / 2;
    const auto right = x + bounds.getWidth();
    const auto bottom = y + bounds.getHeight();
    auto f = [] (int v) { return (float) v; };
    constexpr float r = 4.0f;

    juce::Path p;
    // The top line begins m right of centre and ends m left of it, one pixel nearer for odd m, so
    // the gap is twice the title box: 60 to 140 in the example above.
    p.startNewSubPath (f (cx + m), f (y + 10));
    p.lineTo (f (right - 16), f (y + 10));
    // Each corner is a quarter arc of radius 4 centred 12 px in; angles run clockwise from 12
    // o'clock, so 0 to halfPi turns the top-right corner.
    p.addCentredArc (f (right - 12), f (y + 14), r, r, 0.0f, 0.0f, MathConstants<float>::halfPi);
    p.lineTo (f (right - 8), f (bottom - 24));
    p.addCentredArc (f (right - 12), f (bottom - 12), r, r, 0.0f, MathConstants<float>::halfPi, MathConstants<float>::pi);
    p.lineTo (f (x + 16), f (bottom - 8));
    p.addCentredArc (f (x + 12), f (bottom - 12), r, r, 0.0f, MathConstants<float>::pi, 1.5f * MathConstants<float>::pi);
    p.lineTo (f (x + 8), f (y + 18));
    p.addCentredArc (f (x + 12), f (y + 14), r, r, 0.0f, 1.5f * MathConstants<float>::pi, MathConstants<float>::twoPi);
    p.lineTo (f (cx - 2 * (m / 2)), f (y + 10));
    return p;
}

void ComponentUtils::drawSectionFrame (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& title)
{
    drawFrameLines (g, bounds, title, 242, 64);
}

void ComponentUtils::drawFrameLines (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& title, juce::uint8 lineAlpha,
                                     juce::uint8 glowAlpha)
{
    const auto path = framePath (bounds, title);
    const juce::PathStrokeType thin (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    const juce::PathStrokeType glow (6.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    g.setColour (Palette::outline.withAlpha (lineAlpha));
    g.drawText (title, titleBox (bounds, title), juce::Justification::centred, true);
    g.strokePath (path, thin);

    // The 6 px glow is stroked after the thin line and so lies over it, at the lower alpha.
    g.setColour (Palette::outline.withAlpha (glowAlpha));
    g.strokePath (path, glow);
}
