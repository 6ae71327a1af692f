/*
 * Steps the animated toggle by calling its timer callback directly. It checks how the knob
 * position moves between 0 and 1, that a reversal starts from the current position, and when the
 * timer stops. It also checks how the pill's colour follows the position.
 */
#include "editor/widgets/AnimatedToggleSlider.h"
#include "editor/widgets/Palette.h"
#include "tests/support/EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;

TEST (AnimatedToggleSlider, KnobTravelsInTenTicksAndReversesMidway)
{
    AnimatedToggleSlider toggle;
    toggle.setSize (80, 30);
    EXPECT_EQ (toggle.getPosition(), 0.0f);

    toggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (toggle.isAnimating());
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
    // Three ticks down from 1 give 0.7.
    EXPECT_NEAR (toggle.getPosition(), 0.7f, 1e-5f);
    toggle.setToggleState (true, juce::sendNotificationSync);
    // One tick up from 0.7 gives 0.8, not a restart from 0.
    toggle.timerCallback();
    EXPECT_NEAR (toggle.getPosition(), 0.8f, 1e-5f) << "reverses from where it is";

    // Ticks past the end leave the knob at 1.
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
    // Pixel (76, 15) lies near the pill's right end, dark grey while off.
    EXPECT_EQ (render (toggle).getPixelAt (76, 15), juce::Colour (0xff555555));

    toggle.setToggleState (true, juce::sendNotificationSync);
    for (int i = 0; i < 5; ++i)
        toggle.timerCallback();
    // After five ticks the knob is halfway, yet the pill is expected to be only a quarter of the
    // way to the accent colour.
    const auto quarter = juce::Colour (0xff555555).interpolatedWith (Palette::accent, 0.25f);
    EXPECT_LT (channelDistance (render (toggle).getPixelAt (76, 15), quarter), 4);

    // A zero-sized toggle must paint without failing.
    toggle.setSize (0, 0);
    (void) render (toggle);
}
