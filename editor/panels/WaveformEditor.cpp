/*
 * Keeps an editable single cycle as control points sorted by x, plus one bend offset per segment
 * between them, from which updateMidPoints derives the mid points that act as the quadratic
 * segments' control points. Mouse handlers change points or offsets, then call updateMidPoints and
 * repaint, so midPoints is current whenever painting, hit tests or sampling read it. A 200 ms
 * timer only switches the cursor over handles. Export samples the same segments through an x-to-t
 * solve and hands the table to the processor.
 */
#include "editor/panels/WaveformEditor.h"

#include "engine/TavrelSynthAudioProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
// Half the side of the square around a handle that counts as a hit, in pixels.
constexpr float hitRadius = 10.0f;
constexpr float midPointMargin = 10.0f;

// Lower limit first, then the upper one caps it, so an inverted range ends on its upper limit.
float limit (float value, float low, float high) noexcept { return value < low ? low : std::min (value, high); }

// Clamps to [10, size - 10]; under 20 px the range collapses to 10, so a 12 px wide editor puts
// every mid point at x 10.
float keepInsideMargin (float value, float size) noexcept
{
    return value < midPointMargin ? midPointMargin : std::min (value, std::max (size - 2.0f * midPointMargin, 0.0f) + midPointMargin);
}

// Smallest t in [0, 1] at which a quadratic Bezier's x equals x, or -1 when there is none.
double solveForX (double x0, double cx, double x1, double x) noexcept
{
    constexpr double eps = 1.0e-9;
    // Expanding the Bezier's x gives a t² + b t + x0, and c subtracts the target: x0 0, cx 50, x1
    // 100 and x 25 give a 0, b 100, c -25.
    const double a = x0 - 2.0 * cx + x1;
    const double b = 2.0 * (cx - x0);
    const double c = x0 - x;

    const auto inRange = [] (double t) { return t >= -eps && t <= 1.0 + eps; };

    // With a near zero the control sits halfway in x, so x is linear in t; the example above gives
    // t = 25 / 100 = 0.25.
    if (std::abs (a) < eps)
    {
        if (std::abs (b) < eps)
            return std::abs (c) < 1.0e-6 ? 0.0 : -1.0;

        const double t = -c / b;
        return inRange (t) ? juce::jlimit (0.0, 1.0, t) : -1.0;
    }

    const double discriminant = b * b - 4.0 * a * c;
    if (discriminant < -eps)
        return -1.0;

    const double root = std::sqrt (std::max (discriminant, 0.0));
    const double t1 = (-b - root) / (2.0 * a);
    const double t2 = (-b + root) / (2.0 * a);
    const double first = std::min (t1, t2), second = std::max (t1, t2);

    if (inRange (first))
        return juce::jlimit (0.0, 1.0, first);
    if (inRange (second))
        return juce::jlimit (0.0, 1.0, second);
    return -1.0;
}

double bezier (double p0, double c, double p1, double t) noexcept
{
    const double u = 1.0 - t;
    return u * u * p0 + 2.0 * u * t * c + t * t * p1;
}

juce::Colour nextPointColour()
{
    static juce::Random random; // seeded at random on first use, lives as long as the program
    const auto green = (juce::uint8) (50 + random.nextInt (150));
    const auto red = (juce::uint8) (100 + random.nextInt (156));
    return juce::Colour (red, green, (juce::uint8) 200);
}
} // namespace

WaveformEditor::WaveformEditor (TavrelSynthAudioProcessor* processor) : wavetableBuffer (1, tableSize), audioProcessor (processor)
{
    // Cleared so the table reads as silence until the first export; the next call gives the single
    // starting segment its mid point before any layout.
    wavetableBuffer.clear();
    updateMidPoints();
    startTimer (200);
}

WaveformEditor::~WaveformEditor() = default;

// A half-open square: with a handle at (100, 50), a pointer at x 90 hits and one at x 110 misses.
bool WaveformEditor::hits (juce::Point<float> point, juce::Point<float> pointer) noexcept
{
    return pointer.x >= point.x - hitRadius && pointer.y >= point.y - hitRadius && pointer.x < point.x + hitRadius
           && pointer.y < point.y + hitRadius;
}

// Both ends sit at half height, where sampleAt reads 0, so the curve starts and ends at zero.
juce::Point<float> WaveformEditor::curveStart() const noexcept { return { 0.0f, (float) getHeight() * 0.5f }; }
juce::Point<float> WaveformEditor::curveEnd() const noexcept { return { (float) getWidth(), (float) getHeight() * 0.5f }; }

// Segment k runs from point k - 1, or the left edge for k 0, to point k, or the right edge after
// the last point; n points make n + 1 segments.
juce::Point<float> WaveformEditor::segmentStart (int segment) const noexcept
{
    return segment == 0 ? curveStart() : controlPoints[(size_t) segment - 1];
}

juce::Point<float> WaveformEditor::segmentEnd (int segment) const noexcept
{
    return segment < (int) controlPoints.size() ? controlPoints[(size_t) segment] : curveEnd();
}

juce::Point<float> WaveformEditor::plainMiddle (int segment) const noexcept
{
    const auto start = segmentStart (segment);
    return start + (segmentEnd (segment) - start) * 0.5f;
}

WaveformEditor::Segment WaveformEditor::getSegment (int segment) const noexcept
{
    // Reads midPoints, so it matches the points only after updateMidPoints has run.
    return { segmentStart (segment), midPoints[(size_t) segment], segmentEnd (segment) };
}

void WaveformEditor::updateMidPoints()
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    midPoints.clear();
    // resize keeps existing offsets and gives new segments zero; offsets are pixel distances from
    // each segment's straight middle, so a mid point follows its segment when the segment's ends
    // move.
    midPointOffsets.resize ((size_t) numSegments());

    for (int k = 0; k < numSegments(); ++k)
    {
        const auto bent = plainMiddle (k) + midPointOffsets[(size_t) k];
        midPoints.push_back ({ keepInsideMargin (bent.x, width), keepInsideMargin (bent.y, height) });
    }
}

void WaveformEditor::resized() { updateMidPoints(); }

void WaveformEditor::mouseDown (const juce::MouseEvent& event)
{
    const auto pointer = event.getPosition().toFloat();

    // The branches are not exclusive: a double-click can remove a point and also straighten the
    // segment under it, and a Ctrl double-click then adds a point at the same spot.
    if (event.getNumberOfClicks() == 2)
    {
        removeControlPointAt (pointer);
        straightenSegmentAt (pointer);
    }

    if (event.mods.isCtrlDown())
        addControlPoint (pointer);
}

void WaveformEditor::removeControlPointAt (juce::Point<float> pointer)
{
    for (size_t i = 0; i < controlPoints.size(); ++i)
    {
        if (! hits (controlPoints[i], pointer))
            continue;

        // The merged segment keeps the bend of the segment on the point's left.
        controlPoints.erase (controlPoints.begin() + (std::ptrdiff_t) i);
        // Offset i belongs to the point's left segment and i + 1 to its right; removing point 1 of
        // 3 merges segments 1 and 2 under offset 1.
        midPointOffsets.erase (midPointOffsets.begin() + (std::ptrdiff_t) i + 1);
        updateMidPoints();
        repaint();
        return;
    }
}

void WaveformEditor::straightenSegmentAt (juce::Point<float> pointer)
{
    for (size_t k = 0; k < midPoints.size(); ++k)
    {
        if (! hits (midPoints[k], pointer))
            continue;

        midPointOffsets[k] = {};
        updateMidPoints();
        repaint();
        return;
    }
}

void WaveformEditor::addControlPoint (juce::Point<float> pointer)
{
    // upper_bound keeps the points sorted by x, a point at an existing x going after it; with
    // points at x 100 and 300, a click at 200 gives index 1.
    const auto position =
        std::upper_bound (controlPoints.begin(), controlPoints.end(), pointer.x, [] (float x, juce::Point<float> p) { return x < p.x; });
    const auto index = (std::ptrdiff_t) (position - controlPoints.begin());
    controlPoints.insert (position, pointer);

    // The split segment's left part keeps its bend, the right part starts straight,
    // and every other segment keeps its own.
    midPointOffsets.insert (midPointOffsets.begin() + index + 1, juce::Point<float>());
    pointColours.push_back (nextPointColour());

    updateMidPoints();
    repaint();
}

void WaveformEditor::mouseDrag (const juce::MouseEvent& event)
{
    const auto pointer = event.getPosition().toFloat();

    // Each drag event hit-tests again; mid points are checked last, so a mid point hit wins over a
    // control point hit.
    for (size_t i = 0; i < controlPoints.size(); ++i)
    {
        if (hits (controlPoints[i], pointer))
        {
            dragMode = DragMode::controlPoint;
            dragIndex = (int) i;
            break;
        }
    }

    for (size_t k = 0; k < midPoints.size(); ++k)
    {
        if (hits (midPoints[k], pointer))
        {
            dragMode = DragMode::midPoint;
            dragIndex = (int) k;
            break;
        }
    }

    // When no handle is under the pointer, dragMode and dragIndex keep their earlier values, so a
    // handle the pointer outran keeps following it until mouseUp.
    if (dragMode == DragMode::controlPoint)
        dragControlPoint (pointer);
    else if (dragMode == DragMode::midPoint)
        dragMidPoint (pointer);
}

void WaveformEditor::dragControlPoint (juce::Point<float> pointer)
{
    const auto n = (int) controlPoints.size();
    if (! juce::isPositiveAndBelow (dragIndex, n))
        return;

    const float left = dragIndex > 0 ? controlPoints[(size_t) dragIndex - 1].x : 0.0f;
    const float right = dragIndex < n - 1 ? controlPoints[(size_t) dragIndex + 1].x : (float) getWidth();
    controlPoints[(size_t) dragIndex] = { limit (pointer.x, left, right), limit (pointer.y, 0.0f, (float) getHeight()) };

    updateMidPoints();
    repaint();
}

void WaveformEditor::dragMidPoint (juce::Point<float> pointer)
{
    const auto n = (int) controlPoints.size();
    if (! juce::isPositiveAndBelow (dragIndex, numSegments()))
        return;

    float left = dragIndex > 0 ? controlPoints[(size_t) dragIndex - 1].x : 0.0f;
    float right = dragIndex < n ? controlPoints[(size_t) dragIndex].x : (float) getWidth();
    // With exactly one point, either segment's mid point may move across the whole width.
    if (n == 1)
    {
        left = 0.0f;
        right = (float) getWidth();
    }

    const juce::Point<float> limited { limit (pointer.x, left, right), limit (pointer.y, 0.0f, (float) getHeight()) };
    midPointOffsets[(size_t) dragIndex] = limited - plainMiddle (dragIndex);

    updateMidPoints();
    repaint();
}

void WaveformEditor::mouseUp (const juce::MouseEvent&) { dragMode = DragMode::none; }

void WaveformEditor::timerCallback()
{
    const auto pointer = getMouseXYRelative().toFloat();
    const auto hitsPointer = [pointer] (juce::Point<float> p) { return hits (p, pointer); };
    const bool overHandle = std::any_of (controlPoints.begin(), controlPoints.end(), hitsPointer)
                            || std::any_of (midPoints.begin(), midPoints.end(), hitsPointer);

    const juce::MouseCursor wanted (overHandle ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor);
    if (getMouseCursor() != wanted)
        setMouseCursor (wanted);
}

juce::Path WaveformEditor::createCurvePath() const
{
    juce::Path path;
    path.startNewSubPath (curveStart());
    for (int k = 0; k < numSegments(); ++k)
    {
        const auto segment = getSegment (k);
        path.quadraticTo (segment.control, segment.end);
    }
    return path;
}

void WaveformEditor::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::ResizableWindow::backgroundColourId));

    const float dashes[] = { 2.0f, 4.0f };
    for (int k = 0; k < numSegments(); ++k)
    {
        // The last segment's marks take the colour of the point on its left.
        const int pointIndex = std::min (k, (int) controlPoints.size() - 1);
        // With no control points pointIndex is -1 and no handles are drawn, though the lone mid
        // point still answers drags.
        if (pointIndex < 0)
            continue;

        g.setColour (pointColours[(size_t) pointIndex]);
        if (k < (int) controlPoints.size())
        {
            const auto point = controlPoints[(size_t) k];
            g.drawRect (juce::Rectangle<float> (10.0f, 10.0f).withCentre (point), 1.0f);
        }

        const auto mid = midPoints[(size_t) k];
        g.drawEllipse (juce::Rectangle<float> (10.0f, 10.0f).withCentre (mid), 1.0f);
        // The dashed line, 2 px on and 4 off, runs from the straight middle to the mid point and
        // shows the bend.
        g.drawDashedLine ({ plainMiddle (k), mid }, dashes, 2, 1.0f);
    }

    waveformPath = createCurvePath();
    g.setColour (juce::Colours::white);
    g.strokePath (waveformPath, juce::PathStrokeType (1.5f));
}

float WaveformEditor::sampleAt (float x) const noexcept
{
    const auto height = (float) getHeight();
    if (height <= 0.0f)
        return 0.0f;

    // The first stretch of the curve, in drawing order, that passes this x decides.
    float y = x <= 0.0f ? curveStart().y : curveEnd().y;
    // A segment decides once solveForX finds a t in [0, 1] for this x; if none does, y keeps the
    // edge height.
    for (int k = 0; k < numSegments(); ++k)
    {
        const auto s = getSegment (k);
        const double t = solveForX (s.start.x, s.control.x, s.end.x, x);
        if (t >= 0.0)
        {
            y = (float) bezier (s.start.y, s.control.y, s.end.y, t);
            break;
        }
    }

    // y 0 maps to +1, half height to 0 and full height to -1: at height 200, y 50 gives 0.5.
    const float value = 1.0f - 2.0f * y / height;
    return std::isfinite (value) ? juce::jlimit (-1.0f, 1.0f, value) : 0.0f;
}

juce::AudioBuffer<float> WaveformEditor::renderWavetable() const
{
    juce::AudioBuffer<float> table (1, tableSize);
    const double width = getWidth();
    // x runs from 0 to one step short of the width, so the right edge, at the same height as the
    // start, is not sampled: 4 samples over 400 px fall at x 0, 100, 200 and 300.
    for (int i = 0; i < tableSize; ++i)
        table.setSample (0, i, sampleAt ((float) (i * width / tableSize)));
    return table;
}

void WaveformEditor::exportWavetable()
{
    wavetableBuffer = renderWavetable();
    if (audioProcessor != nullptr)
        audioProcessor->setCustomWavetable (wavetableBuffer);
}
