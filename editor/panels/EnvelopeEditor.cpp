/*
 * Turns four envelope parameters into an editable drawing. Each parameter is bound to a
 * juce::Value. geometryFor splits the width into attack, decay and release segments,
 * computeHandles places one square per stage from the current values, and dragTo inverts that
 * placement while a handle is dragged. paint stores the squares it draws and handleAt hit-tests
 * against those stored squares, so hits use the positions from the last paint. A 16 ms timer
 * repaints so that outside parameter changes appear.
 */
#include "editor/panels/EnvelopeEditor.h"

#include "editor/widgets/CurveFill.h"
#include "engine/parameters/ParameterIds.h"

#include <cmath>

namespace
{
constexpr int margin = 10;
constexpr float handleSize = 10.0f;

// Truncates toward zero and clamps; a non-finite position goes to the low end.
int truncClamped (float v, int lo, int hi)
{
    if (! std::isfinite (v))
        return lo;
    // The cast truncates toward zero. For example, 12.9 with lo 10 and hi 310 gives 12, and 400
    // gives 310.
    return (int) juce::jlimit ((float) lo, (float) hi, v);
}

// The values the handles span: a segment's end is the parameter's longest time (or
// full level), and a drag stops at its shortest.
struct Span
{
    float lowest, highest;

    // Drags land inside [lowest, highest] even when the pixel mapping gives a smaller value, such
    // as 0 at the segment's start.
    float clamp (float value) const { return juce::jlimit (lowest, highest, value); }
};

struct Spans
{
    Span attack, decay, sustain, release;
};

Span spanOf (const juce::String& id)
{
    // The row's start and end become the span's lowest and highest.
    const auto& row = ParameterTable::rowOf (id);
    return { row.start, row.end };
}

const Spans& spans()
{
    namespace ids = ParameterIds;
    // Built once, on the first call, from envelope 1's rows; every editor uses these spans
    // whichever IDs it was bound to.
    static const Spans all { spanOf (ids::ENV1ATTACK), spanOf (ids::ENV1DECAY), spanOf (ids::ENV1SUSTAIN), spanOf (ids::ENV1RELEASE) };
    return all;
}

// A handle dragged to x along a segment from `from`, `length` pixels long, whose end
// stands for the span's highest value.
void dragAlong (juce::Value& value, const Span& span, float x, float from, int length)
{
    // A segment of zero or negative width leaves the value as it was.
    if (length > 0)
        value = (double) span.clamp (span.highest * (juce::jlimit (from, from + (float) length, x) - from) / (float) length);
}

juce::Value bind (juce::AudioProcessorValueTreeState& apvts, const juce::String& id)
{
    // A missing parameter gets an unbound Value, so drags on that handle write only to the local
    // Value.
    return apvts.getParameter (id) != nullptr ? apvts.getParameterAsValue (id) : juce::Value();
}
} // namespace

EnvelopeEditor::EnvelopeEditor (juce::AudioProcessorValueTreeState& state, EnvelopeParameterIDs ids) : apvts (state)
{
    attackValue.referTo (bind (apvts, ids.attackID));
    decayValue.referTo (bind (apvts, ids.decayID));
    sustainValue.referTo (bind (apvts, ids.sustainID));
    releaseValue.referTo (bind (apvts, ids.releaseID));
    startTimer (16);
}

float EnvelopeEditor::valueOf (const juce::Value& v) const
{
    // A non-finite value reads as 0, which keeps the geometry and handle positions finite.
    const auto value = (float) (double) v.getValue();
    return std::isfinite (value) ? value : 0.0f;
}

EnvelopeEditor::Geometry EnvelopeEditor::geometryFor (int width, int height, float attackSeconds)
{
    Geometry g;
    // Example for a 320 x 120 editor: w 300, h 100, a 100, d 50, r 150, decayEnd 160. An attack at
    // half its highest gives attackX 60 and u 100.
    g.w = juce::jmax (0, width - 2 * margin);
    g.h = juce::jmax (0, height - 2 * margin);
    g.a = juce::jmin (g.w, g.w / 3);
    g.d = juce::jmin (g.w - g.a, g.w / 6);
    g.r = g.w - g.a - g.d;
    g.decayEnd = margin + g.a + g.d;
    // attackX stays inside [10, w + 10], so an attack beyond its highest stops at the right edge.
    g.attackX = truncClamped (attackSeconds / spans().attack.highest * (float) g.a + (float) margin, margin, g.w + margin);
    // Never negative, even when the attack handle lies past decayEnd.
    g.u = juce::jmax (0, g.decayEnd - g.attackX);
    return g;
}

EnvelopeEditor::Geometry EnvelopeEditor::getGeometry() const { return geometryFor (getWidth(), getHeight(), valueOf (attackValue)); }

// Levels are measured from the drawing area's top, so a dragged handle's top edge
// follows the pointer and level 0 sits on the area's bottom at y = 10 + h.
std::array<juce::Rectangle<float>, 4> EnvelopeEditor::computeHandles() const
{
    const auto g = getGeometry();
    const auto decay = valueOf (decayValue);
    const auto sustain = valueOf (sustainValue);
    const auto release = valueOf (releaseValue);
    const auto right = g.w + margin;
    const auto bottom = g.h + margin;

    const auto& s = spans();
    // Example: h 100 with sustain at half its highest gives 10 + 100 * 0.5 = 60.
    const auto levelY = truncClamped ((float) margin + (float) g.h * (1.0f - sustain / s.sustain.highest), margin, bottom);
    // The decay handle sits between the attack handle and decayEnd, in proportion to the decay's
    // share of its highest value.
    const auto decayX = truncClamped ((float) g.u * (decay / s.decay.highest) + (float) g.attackX, margin, right);
    // When attackX is at most decayEnd, this equals decayEnd.
    const auto sustainX = juce::jlimit (margin, right, g.attackX + g.u);
    // Release is measured rightward from decayEnd across the release segment r.
    const auto releaseX = truncClamped (release / s.release.highest * (float) g.r + (float) g.decayEnd, margin, right);

    auto square = [] (int x, int y) { return juce::Rectangle<float> ((float) x, (float) y, handleSize, handleSize); };
    // The attack handle is pinned to the top edge and the release handle to the bottom edge. Only
    // decay and sustain take their height from the sustain level.
    return { square (g.attackX, juce::jmin (margin, bottom)), square (decayX, levelY), square (sustainX, levelY),
             square (releaseX, bottom) };
}

EnvelopeEditor::DragHandle EnvelopeEditor::handleAt (juce::Point<float> position)
{
    // Attack is checked first, so where squares overlap the earlier stage wins the hit.
    const std::pair<juce::Rectangle<float>*, DragHandle> order[] = { { &attackHandle, DragHandle::attack },
                                                                     { &decayHandle, DragHandle::decay },
                                                                     { &sustainHandle, DragHandle::sustain },
                                                                     { &releaseHandle, DragHandle::release } };
    // Reset first, so a miss clears any previously remembered handle.
    draggedHandle = DragHandle::none;
    for (const auto& [square, handle] : order)
    {
        if (square->contains (position))
        {
            draggedHandle = handle;
            break;
        }
    }
    return draggedHandle;
}

void EnvelopeEditor::mouseMove (const juce::MouseEvent& e)
{
    // Hovering also overwrites draggedHandle. mouseDown sets it again before any drag.
    const auto over = handleAt (e.getPosition().toFloat());
    setMouseCursor (over != DragHandle::none ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor);
}

void EnvelopeEditor::mouseDown (const juce::MouseEvent& e) { handleAt (e.getPosition().toFloat()); }

void EnvelopeEditor::mouseDrag (const juce::MouseEvent& e) { dragTo (e.getPosition().toFloat()); }

// Cleared so that stray drag events do nothing until the next press finds a handle.
void EnvelopeEditor::mouseUp (const juce::MouseEvent&) { draggedHandle = DragHandle::none; }

// Each mapping inverts the handle's paint position. A segment of zero size
// (an editor too small to draw in) leaves the value alone rather than divide by zero.
void EnvelopeEditor::dragTo (juce::Point<float> position)
{
    const auto g = getGeometry();
    const auto x = position.x;
    const auto y = position.y;
    const auto m = (float) margin;
    const auto& s = spans();

    switch (draggedHandle)
    {
        case DragHandle::attack: dragAlong (attackValue, s.attack, x, m, g.a); break;

        // The decay handle is dragged across u, starting at the attack handle, which matches how
        // computeHandles places it.
        case DragHandle::decay: dragAlong (decayValue, s.decay, x, (float) g.attackX, g.u); break;

        case DragHandle::sustain:
            if (g.h > 0)
            {
                // Example: h 100 and y 35 give fromTop 0.25, so sustain becomes 0.75 of its
                // highest. A y above the area pins it at the highest.
                const auto fromTop = (juce::jlimit (m, m + (float) g.h, y) - m) / (float) g.h;
                sustainValue = (double) s.sustain.clamp (s.sustain.highest * (1.0f - fromTop));
            }
            break;

        case DragHandle::release: dragAlong (releaseValue, s.release, x, (float) g.decayEnd, g.r); break;

        case DragHandle::none: break;
    }
}

// Repaints on every tick whether or not a value changed.
void EnvelopeEditor::timerCallback() { repaint(); }

void EnvelopeEditor::paint (juce::Graphics& g)
{
    const auto handles = computeHandles();
    // Stored for handleAt, so hit-testing follows what was last drawn.
    attackHandle = handles[0];
    decayHandle = handles[1];
    sustainHandle = handles[2];
    releaseHandle = handles[3];
    const auto geometry = getGeometry();

    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
    g.setColour (juce::Colour (0xff808080));
    g.drawRect (getLocalBounds(), 1);

    const juce::Colour handleColours[] = { juce::Colour (0xff0000ff), juce::Colour (0xffff0000), juce::Colour (0xff008000),
                                           juce::Colour (0xffffff00) };
    for (size_t i = 0; i < handles.size(); ++i)
    {
        g.setColour (handleColours[i]);
        g.drawRect (handles[i], 1.0f);
    }

    juce::Path curve;
    // The curve starts at the bottom-left corner (10, h + 10) and then runs through the handle
    // centres in stage order.
    curve.startNewSubPath ((float) margin, (float) (geometry.h + margin));
    for (const auto& square : handles)
        curve.lineTo (square.getCentre());

    g.setColour (juce::Colour (0x80ffffff));
    g.strokePath (curve, juce::PathStrokeType (1.5f));

    // Closing joins the release handle's centre back to the start, which gives the fill an
    // enclosed shape.
    curve.closeSubPath();
    CurveFill::fillOutline (g, curve, (float) margin, (float) (geometry.h + margin));
}
