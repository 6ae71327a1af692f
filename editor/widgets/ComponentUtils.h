#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Mix-in for the panels: the titled, rounded frame around a section.
class ComponentUtils
{
public:
    static void drawSectionFrame (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& title);

    // The frame's title, thin line and glow in Palette::outline at the given alphas
    // (drawSectionFrame's are 242 and 64), over whatever the caller drew first.
    static void drawFrameLines (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& title, juce::uint8 lineAlpha,
                                juce::uint8 glowAlpha);

    // The frame's pieces, shared with panels that draw the frame in their own colours.
    static int titleGapWidth (const juce::String& title);
    static juce::Rectangle<int> titleBox (juce::Rectangle<int> bounds, const juce::String& title);
    static juce::Path framePath (juce::Rectangle<int> bounds, const juce::String& title);
};
