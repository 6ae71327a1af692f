/*
 * Gives the editor its look: an embedded font loaded once and held by a shutdown-deleted
 * singleton, a colour table, and custom drawing for buttons, toggles, popup menus, combo boxes,
 * labels, linear and rotary sliders and tooltips. The constructor must run on the message thread,
 * since it fetches the font through the single-threaded singleton. Rotary knobs draw their value
 * arc from the slider's "MOD" property when it is set, so a modulated amount shows apart from the
 * knob's own pointer.
 */
#include "editor/widgets/CustomLookAndFeel.h"

#include "editor/widgets/Palette.h"

#if TAVREL_HAS_BINARY_DATA
#include <BinaryData.h>
#endif

namespace
{
// Returns the first .ttf or .otf resource that yields data, or null, in which case the constructor
// keeps the default face.
juce::Typeface::Ptr loadEmbeddedTypeface()
{
#if TAVREL_HAS_BINARY_DATA
    // The one font file in resources/ is whatever face we ship; find it by extension.
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const juce::String file (BinaryData::originalFilenames[i]);
        if (! (file.endsWithIgnoreCase (".ttf") || file.endsWithIgnoreCase (".otf")))
            continue;

        int size = 0;
        if (auto* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size))
            return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    }
#endif
    return nullptr;
}

// Holds the embedded face until the framework shuts down. Held by a plain static, it
// outlived the framework's leak check, which reported every glyph it had drawn.
struct EmbeddedTypeface : public juce::DeletedAtShutdown
{
    // Clearing the singleton pointer on deletion makes a later getInstance build a new holder
    // instead of returning a deleted one.
    ~EmbeddedTypeface() override { clearSingletonInstance(); }

    // Loaded once, on the first getInstance.
    const juce::Typeface::Ptr customTypeface = loadEmbeddedTypeface();

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (EmbeddedTypeface)
};

JUCE_IMPLEMENT_SINGLETON (EmbeddedTypeface)

juce::PathStrokeType plainStroke (float thickness) { return { thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt }; }

// LinearBar counts as horizontal, so its thumb radius follows the slider's height.
bool isHorizontalStyle (juce::Slider::SliderStyle style)
{
    using S = juce::Slider;
    return style == S::LinearHorizontal || style == S::LinearBar || style == S::TwoValueHorizontal || style == S::ThreeValueHorizontal;
}
} // namespace

CustomLookAndFeel::CustomLookAndFeel()
{
    // The text size drawLabel uses.
    fontHeight = 11.0f;
    setColourTable();

    // Only a loaded face replaces the default sans-serif one.
    if (auto customTypeface = getCustomTypeface())
        setDefaultSansSerifTypeface (customTypeface);
}

juce::Typeface::Ptr CustomLookAndFeel::getCustomTypeface()
{
    // The singleton has no lock, hence the message-thread check.
    JUCE_ASSERT_MESSAGE_THREAD
    return EmbeddedTypeface::getInstance()->customTypeface;
}

void CustomLookAndFeel::setColourTable()
{
    using namespace juce;

    setColour (Slider::backgroundColourId, Palette::sliderBackground);
    setColour (Slider::trackColourId, Palette::outline);
    setColour (Slider::rotarySliderFillColourId, Palette::lightText);
    setColour (Slider::rotarySliderOutlineColourId, Palette::accent);
    setColour (Slider::textBoxOutlineColourId, Palette::accent);
    setColour (Slider::textBoxTextColourId, Palette::lightText);
    setColour (Slider::thumbColourId, Palette::lightText);
    setColour (GroupComponent::textColourId, Palette::darkText);
    setColour (GroupComponent::outlineColourId, Palette::outline);
    setColour (ResizableWindow::backgroundColourId, Palette::windowBackground.withSaturation (0.2f));
    setColour (Label::textColourId, Palette::lightText);
    setColour (Label::outlineColourId, Palette::outline);
    setColour (TextButton::buttonColourId, Palette::highlight);
    setColour (TextButton::buttonOnColourId, Palette::accent);
    setColour (TextButton::textColourOffId, Palette::outline);
    setColour (TextButton::textColourOnId, Palette::outline);
    setColour (ComboBox::outlineColourId, Palette::outline);
    setColour (ComboBox::buttonColourId, Palette::highlight);
    setColour (ComboBox::backgroundColourId, Palette::panelBackground);
    setColour (ComboBox::textColourId, Palette::lightText);
    setColour (ComboBox::focusedOutlineColourId, Palette::darkText);
    // About 90 % opaque: 230 of 255.
    setColour (PopupMenu::backgroundColourId, Palette::popupBackground.withAlpha ((uint8) 230));
    setColour (PopupMenu::textColourId, Palette::highlight);
    setColour (PopupMenu::headerTextColourId, Colours::red);
    setColour (TabbedComponent::outlineColourId, Palette::outline);
    setColour (TabbedButtonBar::tabOutlineColourId, Palette::outline);
}

void CustomLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    constexpr float cornerSize = 8.0f;
    const auto bounds = button.getLocalBounds().toFloat().reduced (0.5f, 0.5f);

    // Focus on the button or a child raises saturation by 30 %, otherwise it drops 10 %; disabled
    // halves alpha, and down outranks hover in the contrast change.
    auto baseColour = backgroundColour.withMultipliedSaturation (button.hasKeyboardFocus (true) ? 1.3f : 0.9f);
    if (! button.isEnabled())
        baseColour = baseColour.withMultipliedAlpha (0.5f);

    if (shouldDrawButtonAsDown)
        baseColour = baseColour.contrasting (0.2f);
    else if (shouldDrawButtonAsHighlighted)
        baseColour = baseColour.contrasting (0.05f);

    const auto left = button.isConnectedOnLeft();
    const auto right = button.isConnectedOnRight();
    const auto top = button.isConnectedOnTop();
    const auto bottom = button.isConnectedOnBottom();
    // The outline comes from the button's ComboBox outline colour.
    const auto outlineColour = button.findColour (juce::ComboBox::outlineColourId);

    if (left || right || top || bottom)
    {
        juce::Path path;
        // A corner stays rounded only when neither side meeting at it is connected: connected on
        // the left only, the two right corners stay round.
        path.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), cornerSize, cornerSize,
                                  ! (left || top), ! (right || top), ! (left || bottom), ! (right || bottom));
        g.setColour (baseColour);
        g.fillPath (path);
        g.setColour (outlineColour);
        g.strokePath (path, juce::PathStrokeType (1.0f));
        return;
    }

    // Stand-alone buttons get a 2 px outline, connected ones 1 px.
    g.setColour (baseColour);
    g.fillRoundedRectangle (bounds, cornerSize);
    g.setColour (outlineColour);
    g.drawRoundedRectangle (bounds, cornerSize, 2.0f);
}

void CustomLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    // Later checks override earlier ones: hover gives dim grey whatever the state, off gives
    // translucent black, and on but disabled gives half-transparent floral white.
    auto colour = juce::Colours::floralwhite;
    if (! button.isEnabled())
        colour = colour.withAlpha (0.5f);
    if (! button.getToggleState())
        colour = juce::Colours::black.withAlpha (0.75f);
    if (button.getState() == juce::Button::buttonOver)
        colour = juce::Colours::dimgrey;

    const auto w = (float) button.getWidth();
    const auto h = (float) button.getHeight();
    const auto size = juce::jmin (juce::jmax (w - 8.0f, 0.0f), juce::jmax (h - 8.0f, 0.0f));
    const auto radius = size / 2.0f;
    const auto cx = w / 2.0f;
    const auto cy = h / 2.0f;
    const auto top = cy - radius;

    g.setColour (colour);
    // A vertical bar from just above the ring down to three quarters of the height less 5: at 24
    // by 24 the ring radius is 8 and its top 4, so the bar starts at y 2.75 and runs 10.25 px.
    g.fillRect (juce::Rectangle<float> (cx - 1.25f, top - 1.25f, 2.5f, juce::jmax (0.0f, (0.75f * h - 5.0f) - (top - 1.25f))));

    juce::Path ring;
    // The ring leaves a 1-radian gap around 12 o'clock, where the bar passes through.
    ring.addCentredArc (cx, cy, radius, radius, 0.0f, 0.5f, juce::MathConstants<float>::twoPi - 0.5f, true);
    g.strokePath (ring, plainStroke (2.5f));
}

void CustomLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.setColour (findColour (juce::PopupMenu::backgroundColourId));
    g.fillRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (width - 1, 0), (float) juce::jmax (height - 1, 0), 12.0f);
}

void CustomLookAndFeel::drawPopupMenuBackgroundWithOptions (juce::Graphics& g, int width, int height, const juce::PopupMenu::Options&)
{
    // Both menu paths draw the same rounded background.
    drawPopupMenuBackground (g, width, height);
}

void CustomLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    const bool inPropertyPanel = box.findParentComponentOfClass<juce::ChoicePropertyComponent>() != nullptr;
    // Square inside a ChoicePropertyComponent, a pill everywhere else.
    const auto cornerSize = inPropertyPanel ? 0.0f : (float) height / 2.0f;
    const juce::Rectangle<float> bounds (0.0f, 0.0f, (float) width, (float) height);

    // The body is filled with the Label outline colour, then outlined twice in that same colour.
    g.setColour (box.findColour (juce::Label::outlineColourId));
    g.fillRoundedRectangle (bounds, cornerSize);
    g.drawRoundedRectangle (bounds.reduced (0.5f), cornerSize, 1.0f);
    g.drawRoundedRectangle (bounds, cornerSize, 1.0f);

    // A chevron 14 px wide and 5 tall whose left end is 27 px from the right edge; it fades to 20
    // % alpha when the box is disabled.
    const auto ax = (float) (width - 30);
    const auto cy = (float) (height / 2);
    juce::Path arrow;
    arrow.startNewSubPath (ax + 3.0f, cy - 2.0f);
    arrow.lineTo (ax + 10.0f, cy + 3.0f);
    arrow.lineTo (ax + 17.0f, cy - 2.0f);

    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withAlpha (box.isEnabled() ? 0.9f : 0.2f));
    g.strokePath (arrow, plainStroke (2.0f));
}

void CustomLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    const auto bounds = label.getLocalBounds().toFloat();
    const auto cornerSize = bounds.getHeight() / 2.0f;
    const auto outlineColour = label.findColour (juce::Label::outlineColourId);

    // While editing, only the pill is drawn, and only when enabled; the label's text editor shows
    // the text.
    if (label.isBeingEdited())
    {
        if (label.isEnabled())
        {
            g.setColour (outlineColour);
            g.fillRoundedRectangle (bounds, cornerSize);
        }
        return;
    }

    // Disabled labels draw pill and text at half alpha.
    const auto alpha = label.isEnabled() ? 1.0f : 0.5f;
    g.setColour (outlineColour.withMultipliedAlpha (alpha));
    g.fillRoundedRectangle (bounds, cornerSize);

    const juce::Font font (fontHeight, juce::Font::plain);
    g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
    g.setFont (font);

    const auto textArea = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
    // As many lines as whole font heights fit, at least one: a 22 px area at font height 11 gives
    // 2.
    g.drawFittedText (label.getText(), textArea, label.getJustificationType(),
                      juce::jmax (1, (int) ((float) textArea.getHeight() / font.getHeight())), label.getMinimumHorizontalScale());
}

int CustomLookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    // Measured across the track: a horizontal slider 18 high gives 5, and 28 or more across caps
    // at 9. drawLinearSlider uses the result as the thumb's diameter.
    const auto side = isHorizontalStyle (slider.getSliderStyle()) ? slider.getHeight() : slider.getWidth();
    return juce::jmin (9, (int) (0.33f * (float) side));
}

void CustomLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                                          float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    using S = juce::Slider;
    const auto fx = (float) x, fy = (float) y, fw = (float) width, fh = (float) height;
    const bool horizontal = slider.isHorizontal();

    // Bar style fills from the left to the value, or from the value down to the bottom when
    // vertical, inset half a pixel across.
    if (slider.isBar())
    {
        g.setColour (slider.findColour (S::trackColourId));
        g.fillRect (horizontal ? juce::Rectangle<float> (fx, fy + 0.5f, sliderPos - fx, fh - 1.0f)
                               : juce::Rectangle<float> (fx + 0.5f, sliderPos, fw - 1.0f, fy + (fh - sliderPos)));
        return;
    }

    const bool twoValue = style == S::TwoValueVertical || style == S::TwoValueHorizontal;
    const bool threeValue = style == S::ThreeValueVertical || style == S::ThreeValueHorizontal;
    // At most 6 px, otherwise a quarter of the slider's thickness.
    const auto trackWidth = juce::jmin (6.0f, horizontal ? fh * 0.25f : fw * 0.25f);
    const juce::PathStrokeType trackStroke (trackWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    // Vertical tracks start at the bottom, so values grow upward.
    const juce::Point<float> start (horizontal ? fx : fx + fw * 0.5f, horizontal ? fy + fh * 0.5f : fy + fh);
    const juce::Point<float> end (horizontal ? fx + fw : start.x, horizontal ? start.y : fy);

    juce::Path background;
    background.startNewSubPath (start);
    background.lineTo (end);
    g.setColour (Palette::outline);
    g.strokePath (background, trackStroke);

    juce::Point<float> minPoint, maxPoint, thumbPoint;
    // Two- and three-value styles put each position on the axis at half the slider's thickness.
    if (twoValue || threeValue)
    {
        const auto across = horizontal ? fh * 0.5f : fw * 0.5f;
        auto onAxis = [&] (float pos) { return horizontal ? juce::Point<float> (pos, across) : juce::Point<float> (across, pos); };
        minPoint = onAxis (minSliderPos);
        maxPoint = onAxis (maxSliderPos);
        thumbPoint = onAxis (sliderPos);
    }
    else
    {
        minPoint = start;
        maxPoint = horizontal ? juce::Point<float> (sliderPos, fy + fh * 0.5f) : juce::Point<float> (fx + fw * 0.5f, sliderPos);
    }

    // The value track ends at the thumb for three-value sliders and at the max position otherwise;
    // two-value sliders get no round thumb, only the pointers.
    const auto valueEnd = threeValue ? thumbPoint : maxPoint;
    juce::Path valueTrack;
    valueTrack.startNewSubPath (minPoint);
    valueTrack.lineTo (valueEnd);
    g.setColour (slider.findColour (S::trackColourId));
    g.strokePath (valueTrack, trackStroke);

    if (! twoValue)
    {
        const auto thumb = (float) getSliderThumbRadius (slider);
        g.setColour (slider.findColour (S::thumbColourId));
        g.fillEllipse (juce::Rectangle<float> (thumb, thumb).withCentre (valueEnd));
    }

    if (twoValue || threeValue)
    {
        // Pointers are twice the track width across, one on each side of the track, clamped to
        // stay within the slider.
        const auto sr = juce::jmin (trackWidth, (horizontal ? fh : fw) * 0.4f);
        const auto colour = slider.findColour (S::thumbColourId);
        const auto t2 = trackWidth * 2.0f;

        if (horizontal)
        {
            drawPointer (g, minSliderPos - sr, juce::jmax (0.0f, fy + fh * 0.5f - t2), t2, colour, 2);
            drawPointer (g, maxSliderPos - trackWidth, juce::jmin (fy + fh - t2, fy + fh * 0.5f), t2, colour, 4);
        }
        else
        {
            drawPointer (g, juce::jmax (0.0f, fx + fw * 0.5f - t2), minSliderPos - trackWidth, t2, colour, 1);
            drawPointer (g, juce::jmin (fx + fw - t2, fx + fw * 0.5f), maxSliderPos - sr, t2, colour, 3);
        }
    }
}

void CustomLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float rotaryStartAngle,
                                          float rotaryEndAngle, juce::Slider& slider)
{
    using S = juce::Slider;
    // Worked for an 80 by 80 knob: margin 8, a 64 px square, radius (64 - 4) / 2 · cos 45° ≈ 21.2,
    // ring radius ≈ 23.9 and track arc radius ≈ 29.2.
    const auto margin = juce::jmin (8.0f, (float) juce::jmin (width, height));
    const auto whole = std::floor (margin);
    const auto reduced =
        juce::Rectangle<float> ((float) x, (float) y, (float) width, (float) height)
            .withSizeKeepingCentre (juce::jmax (0.0f, (float) width - 2.0f * whole), juce::jmax (0.0f, (float) height - 2.0f * whole));
    const auto cx = reduced.getCentreX();
    const auto cy = reduced.getCentreY();
    const auto radius =
        (juce::jmin (reduced.getWidth(), reduced.getHeight()) - 4.0f) * 0.5f * std::cos (juce::MathConstants<float>::pi / 4.0f);
    const auto valueAngle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    const bool enabled = slider.isEnabled();
    const bool hot = enabled && slider.isMouseOverOrDragging();
    const auto third = margin / 3.0f;

    const auto shadowColour = slider.findColour (S::trackColourId).darker (0.6f);
    // Four faint discs, each 1 px wider and fainter (alpha 0.045, then a half, a third and a
    // quarter of that), all anchored at the same top-left, so they spread down and right like a
    // shadow.
    for (int i = 0; i < 4; ++i)
    {
        const auto size = 2.0f * radius + 2.5f * third + (float) i;
        g.setColour (shadowColour.withAlpha (0.045f / (float) (i + 1)));
        if (size > 0.0f)
            g.fillEllipse (cx - radius - third, cy - radius - third, size, size);
    }

    // Knobs under about 20 px have no face: skip the shapes that would be inside out.
    const auto ringRadius = juce::jmax (0.0f, radius + third);
    const auto ring = juce::Rectangle<float> (2.0f * ringRadius, 2.0f * ringRadius).withCentre ({ cx, cy });
    const auto fill = slider.findColour (S::rotarySliderFillColourId);
    // Disabled knobs get a white ring; hover or drag lowers the ring's alpha to 0.8.
    g.setColour (enabled ? fill.withAlpha (hot ? 0.8f : 1.0f) : juce::Colours::white);
    g.fillEllipse (ring);
    g.setColour (slider.findColour (S::backgroundColourId));
    g.drawEllipse (ring, 1.5f);

    const auto faceColour = slider.findColour (S::rotarySliderOutlineColourId);
    const auto faceRadius = juce::jmax (0.0f, radius);
    const auto face = juce::Rectangle<float> (2.0f * faceRadius, 2.0f * faceRadius).withCentre ({ cx, cy });
    // The face shades from the outline colour at top-left to a slightly hue-shifted, darker tone
    // at bottom-right.
    g.setGradientFill (juce::ColourGradient (faceColour, cx - radius, cy - radius, faceColour.withRotatedHue (0.95f).darker (0.25f),
                                             cx + radius, cy + radius, false));
    g.fillEllipse (face);
    g.setColour (slider.findColour (S::backgroundColourId));
    g.drawEllipse (face, 1.5f);

    juce::Path pointer;
    // The pointer is 3 px wide and covers the outer half of the face's radius, pointing up before
    // it is turned by the value angle about the centre.
    pointer.addRectangle (-1.5f, -radius, 3.0f, radius / 2.0f);
    pointer.applyTransform (juce::AffineTransform::rotation (valueAngle).translated (cx, cy));
    g.setColour (juce::Colours::ghostwhite);
    g.fillPath (pointer);

    // The full-range track and the value arc sit margin outside the face, beyond the ring.
    const auto arcRadius = radius + margin;
    juce::Path track;
    track.addCentredArc (cx, cy, arcRadius, arcRadius, 0.0f, rotaryStartAngle, rotaryEndAngle, true);
    g.setColour (slider.findColour (S::trackColourId));
    g.strokePath (track, plainStroke (3.0f));

    const auto& mod = slider.getProperties()["MOD"];
    // A "MOD" property, read as a proportion like sliderPos, replaces the knob position for the
    // value arc only; the pointer keeps showing sliderPos.
    const auto amount = mod.isVoid() ? sliderPos : (float) (double) mod;

    juce::Path valueArc;
    // A range below zero draws from 12 o'clock whatever the rotary angles, spanning ±0.8π: amount
    // 0.5 draws nothing, 1 sweeps 0.8π clockwise, 0 the same anticlockwise. Disabled knobs of this
    // kind show no value arc.
    if (slider.getMinimum() < 0.0)
    {
        if (! enabled)
            return;
        valueArc.addCentredArc (cx, cy, arcRadius, arcRadius, 0.0f, 0.0f, (amount - 0.5f) * 1.6f * juce::MathConstants<float>::pi, true);
    }
    else
    {
        valueArc.addCentredArc (cx, cy, arcRadius, arcRadius, 0.0f, rotaryStartAngle,
                                rotaryStartAngle + amount * (rotaryEndAngle - rotaryStartAngle), true);
    }

    g.setColour (fill);
    g.strokePath (valueArc, plainStroke (3.0f));
}

juce::TextLayout CustomLookAndFeel::layoutTooltipText (const juce::String& text, juce::Colour colour)
{
    juce::AttributedString s;
    s.setJustification (juce::Justification::centred);
    s.append (text, juce::Font (13.0f, juce::Font::bold), colour);

    juce::TextLayout layout;
    // Bold 13 px, centred, with lines balanced to at most 400 px wide.
    layout.createLayoutWithBalancedLineLengths (s, 400.0f);
    return layout;
}

juce::Rectangle<int> CustomLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int>, juce::Rectangle<int> parentArea)
{
    // Only the layout's size is used here, and the colour passed has no effect on it.
    const auto layout = layoutTooltipText (tipText, juce::Colours::black);
    const auto w = (int) (layout.getWidth() + 14.0f);
    const auto h = (int) (layout.getHeight() + 6.0f);

    // The tip ignores the pointer: it sits at the parent area's bottom-left, padded 14 px wide and
    // 6 high, and is kept inside that area.
    return juce::Rectangle<int> (0, parentArea.getBottom() - h, w, h).constrainedWithin (parentArea);
}

void CustomLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    constexpr float cornerSize = 5.0f;
    g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, cornerSize);

    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (width - 1, 0), (float) juce::jmax (height - 1, 0), cornerSize, 1.0f);

    // Laid out again in the real text colour and centred over the whole tooltip.
    layoutTooltipText (text, findColour (juce::TooltipWindow::textColourId)).draw (g, { (float) width, (float) height });
}
