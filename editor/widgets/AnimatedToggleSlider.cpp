/*
 * Slides the Uni/Bi knob: a state change starts a 15 ms timer that moves position a tenth toward
 * the toggle state per tick until clamping lands it on 0 or 1, about 150 ms for a full slide.
 * Hover and press changes start it too; already at an end, it stops on the first tick.
 */
#include "editor/widgets/AnimatedToggleSlider.h"

#include "editor/widgets/Palette.h"

AnimatedToggleSlider::AnimatedToggleSlider() : juce::Button ({}) { setClickingTogglesState (true); }

void AnimatedToggleSlider::buttonStateChanged() { startTimer (15); }

void AnimatedToggleSlider::timerCallback()
{
    const float step = getToggleState() ? 0.1f : -0.1f;
    position = juce::jlimit (0.0f, 1.0f, position + step);

    if (position == 0.0f || position == 1.0f)
        stopTimer();

    repaint();
}

void AnimatedToggleSlider::paintButton (juce::Graphics& g, bool, bool)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    juce::Path pill;
    pill.addRoundedRectangle (0.0f, 0.0f, w, h, h / 2.0f, h / 2.0f);
    // Squaring eases the colour, so halfway along the pill is a quarter of the way to the accent.
    g.setColour (juce::Colours::darkgrey.interpolatedWith (Palette::accent, position * position));
    g.fillPath (pill);

    const auto knob = juce::jmax (h - 2.0f, 0.0f);
    g.setColour (Palette::lightText);
    g.fillEllipse ((w - h) * position + 1.0f, 1.0f, knob, knob);

    const auto width = getWidth();
    const auto height = getHeight();
    g.setColour (Palette::outline);
    g.setFont (12.0f);
    g.drawText ("Uni", 0, 0, width / 2, height, juce::Justification::centred, true);
    g.drawText ("Bi", width / 2, 0, width - width / 2, height, juce::Justification::centred, true);
}
