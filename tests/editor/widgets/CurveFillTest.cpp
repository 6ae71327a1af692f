/*
 * Checks the curve fill colours and the two fill helpers by painting onto a white 100 x 100 image
 * and measuring how far pixels move from white. One helper fills between a curve and a baseline
 * with a gradient that fades downwards. The other fills a closed outline with the same gradient
 * between two y values.
 */
#include "editor/widgets/CurveFill.h"
#include "editor/widgets/Palette.h"
#include "tests/support/EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace
{
juce::Image whiteImage()
{
    juce::Image image (juce::Image::ARGB, 100, 100, true);
    image.clear (image.getBounds(), juce::Colours::white);
    return image;
}

// Distance from white: 0 where nothing was painted, larger where the fill is stronger.
int violetness (const juce::Image& image, int x, int y) { return channelDistance (image.getPixelAt (x, y), juce::Colours::white); }
} // namespace

TEST (CurveFill, ColoursAreBlueVioletFadingToAlmostClearWithTheHueTurned)
{
    EXPECT_EQ (Palette::curveFillTop, juce::Colours::blueviolet.withAlpha ((juce::uint8) 128));
    EXPECT_EQ (Palette::curveFillBottom, juce::Colours::blueviolet.withAlpha ((juce::uint8) 1).withRotatedHue (0.2f));
}

TEST (CurveFill, FillsBetweenTheCurveAndTheBaselineFadingDownwards)
{
    auto image = whiteImage();
    {
        juce::Graphics g (image);
        juce::Path curve;
        curve.startNewSubPath (10.0f, 30.0f);
        curve.lineTo (90.0f, 30.0f);
        // The curve runs along y 30, the area spans y 30 to 80 and the baseline is y 80, so the
        // fill covers that band from x 10 to 90.
        CurveFill::fillDownTo (g, curve, { 10.0f, 30.0f, 80.0f, 50.0f }, 80.0f);
    }

    const auto top = juce::Colours::white.overlaidWith (Palette::curveFillTop);
    EXPECT_LT (channelDistance (image.getPixelAt (50, 30), top), 12) << "the gradient starts at the area's top";
    EXPECT_LT (violetness (image, 50, 79), 8) << "and has all but faded at its bottom";
    // Fading downwards means y 40 is more coloured than y 60.
    EXPECT_GT (violetness (image, 50, 40), violetness (image, 50, 60));

    struct Probe
    {
        int x, y;
    };
    const Probe untouched[] = { { 50, 25 }, { 5, 50 }, { 95, 50 }, { 50, 85 } }; // above, left, right, below the baseline
    for (const auto& p : untouched)
        EXPECT_EQ (image.getPixelAt (p.x, p.y), juce::Colours::white) << p.x << "," << p.y;
}

TEST (CurveFill, FillsAClosedOutlineAsItIs)
{
    auto image = whiteImage();
    {
        juce::Graphics g (image);
        juce::Path triangle;
        triangle.addTriangle (10.0f, 80.0f, 50.0f, 20.0f, 90.0f, 80.0f);
        // The gradient spans y 20 to 80, the triangle's apex to its base.
        CurveFill::fillOutline (g, triangle, 20.0f, 80.0f);
    }

    EXPECT_GT (violetness (image, 50, 26), 60) << "inside, near the gradient's top";
    // (15, 30) lies left of the triangle's left side, and (50, 90) below its base.
    EXPECT_EQ (image.getPixelAt (15, 30), juce::Colours::white) << "outside the outline";
    EXPECT_EQ (image.getPixelAt (50, 90), juce::Colours::white);
}
