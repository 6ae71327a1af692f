#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A pill-shaped on/off switch whose knob slides between "Uni" (off) and "Bi" (on).
class AnimatedToggleSlider : public juce::Button, private juce::Timer
{
public:
    AnimatedToggleSlider();
    ~AnimatedToggleSlider() override = default;

    // Where the knob is: 0 at the "Uni" end, 1 at the "Bi" end.
    float getPosition() const noexcept { return position; }
    bool isAnimating() const noexcept { return isTimerRunning(); }

    // One animation step, normally run by the timer every 15 ms.
    void timerCallback() override;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void buttonStateChanged() override;

private:
    float position = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnimatedToggleSlider)
};
