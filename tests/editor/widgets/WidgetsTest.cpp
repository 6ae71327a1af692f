/*
 * Tests three widgets: LabeledSlider's layout, hover, hue shift and menu rules;
 * AnimatedToggleSlider's timer-driven knob and colour blend; and ComponentUtils' titled section
 * frame. The toggle is advanced by calling timerCallback directly, so each call is one animation
 * tick and no running timer is needed. The frame checks read the path's start through firstPoint
 * and its end through getCurrentPosition. They compare both with the title box ComponentUtils
 * computes for the same bounds.
 */
#include "editor/widgets/AnimatedToggleSlider.h"
#include "editor/widgets/ComponentUtils.h"
#include "editor/widgets/LabeledSlider.h"
#include "editor/widgets/Palette.h"
#include "tests/support/EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;

TEST (LabeledSlider, ValueBoxAndNameShareTheSpaceBelowTheKnob)
{
    LabeledSlider knob ("Attack");
    knob.setSize (100, 120);

    auto* box = knob.getValueBox();
    ASSERT_NE (box, nullptr);
    // 66 of 100 here and 132 of 200 below: the value box takes 0.66 of the width.
    EXPECT_EQ (box->getWidth(), 66);
    EXPECT_EQ (box->getHeight(), 20);
    EXPECT_EQ (box->getBottom(), 120);
    EXPECT_EQ (knob.getLabel().getBounds(), box->getBounds());
    EXPECT_EQ (knob.getLabel().getText(), "Attack");
    EXPECT_EQ (knob.slider.getName(), "AttackSlider");
    EXPECT_EQ (knob.slider.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_TRUE (knob.slider.isTextBoxEditable());

    knob.setSize (200, 120);
    EXPECT_EQ (knob.getValueBox()->getWidth(), 132);
    EXPECT_EQ (knob.getLabel().getBounds(), knob.getValueBox()->getBounds());
}

TEST (LabeledSlider, HoverShowsTheValueUntilThePointerLeavesTheWidget)
{
    LabeledSlider knob ("Decay");
    knob.setBounds (50, 40, 100, 120);

    EXPECT_FALSE (knob.isValueShown());
    knob.mouseEnter (mouseAt (knob.slider, { 50, 50 }, leftButton));
    EXPECT_TRUE (knob.isValueShown());
    EXPECT_TRUE (knob.getValueBox()->isVisible());
    EXPECT_FALSE (knob.getLabel().isVisible());

    // Leaving the knob for the label below: the pointer is still inside the widget.
    knob.mouseExit (mouseAt (knob.slider, { 50, 110 }, leftButton));
    // (50, 110) is below the knob but inside the widget's height of 120.
    EXPECT_TRUE (knob.isValueShown());

    // The right and bottom edges are outside.
    knob.mouseExit (mouseAt (knob.slider, { 100, 50 }, leftButton));
    // x 100 equals the width of 100, so the point is just past the right edge.
    EXPECT_FALSE (knob.isValueShown());
    EXPECT_FALSE (knob.getValueBox()->isVisible());
    EXPECT_TRUE (knob.getLabel().isVisible());

    // A re-layout rebuilds the value box; it must stay hidden under the name.
    knob.setSize (120, 120);
    EXPECT_FALSE (knob.getValueBox()->isVisible());
}

TEST (LabeledSlider, HueShiftsAddUpAndAFullTurnChangesNothing)
{
    const int ids[] = { juce::Label::outlineColourId, juce::Slider::rotarySliderOutlineColourId, juce::Slider::rotarySliderFillColourId,
                        juce::Slider::thumbColourId,  juce::Slider::backgroundColourId,          juce::Slider::trackColourId };
    LabeledSlider once ("A"), twice ("B"), full ("C"), other ("D");
    // Two shifts of 0.1 must match one of 0.2, and a full turn of 1.0 must restore the colours,
    // both within a channel distance of 4.
    once.setHueShift (0.2f);
    twice.setHueShift (0.1f);
    twice.setHueShift (0.1f);
    full.setHueShift (1.0f);

    for (auto id : ids)
    {
        const auto original = other.slider.findColour (id);
        EXPECT_LT (channelDistance (twice.slider.findColour (id), once.slider.findColour (id)), 4);
        EXPECT_LT (channelDistance (full.slider.findColour (id), original), 4);
        EXPECT_NE (once.slider.findColour (id), original) << "id 0x" << juce::String::toHexString (id);
    }
    EXPECT_EQ (once.slider.findColour (juce::Slider::textBoxTextColourId), Palette::lightText);
    EXPECT_EQ (other.slider.findColour (juce::Slider::trackColourId), Palette::outline) << "shifts stay in their widget";
}

TEST (LabeledSlider, RightClickMenuOnlyWhenEnabledAndHoldingAnItem)
{
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

    LabeledSlider empty ("E");
    empty.popupMenuEnabled = true;
    EXPECT_FALSE (empty.wantsPopupMenu (right));

    LabeledSlider withItem ("F");
    withItem.addPopupMenuItem ("Item", [] {});
    EXPECT_FALSE (withItem.wantsPopupMenu (right)) << "menu not enabled";
    withItem.popupMenuEnabled = true;
    EXPECT_TRUE (withItem.wantsPopupMenu (right));
    EXPECT_FALSE (withItem.wantsPopupMenu (left));

    // Separators alone do not count (the menu is built through the public member here).
    LabeledSlider separatorsOnly ("G");
    separatorsOnly.popupMenuEnabled = true;
    // getPopupMenu returns a const reference, hence the cast to add a separator.
    const_cast<juce::PopupMenu&> (separatorsOnly.getPopupMenu()).addSeparator();
    EXPECT_FALSE (separatorsOnly.wantsPopupMenu (right));
}

TEST (LabeledSlider, MenuActionsDoNothingOnceTheWidgetIsGone)
{
    int runs = 0;
    std::function<void()> action;
    {
        LabeledSlider knob ("Frequency");
        knob.addPopupMenuItem ("Convert to Seconds", [&runs] { ++runs; });

        juce::PopupMenu::MenuItemIterator it (knob.getPopupMenu());
        ASSERT_TRUE (it.next());
        EXPECT_EQ (it.getItem().text, "Convert to Seconds");
        EXPECT_TRUE (it.getItem().isEnabled);
        EXPECT_FALSE (it.getItem().isTicked);
        action = it.getItem().action;
        action();
        EXPECT_EQ (runs, 1);
    }
    action(); // what an open menu would do after its owner was deleted
    // The copied action no longer reaches the callback once the knob is destroyed.
    EXPECT_EQ (runs, 1);
}

TEST (AnimatedToggleSlider, KnobTravelsInTenTicksAndReversesMidway)
{
    AnimatedToggleSlider toggle;
    toggle.setSize (80, 30);
    // Position runs from 0 when off to 1 when on.
    EXPECT_EQ (toggle.getPosition(), 0.0f);

    toggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (toggle.isAnimating());
    // Nine ticks leave the knob short of 1, and the tenth reaches exactly 1 and ends the
    // animation, so each tick moves it 0.1.
    for (int i = 0; i < 9; ++i)
        toggle.timerCallback();
    EXPECT_LT (toggle.getPosition(), 1.0f);
    EXPECT_TRUE (toggle.isAnimating());
    toggle.timerCallback();
    EXPECT_EQ (toggle.getPosition(), 1.0f);
    EXPECT_FALSE (toggle.isAnimating());

    toggle.setToggleState (false, juce::sendNotificationSync);
    for (int i = 0; i < 3; ++i)
        toggle.timerCallback();
    EXPECT_NEAR (toggle.getPosition(), 0.7f, 1e-5f);
    // Three ticks back from 1 gave 0.7. Switching on again moves it to 0.8 in one tick, not back
    // to a restart from 0.
    toggle.setToggleState (true, juce::sendNotificationSync);
    toggle.timerCallback();
    EXPECT_NEAR (toggle.getPosition(), 0.8f, 1e-5f) << "reverses from where it is";

    // Twenty ticks is more than enough to finish at 1, so the next switch-off starts from rest and
    // needs exactly ten ticks to reach 0.
    for (int i = 0; i < 20; ++i)
        toggle.timerCallback();
    toggle.setToggleState (false, juce::sendNotificationSync);
    for (int i = 0; i < 10; ++i)
        toggle.timerCallback();
    EXPECT_EQ (toggle.getPosition(), 0.0f);
    EXPECT_FALSE (toggle.isAnimating());

    // Hovering starts the timer; the knob already rests at its end, so one tick stops it.
    toggle.setState (juce::Button::buttonOver);
    EXPECT_TRUE (toggle.isAnimating());
    toggle.timerCallback();
    EXPECT_FALSE (toggle.isAnimating());
    EXPECT_EQ (toggle.getPosition(), 0.0f);
}

TEST (AnimatedToggleSlider, PillBlendsFromDarkGreyTowardsAccent)
{
    AnimatedToggleSlider toggle;
    toggle.setSize (80, 30);
    // At x 76 of 80 the pill shows dark grey 0x555555 while off.
    EXPECT_EQ (render (toggle).getPixelAt (76, 15), juce::Colour (0xff555555));

    toggle.setToggleState (true, juce::sendNotificationSync);
    // Five ticks put the knob at 0.5, where the pill is expected a quarter of the way from dark
    // grey to the accent colour.
    for (int i = 0; i < 5; ++i)
        toggle.timerCallback();
    const auto quarter = juce::Colour (0xff555555).interpolatedWith (Palette::accent, 0.25f);
    EXPECT_LT (channelDistance (render (toggle).getPixelAt (76, 15), quarter), 4);

    // A zero size must still render without failing.
    toggle.setSize (0, 0);
    (void) render (toggle);
}

namespace
{
juce::Point<float> firstPoint (const juce::Path& p)
{
    // The iterator's first element is the move to the path's start, whose point is x1, y1.
    juce::Path::Iterator it (p);
    it.next();
    return { it.x1, it.y1 };
}
} // namespace

TEST (ComponentUtils, SectionFrameLeavesAGapAroundTheTitle)
{
    const juce::Rectangle<int> bounds (0, 0, 200, 100);

    const auto empty = ComponentUtils::framePath (bounds, {});
    // With no title the path starts at x 102 and ends at 98, a 4-pixel gap centred on x 100 at y
    // 10. This matches a title box width m of 2, which the formula below gives an empty string.
    EXPECT_EQ (firstPoint (empty), juce::Point<float> (102.0f, 10.0f));
    EXPECT_EQ (empty.getCurrentPosition(), juce::Point<float> (98.0f, 10.0f));

    const auto frame = ComponentUtils::framePath (bounds, "ADSR");
    const auto box = ComponentUtils::titleBox (bounds, "ADSR");
    const auto m = box.getWidth();
    // The title box is the text width in the default font, rounded up, plus 2; it is centred on x
    // 100 and 20 high.
    EXPECT_EQ (m, (int) std::ceil (juce::Font().getStringWidthFloat ("ADSR")) + 2);
    EXPECT_EQ (box, juce::Rectangle<int> (100 - m / 2, 0, m, 20));
    EXPECT_EQ (firstPoint (frame).x, (float) (100 + m));
    // m / 2 is integer division, so for an odd width such as 31 the box spans 85 to 116. The path
    // then starts at 131 and ends at 100 - 30 = 70.
    EXPECT_EQ (frame.getCurrentPosition().x, (float) (100 - 2 * (m / 2)));

    // The rounded rectangle from (8, 10) to (192, 92).
    const auto area = frame.getBounds();
    // The rectangle is inset by 8 on the left, right and bottom, and its top is at y 10, level
    // with the gap.
    EXPECT_NEAR (area.getX(), 8.0f, 0.01f);
    EXPECT_NEAR (area.getY(), 10.0f, 0.01f);
    EXPECT_NEAR (area.getRight(), 192.0f, 0.01f);
    EXPECT_NEAR (area.getBottom(), 92.0f, 0.01f);

    juce::Image image (juce::Image::ARGB, 60, 40, true);
    juce::Graphics g (image);
    // A title wider than its frame and empty bounds must both draw without failing.
    ComponentUtils::drawSectionFrame (g, { 0, 0, 60, 40 }, "A title far wider than its frame");
    ComponentUtils::drawSectionFrame (g, { 0, 0, 0, 0 }, {});
}
