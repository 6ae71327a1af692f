/*
 * Checks the section frame path, a rounded rectangle whose top edge is broken round the centred
 * title box. It also checks that drawing copes with an oversized title, an empty title and zero
 * bounds.
 */
#include "editor/widgets/ComponentUtils.h"
#include "editor/widgets/Palette.h"
#include "tests/support/EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace
{
// Start of the path's first subpath, where the frame's top line begins to the right of the gap.
juce::Point<float> firstPoint (const juce::Path& p)
{
    juce::Path::Iterator it (p);
    it.next();
    return { it.x1, it.y1 };
}
} // namespace

TEST (ComponentUtils, SectionFrameLeavesAGapAroundTheTitle)
{
    const juce::Rectangle<int> bounds (0, 0, 200, 100);

    const auto empty = ComponentUtils::framePath (bounds, {});
    // With no title the gap is 4 px round the centre x 100: the path starts at 102 and ends at 98.
    EXPECT_EQ (firstPoint (empty), juce::Point<float> (102.0f, 10.0f));
    EXPECT_EQ (empty.getCurrentPosition(), juce::Point<float> (98.0f, 10.0f));

    const auto frame = ComponentUtils::framePath (bounds, "ADSR");
    const auto box = ComponentUtils::titleBox (bounds, "ADSR");
    const auto m = box.getWidth();
    EXPECT_EQ (m, (int) std::ceil (juce::Font().getStringWidthFloat ("ADSR")) + 2);
    EXPECT_EQ (box, juce::Rectangle<int> (100 - m / 2, 0, m, 20));
    EXPECT_EQ (firstPoint (frame).x, (float) (100 + m));
    // The gap runs from 100 + m back to 100 - 2 * (m / 2) with integer halving, so an odd m puts
    // the left end 1 px nearer the centre.
    EXPECT_EQ (frame.getCurrentPosition().x, (float) (100 - 2 * (m / 2)));

    // The rounded rectangle from (8, 10) to (192, 92).
    const auto area = frame.getBounds();
    // Inset 8 px at the sides and bottom; the top edge sits at y 10, half the 20 px title box
    // height.
    EXPECT_NEAR (area.getX(), 8.0f, 0.01f);
    EXPECT_NEAR (area.getY(), 10.0f, 0.01f);
    EXPECT_NEAR (area.getRight(), 192.0f, 0.01f);
    EXPECT_NEAR (area.getBottom(), 92.0f, 0.01f);

    juce::Image image (juce::Image::ARGB, 60, 40, true);
    juce::Graphics g (image);
    ComponentUtils::drawSectionFrame (g, { 0, 0, 60, 40 }, "A title far wider than its frame");
    ComponentUtils::drawSectionFrame (g, { 0, 0, 0, 0 }, {});
}
