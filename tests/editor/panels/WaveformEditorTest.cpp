/*
 * Drives the waveform drawing pad through synthetic mouse events and checks its editing rules and
 * its export. Ctrl-click adds control points, which are kept sorted by x and split the curve into
 * segments. Each segment has a mid-point handle whose offset from the straight middle bends it.
 * Double-click removes a point or straightens a segment, and a drag moves a point or bends a
 * segment once the pointer reaches a handle. The exported table is one channel of tableSize
 * samples, with the pad's top, centre and bottom mapped to +1, 0 and -1.
 */
#include "editor/panels/WaveformEditor.h"
#include "tests/support/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace EditorTestSupport;

namespace
{
class WaveformEditorTest : public ::testing::Test
{
protected:
    // Every test starts on a 400 x 200 pad, so its centre line is y 100 and its side edges are x 0
    // and 400.
    WaveformEditorTest() { pad.setSize (400, 200); }

    void ctrlClick (float x, float y) { pad.mouseDown (mouseAt (pad, { x, y }, ctrl)); }
    void doubleClick (float x, float y) { pad.mouseDown (mouseAt (pad, { x, y }, {}, 2)); }

    // Sends a drag event for every point, the first included, so a drag that starts on a handle
    // grabs it at once; then releases at the last point.
    void drag (std::initializer_list<juce::Point<float>> path)
    {
        for (auto p : path)
            pad.mouseDrag (mouseAt (pad, p));
        pad.mouseUp (mouseAt (pad, path.end()[-1]));
    }

    // Offset of the segment's mid point from where it would sit if the segment were straight.
    juce::Point<float> offset (size_t segment) const { return pad.getMidPointOffsets()[segment]; }

    WaveformEditor pad { nullptr };
};

// Asserts the shape before the values: one channel of exactly tableSize samples, then each sample
// against the expected function, stopping at the first miss.
void expectAllSamples (const juce::AudioBuffer<float>& table, std::function<float (int)> expected, float tolerance)
{
    ASSERT_EQ (table.getNumChannels(), 1);
    ASSERT_EQ (table.getNumSamples(), WaveformEditor::tableSize);
    for (int i = 0; i < table.getNumSamples(); ++i)
        ASSERT_NEAR (table.getSample (0, i), expected (i), tolerance) << "sample " << i;
}
} // namespace

TEST_F (WaveformEditorTest, CentreLineExportsSilenceAtAnySize)
{
    // Odd sizes and a zero width or height must still give an all-zero table.
    for (auto size : { juce::Point<int> (400, 200), { 401, 201 }, { 300, 0 }, { 0, 0 } })
    {
        pad.setSize (size.x, size.y);
        expectAllSamples (
            pad.renderWavetable(), [] (int) { return 0.0f; }, 1.0e-6f);
    }
}

TEST_F (WaveformEditorTest, StraightLineExportsRampSampledByX)
{
    // One point in the top-right corner: the curve rises straight from the centre of the
    // left edge. Sampling by x (not by arc length) gives the ramp i / 1024.
    ctrlClick (400.0f, 0.0f);
    expectAllSamples (
        pad.renderWavetable(), [] (int i) { return (float) i / 1024.0f; }, 1.0e-4f);
}

TEST_F (WaveformEditorTest, ExportClampsPointsLeftOutsideAfterShrinking)
{
    // On the 200 px pad, y 0 is the top (+1) and y 200 the bottom (-1).
    ctrlClick (100.0f, 0.0f);
    ctrlClick (300.0f, 200.0f);
    pad.setSize (400, 100); // the points keep their pixels, now beyond the pad

    const auto table = pad.renderWavetable();
    float lowest = 0.0f, highest = 0.0f;
    for (int i = 0; i < table.getNumSamples(); ++i)
    {
        const float s = table.getSample (0, i);
        ASSERT_TRUE (std::isfinite (s));
        lowest = std::min (lowest, s);
        highest = std::max (highest, s);
    }
    // After the shrink the point at y 200 lies 100 px below the pad, yet the export still reaches
    // exactly -1 and +1 and no further.
    EXPECT_FLOAT_EQ (highest, 1.0f);
    EXPECT_FLOAT_EQ (lowest, -1.0f);
}

TEST_F (WaveformEditorTest, ExportKeepsTheTableAndStaysFiniteWithoutProcessor)
{
    ctrlClick (200.0f, 50.0f);
    // With a null processor the export only stores the table and must not fail.
    pad.exportWavetable();
    const auto& table = pad.getLastExportedTable();
    EXPECT_NEAR (table.getSample (0, 512), 0.5f, 1.0e-4f); // y 50 of 200 is +0.5
    // The curve starts at the centre of the left edge, so sample 0 is zero.
    EXPECT_NEAR (table.getSample (0, 0), 0.0f, 1.0e-4f);
}

TEST_F (WaveformEditorTest, CtrlClickAddsPointsInXOrderWithAColourEach)
{
    ctrlClick (200.0f, 40.0f);
    ctrlClick (300.0f, 60.0f);
    ctrlClick (50.0f, 150.0f);                         // left of every point: becomes the first
    pad.mouseDown (mouseAt (pad, { 120.0f, 100.0f })); // no Ctrl: nothing

    const std::vector<juce::Point<float>> expected { { 50.0f, 150.0f }, { 200.0f, 40.0f }, { 300.0f, 60.0f } };
    EXPECT_EQ (pad.getControlPoints(), expected);
    // Three points make four segments, one mid point each: left edge to first point, two between
    // the points, and last point to right edge.
    EXPECT_EQ (pad.getMidPoints().size(), 4u);
    ASSERT_EQ (pad.getPointColours().size(), 3u);
    for (auto colour : pad.getPointColours())
    {
        EXPECT_EQ (colour.getBlue(), 200);
        EXPECT_GE (colour.getGreen(), 50);
        EXPECT_LT (colour.getGreen(), 200);
        EXPECT_GE (colour.getRed(), 100);
        EXPECT_TRUE (colour.isOpaque());
    }
}

TEST_F (WaveformEditorTest, SplittingASegmentKeepsEveryOtherBend)
{
    ctrlClick (100.0f, 100.0f);
    ctrlClick (300.0f, 100.0f);
    // Bend each of the three segments by a different amount (mid points at x 50, 200, 350).
    drag ({ { 50.0f, 100.0f }, { 50.0f, 80.0f } });
    drag ({ { 200.0f, 100.0f }, { 200.0f, 130.0f } });
    drag ({ { 350.0f, 100.0f }, { 350.0f, 60.0f } });
    // Each drag moved its mid point only vertically: -20, +30 and -40 px.
    ASSERT_EQ (offset (0), juce::Point<float> (0.0f, -20.0f));
    ASSERT_EQ (offset (1), juce::Point<float> (0.0f, 30.0f));
    ASSERT_EQ (offset (2), juce::Point<float> (0.0f, -40.0f));

    ctrlClick (250.0f, 100.0f); // splits the middle segment

    // The split segment's left part, 100 to 250, keeps its bend of 30; the new part, 250 to 300,
    // starts straight; the outer segments are untouched.
    const std::vector<juce::Point<float>> expected { { 0.0f, -20.0f }, { 0.0f, 30.0f }, { 0.0f, 0.0f }, { 0.0f, -40.0f } };
    EXPECT_EQ (pad.getMidPointOffsets(), expected);
}

TEST_F (WaveformEditorTest, DoubleClickRemovesPointOrStraightensSegment)
{
    ctrlClick (100.0f, 100.0f);
    ctrlClick (300.0f, 100.0f);
    drag ({ { 50.0f, 100.0f }, { 50.0f, 70.0f } });    // bend segment 0
    drag ({ { 350.0f, 100.0f }, { 350.0f, 140.0f } }); // bend segment 2
    const auto firstColour = pad.getPointColours()[0];

    doubleClick (100.0f, 100.0f); // removes the first point; merged segment keeps the left bend
    EXPECT_EQ (pad.getControlPoints(), (std::vector<juce::Point<float>> { { 300.0f, 100.0f } }));
    // Segments 0 and 1 merge into one that keeps segment 0's -30 bend, and segment 2's +40 moves
    // down to index 1.
    EXPECT_EQ (pad.getMidPointOffsets(), (std::vector<juce::Point<float>> { { 0.0f, -30.0f }, { 0.0f, 40.0f } }));
    EXPECT_EQ (pad.getPointColours()[0], firstColour); // colours stay with positions

    const auto bentMid = pad.getMidPoints()[1];
    doubleClick (bentMid.x, bentMid.y); // straightens only that segment
    EXPECT_EQ (pad.getMidPointOffsets(), (std::vector<juce::Point<float>> { { 0.0f, -30.0f }, { 0.0f, 0.0f } }));
}

TEST_F (WaveformEditorTest, CtrlDoubleClickReplacesThePoint)
{
    ctrlClick (200.0f, 100.0f);
    // Ctrl with a double click 5 px from the point hits it, so the point moves to the click
    // instead of a second point being added.
    pad.mouseDown (mouseAt (pad, { 205.0f, 95.0f }, ctrl, 2));
    EXPECT_EQ (pad.getControlPoints(), (std::vector<juce::Point<float>> { { 205.0f, 95.0f } }));
}

TEST_F (WaveformEditorTest, DraggedPointStaysBetweenNeighboursAndInsideThePad)
{
    ctrlClick (100.0f, 100.0f);
    ctrlClick (200.0f, 100.0f);
    ctrlClick (300.0f, 100.0f);

    // The middle point is grabbed at once and pulled toward (350, -40); x stops at its right
    // neighbour's 300 and y at the top edge 0.
    drag ({ { 200.0f, 100.0f }, { 195.0f, 96.0f }, { 350.0f, -40.0f } });
    EXPECT_EQ (pad.getControlPoints()[1], juce::Point<float> (300.0f, 0.0f));

    drag ({ { 300.0f, 0.0f }, { 305.0f, 5.0f }, { 10.0f, 260.0f } }); // the same point, dragged left
    // Pulled toward (10, 260), it stops at the left neighbour's x 100 and the bottom edge 200.
    EXPECT_EQ (pad.getControlPoints()[1], juce::Point<float> (100.0f, 200.0f));

    drag ({ { 300.0f, 100.0f }, { 303.0f, 103.0f }, { 500.0f, 100.0f } }); // last point: up to the right edge
    // The last point has no right neighbour, so only the pad's width, 400, holds its x.
    EXPECT_EQ (pad.getControlPoints()[2], juce::Point<float> (400.0f, 100.0f));
}

TEST_F (WaveformEditorTest, DragDoesNothingUntilItReachesAHandle)
{
    ctrlClick (200.0f, 100.0f);
    // (150, 30) and (160, 30) miss every handle, so nothing moves until (195, 95) falls inside the
    // hit square round (200, 100); the point then follows to (210, 60).
    drag ({ { 150.0f, 30.0f }, { 160.0f, 30.0f }, { 195.0f, 95.0f }, { 210.0f, 60.0f } });
    EXPECT_EQ (pad.getControlPoints()[0], juce::Point<float> (210.0f, 60.0f));
    // Two zero offsets: neither segment beside the single point was bent by the earlier moves.
    EXPECT_EQ (pad.getMidPointOffsets(), (std::vector<juce::Point<float>> (2)));
}

TEST_F (WaveformEditorTest, DragPassingAMidPointBendsThatSegment)
{
    ctrlClick (100.0f, 100.0f);
    ctrlClick (300.0f, 100.0f);
    // Drag the second point left until the pointer meets the mid point it drags along
    // (175, 100 once the point sits at 250); from there on the drag bends that segment.
    drag ({ { 300.0f, 100.0f }, { 250.0f, 100.0f }, { 180.0f, 100.0f }, { 180.0f, 40.0f } });
    EXPECT_EQ (pad.getControlPoints()[1], juce::Point<float> (250.0f, 100.0f));
    // Once the mid point is grabbed it follows the pointer exactly, to (180, 40).
    EXPECT_EQ (pad.getMidPoints()[1], juce::Point<float> (180.0f, 40.0f));
}

TEST_F (WaveformEditorTest, WithOnePointEitherBendSpansTheWidthAndMidPointsKeepTheMargin)
{
    ctrlClick (200.0f, 100.0f);
    drag ({ { 100.0f, 100.0f }, { 390.0f, 195.0f } });                      // beyond the point, near the bottom corner
    EXPECT_EQ (pad.getMidPoints()[0], juce::Point<float> (390.0f, 190.0f)); // held 10 px inside

    drag ({ { 300.0f, 100.0f }, { -50.0f, -50.0f } });
    // Pulled past the top-left corner, the mid point is held 10 px inside at (10, 10), while the
    // offset moves the straight middle (300, 100) only as far as the corner (0, 0).
    EXPECT_EQ (pad.getMidPoints()[1], juce::Point<float> (10.0f, 10.0f));
    EXPECT_EQ (pad.getMidPointOffsets()[1], juce::Point<float> (-300.0f, -100.0f));

    // Bends that reach the pad's edges must still export finite samples within -1 to +1.
    const auto table = pad.renderWavetable();
    for (int i = 0; i < table.getNumSamples(); ++i)
        ASSERT_TRUE (std::isfinite (table.getSample (0, i)) && std::abs (table.getSample (0, i)) <= 1.0f);
}

TEST (WaveformEditorHits, SquareIncludesLeftAndTopEdgesOnly)
{
    const juce::Point<float> p { 50.0f, 50.0f };
    // The square spans 20 px round p: x 40 and 59 fall inside, x 60 and y 39 do not.
    EXPECT_TRUE (WaveformEditor::hits (p, { 40.0f, 40.0f }));
    EXPECT_TRUE (WaveformEditor::hits (p, { 59.0f, 59.0f }));
    EXPECT_FALSE (WaveformEditor::hits (p, { 60.0f, 50.0f }));
    EXPECT_FALSE (WaveformEditor::hits (p, { 50.0f, 39.0f }));
}
