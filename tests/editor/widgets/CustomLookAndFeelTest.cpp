/*
 * Pins the custom look and feel: the palette values, the colour set for each control colour ID,
 * the shared embedded typeface and the slider thumb radius. It also pins the drawing of power
 * toggles, rotary knobs, labels and combo boxes, and where tooltips go. Most tests paint a real
 * control at a known size through render and sample pixels at computed positions, comparing
 * colours by channel distance. Each test that attaches the look and feel to a control detaches it
 * again before the look and feel is destroyed.
 */
#include "editor/widgets/CustomLookAndFeel.h"
#include "editor/widgets/Palette.h"
#include "tests/support/EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;

TEST (Palette, ConstantsAndColourTable)
{
    struct PaletteCase
    {
        juce::Colour colour;
        juce::uint32 argb;
    };
    const PaletteCase palette[] = {
        { Palette::outline, 0xff354558 },          { Palette::panelBackground, 0xff9ac95d },  { Palette::highlight, 0xffc5e063 },
        { Palette::accent, 0xff488b49 },           { Palette::lightText, 0xffdfe3d1 },        { Palette::sliderBackground, 0xff6eb257 },
        { Palette::darkText, 0xff3d3847 },         { Palette::windowBackground, 0xff322643 }, { Palette::popupBackground, 0xff2a5161 },
        { Palette::editorBackground, 0xff507255 }, { Palette::displayText, 0xfffdbd77 },
    };
    // Exact ARGB values, so any change to a palette entry fails here first.
    for (const auto& c : palette)
        EXPECT_EQ (c.colour.getARGB(), c.argb);

    using namespace juce;
    CustomLookAndFeel lf;
    struct TableCase
    {
        int id;
        Colour expected;
    };
    // Each colour ID the look and feel sets, with the colour it should resolve to.
    const TableCase table[] = {
        { Slider::backgroundColourId, Palette::sliderBackground },
        { Slider::trackColourId, Palette::outline },
        { Slider::rotarySliderFillColourId, Palette::lightText },
        { Slider::rotarySliderOutlineColourId, Palette::accent },
        { Slider::textBoxOutlineColourId, Palette::accent },
        { Slider::textBoxTextColourId, Palette::lightText },
        { Slider::thumbColourId, Palette::lightText },
        { GroupComponent::textColourId, Palette::darkText },
        { GroupComponent::outlineColourId, Palette::outline },
        { ResizableWindow::backgroundColourId, Palette::windowBackground.withSaturation (0.2f) },
        { Label::textColourId, Palette::lightText },
        { Label::outlineColourId, Palette::outline },
        { TextButton::buttonColourId, Palette::highlight },
        { TextButton::buttonOnColourId, Palette::accent },
        { TextButton::textColourOffId, Palette::outline },
        { TextButton::textColourOnId, Palette::outline },
        { ComboBox::outlineColourId, Palette::outline },
        { ComboBox::buttonColourId, Palette::highlight },
        { ComboBox::backgroundColourId, Palette::panelBackground },
        { ComboBox::textColourId, Palette::lightText },
        { ComboBox::focusedOutlineColourId, Palette::darkText },
        { PopupMenu::backgroundColourId, Colour (0xe62a5161) },
        { PopupMenu::textColourId, Palette::highlight },
        { PopupMenu::headerTextColourId, Colour (0xffff0000) },
        { TabbedComponent::outlineColourId, Palette::outline },
        { TabbedButtonBar::tabOutlineColourId, Palette::outline },
    };
    for (const auto& c : table)
        EXPECT_EQ (lf.findColour (c.id).getARGB(), c.expected.getARGB()) << "colour id 0x" << String::toHexString (c.id);

    // Unset IDs keep the base class's dark scheme.
    LookAndFeel_V4 base;
    EXPECT_EQ (lf.findColour (TooltipWindow::backgroundColourId), base.findColour (TooltipWindow::backgroundColourId));
    EXPECT_EQ (lf.findColour (ComboBox::arrowColourId), base.findColour (ComboBox::arrowColourId));
    EXPECT_EQ (lf.fontHeight, 11.0f);
}

TEST (CustomLookAndFeel, EmbeddedFontIsTheDefaultSansSerifFace)
{
    auto typeface = CustomLookAndFeel::getCustomTypeface();
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), "Noto Sans");

    CustomLookAndFeel second;
    EXPECT_EQ (CustomLookAndFeel::getCustomTypeface(), typeface) << "one face shared by every instance";

    // While the scoped default is in place, a plain 11 px font resolves to the same shared
    // typeface.
    ScopedDefaultLookAndFeel scoped (second);
    EXPECT_EQ (juce::Font (11.0f).getTypefacePtr(), typeface);
}

TEST (CustomLookAndFeel, ThumbRadiusIsAThirdOfTheCrossSideLimitedToNine)
{
    CustomLookAndFeel lf;
    struct Case
    {
        juce::Slider::SliderStyle style;
        int w, h, expected;
    };
    // Covers each linear family and a rotary style; no expected radius exceeds 9.
    const Case cases[] = {
        { juce::Slider::LinearHorizontal, 200, 40, 9 }, // 13 by the formula
        { juce::Slider::LinearHorizontal, 200, 20, 6 },
        { juce::Slider::LinearBar, 200, 10, 3 },
        { juce::Slider::TwoValueHorizontal, 200, 24, 7 },
        { juce::Slider::LinearVertical, 15, 200, 4 },
        { juce::Slider::RotaryHorizontalVerticalDrag, 100, 10, 9 },
    };
    for (const auto& c : cases)
    {
        juce::Slider s (c.style, juce::Slider::NoTextBox);
        s.setSize (c.w, c.h);
        EXPECT_EQ (lf.getSliderThumbRadius (s), c.expected) << c.w << "x" << c.h;
    }
}

TEST (CustomLookAndFeel, PowerToggleDrawsRingAndBar)
{
    CustomLookAndFeel lf;
    juce::ToggleButton toggle;
    toggle.setLookAndFeel (&lf);
    // A 20 x 20 toggle centres the ring at (10, 10).
    toggle.setSize (20, 20);
    toggle.setToggleState (true, juce::dontSendNotification);

    const auto image = render (toggle);
    const auto on = juce::Colours::floralwhite;
    // Painted means more than half opaque.
    auto painted = [&] (int x, int y) { return image.getPixelAt (x, y).getAlpha() > 128; };

    // Ring of radius 6 round (10, 10), open at the top; bar from y 2.75 to y 10.
    EXPECT_TRUE (painted (4, 10));
    EXPECT_TRUE (painted (16, 10));
    EXPECT_TRUE (painted (10, 15));
    EXPECT_TRUE (painted (10, 5));
    EXPECT_LT (channelDistance (image.getPixelAt (10, 5), on), 20);
    EXPECT_FALSE (painted (10, 12)) << "gap between the bar's end and the ring's bottom";
    EXPECT_FALSE (painted (10, 1));
    // Pixel row 10 covers y 10 to 11, past the bar's end, so it stays clear.
    EXPECT_FALSE (painted (10, 10 + 0)) << "bar ends at y 10";

    toggle.setToggleState (false, juce::dontSendNotification);
    const auto off = render (toggle).getPixelAt (4, 10);
    // Off, the toggle draws in near-black; alpha is forced to full so only the colour is compared.
    EXPECT_LT (channelDistance (off.withAlpha ((juce::uint8) 255), juce::Colours::black), 10);
    // Detach before lf goes out of scope.
    toggle.setLookAndFeel (nullptr);
}

namespace
{
// Paints a 100x100 knob and tells whether the value arc lights the left and right
// points of the arc circle at +-0.4 pi from the top.
struct ArcProbe
{
    bool left, right;
};

// A void mod leaves the MOD property unset, so the slider position drives the arc.
ArcProbe probeValueArc (double minimum, juce::var mod, double value, bool enabled)
{
    CustomLookAndFeel lf;
    juce::Slider s (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    s.setLookAndFeel (&lf);
    s.setRange (minimum, 1.0);
    s.setValue (value, juce::dontSendNotification);
    if (! mod.isVoid())
        s.getProperties().set ("MOD", mod);
    s.setEnabled (enabled);
    s.setSize (100, 100);
    const auto image = render (s);
    s.setLookAndFeel (nullptr);

    // R = (84 - 4) / 2 * cos(pi/4), arc radius R + 8.
    const auto radius = 40.0f * std::cos (juce::MathConstants<float>::pi / 4.0f) + 8.0f;
    const auto a = 0.4f * juce::MathConstants<float>::pi;
    auto lit = [&] (float angle) {
        const auto px =
            image.getPixelAt (juce::roundToInt (50.0f + radius * std::sin (angle)), juce::roundToInt (50.0f - radius * std::cos (angle)));
        // Lit means nearer the value colour than the track colour.
        return channelDistance (px, Palette::lightText) < channelDistance (px, Palette::outline);
    };
    return { lit (-a), lit (a) };
}
} // namespace

TEST (CustomLookAndFeel, RotaryValueArc)
{
    struct Case
    {
        const char* what;
        double minimum;
        juce::var mod;
        double value;
        bool enabled;
        bool left, right;
    };
    // On a bipolar range the arc starts at the top, and a MOD of 0, 1 or 0.5 sends it left, right
    // or nowhere; a unipolar arc starts at its left end, so a MOD of 0 lights neither probe.
    const Case cases[] = {
        { "bipolar, MOD 0 runs left of the top", -1.0, 0.0, 0.0, true, true, false },
        { "bipolar, MOD 1 runs right of the top", -1.0, 1.0, 0.0, true, false, true },
        { "bipolar, MOD 0.5 has no length", -1.0, 0.5, 0.0, true, false, false },
        { "bipolar, position used without MOD", -1.0, {}, 1.0, true, false, true },
        { "bipolar disabled draws no value arc", -1.0, 0.0, 0.0, false, false, false },
        { "unipolar full arc", 0.0, {}, 1.0, true, true, true },
        { "unipolar arc from the start even when disabled", 0.0, {}, 1.0, false, true, true },
        { "unipolar MOD overrides position", 0.0, 0.0, 1.0, true, false, false },
    };
    for (const auto& c : cases)
    {
        const auto probe = probeValueArc (c.minimum, c.mod, c.value, c.enabled);
        EXPECT_EQ (probe.left, c.left) << c.what;
        EXPECT_EQ (probe.right, c.right) << c.what;
    }
}

TEST (CustomLookAndFeel, DisabledRotaryRingIsWhite)
{
    CustomLookAndFeel lf;
    juce::Slider s (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    s.setLookAndFeel (&lf);
    s.setSize (100, 100);
    s.setEnabled (false);
    // The ring lies between the face (R ~ 28.3) and R + 8/3.
    const auto ring = render (s).getPixelAt (50, 50 - 30);
    EXPECT_LT (channelDistance (ring, juce::Colours::white), 30);
    s.setLookAndFeel (nullptr);
}

TEST (CustomLookAndFeel, TinyAndEmptyControlsPaintWithoutFailing)
{
    CustomLookAndFeel lf;
    juce::Slider rotary (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    juce::Slider linear (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    juce::Slider twoValue (juce::Slider::TwoValueVertical, juce::Slider::NoTextBox);
    juce::Slider threeValue (juce::Slider::ThreeValueHorizontal, juce::Slider::NoTextBox);
    juce::ToggleButton toggle;
    juce::TextButton button ("Go");
    juce::ComboBox combo;
    juce::Label label ({}, "Name");
    // Each control is painted at square sizes from 1 to 60 px; only the absence of failures is
    // checked.
    juce::Component* all[] = { &rotary, &linear, &twoValue, &threeValue, &toggle, &button, &combo, &label };

    for (auto* c : all)
    {
        c->setLookAndFeel (&lf);
        for (auto size : { 1, 5, 12, 19, 60 })
        {
            c->setSize (size, size);
            (void) render (*c);
        }
        c->setLookAndFeel (nullptr);
    }
}

TEST (CustomLookAndFeel, TooltipsSitBottomLeftAndFitTheParent)
{
    CustomLookAndFeel lf;
    const juce::Rectangle<int> parent (0, 0, 1200, 900);

    // Although the mouse is at (600, 300), the short tip is placed at the parent's bottom-left
    // corner.
    const auto shortTip = lf.getTooltipBounds ("Controls the attack", { 600, 300 }, parent);
    EXPECT_EQ (shortTip.getX(), 0);
    EXPECT_EQ (shortTip.getBottom(), 900);

    const auto longText = juce::String::repeatedString ("a long tooltip text ", 20);
    const auto longTip = lf.getTooltipBounds (longText, { 0, 0 }, parent);
    // Long text wraps, keeping the tip at most 414 px wide.
    EXPECT_LE (longTip.getWidth(), 400 + 14);
    EXPECT_GT (longTip.getHeight(), 2 * shortTip.getHeight()) << "wraps into several lines";

    const juce::Rectangle<int> small (10, 20, 100, 30);
    // In a 100 x 30 parent the long tip is still kept inside it.
    EXPECT_TRUE (small.contains (lf.getTooltipBounds (longText, { 0, 0 }, small)));
}

TEST (CustomLookAndFeel, LabelIsAPillAtHalfAlphaWhenDisabled)
{
    CustomLookAndFeel lf;
    juce::Label label ({}, {});
    label.setLookAndFeel (&lf);
    label.setSize (100, 20);

    auto centre = render (label).getPixelAt (50, 10);
    // An empty label paints a filled pill in the outline colour, with transparent corners.
    EXPECT_EQ (centre.getARGB(), Palette::outline.getARGB());
    EXPECT_EQ (render (label).getPixelAt (0, 0).getAlpha(), 0) << "rounded corner of radius h/2";

    label.setEnabled (false);
    centre = render (label).getPixelAt (50, 10);
    // Disabled, the fill is drawn at about half alpha, 128 of 255.
    EXPECT_NEAR (centre.getAlpha(), 128, 2);
    label.setLookAndFeel (nullptr);
}

TEST (CustomLookAndFeel, ComboBoxIsAPillExceptInAPropertyPanel)
{
    CustomLookAndFeel lf;
    juce::ComboBox combo;
    combo.setLookAndFeel (&lf);
    combo.setSize (120, 24);
    const auto pill = render (combo);
    EXPECT_EQ (pill.getPixelAt (0, 0).getAlpha(), 0);
    // Outside a property panel the combo is a pill: transparent corner, outline-coloured centre.
    EXPECT_EQ (pill.getPixelAt (60, 12), Palette::outline);
    combo.setLookAndFeel (nullptr);

    juce::Value choice (1);
    juce::ChoicePropertyComponent property (choice, "Choice", { "One", "Two" }, { 1, 2 });
    property.setLookAndFeel (&lf);
    property.setSize (300, 24);
    // The property component's first child is expected to be its combo box; the test stops if it
    // is not.
    auto* inner = dynamic_cast<juce::ComboBox*> (property.getChildComponent (0));
    ASSERT_NE (inner, nullptr);
    const auto square = inner->createComponentSnapshot (inner->getLocalBounds());
    // Inside the property panel the corner is painted, so the box is drawn square.
    EXPECT_GT (square.getPixelAt (0, 0).getAlpha(), 200);
    property.setLookAndFeel (nullptr);
}
