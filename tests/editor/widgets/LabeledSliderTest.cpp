/*
 * Tests LabeledSlider, a rotary knob with a name label and a value box that share one strip at its
 * bottom and are shown one at a time. Each test builds its own widget, sets a size, and reads back
 * bounds, visibility, colours or menu state through the widget's accessors; no state is shared
 * between tests. The hover test calls mouseEnter and mouseExit directly, with events built by the
 * support helper mouseAt. The menu tests read the popup menu back through getPopupMenu to inspect
 * and run its items.
 */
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
    // The box takes 0.66 of the widget's width: 66 of 100 here, and 132 of 200 after the resize
    // below. Its height stays 20 and its bottom sits on the widget's bottom edge at 120.
    EXPECT_EQ (box->getWidth(), 66);
    EXPECT_EQ (box->getHeight(), 20);
    EXPECT_EQ (box->getBottom(), 120);
    // Label and value box are expected to have identical bounds, which is why only one of them may
    // be visible at a time.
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
    // The point (50, 110) lies below the knob but within the widget's height of 120, so the value
    // stays shown.
    EXPECT_TRUE (knob.isValueShown());

    // The right and bottom edges are outside.
    knob.mouseExit (mouseAt (knob.slider, { 100, 50 }, leftButton));
    // x 100 equals the widget's width of 100, so this point is just past the right edge and the
    // name comes back.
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
    // Shifts accumulate: two shifts of 0.1 must land within a channel distance of 4 of one shift
    // of 0.2. A shift of 1.0, a full turn, must bring back the unshifted colours, and the
    // tolerance allows for rounding.
    once.setHueShift (0.2f);
    twice.setHueShift (0.1f);
    twice.setHueShift (0.1f);
    full.setHueShift (1.0f);

    for (auto id : ids)
    {
        const auto original = other.slider.findColour (id);
        EXPECT_LT (channelDistance (twice.slider.findColour (id), once.slider.findColour (id)), 4);
        EXPECT_LT (channelDistance (full.slider.findColour (id), original), 4);
        // Every listed id must actually change under a shift of 0.2; the hex id in the failure
        // message names the colour that did not.
        EXPECT_NE (once.slider.findColour (id), original) << "id 0x" << juce::String::toHexString (id);
    }
    // The text box text colour is not among the shifted ids and keeps Palette::lightText.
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
    // getPopupMenu returns a const reference, so the cast is needed to add the separator directly.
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
        // The action is copied out of the menu item so it can outlive the knob and its menu, while
        // runs, captured by reference, lives on outside the block.
        action = it.getItem().action;
        action();
        EXPECT_EQ (runs, 1);
    }
    action(); // what an open menu would do after its owner was deleted
    // runs staying at 1 shows that the copied action no longer reaches the added callback once the
    // knob has been destroyed.
    EXPECT_EQ (runs, 1);
}
