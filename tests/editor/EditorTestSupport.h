#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Small helpers for the headless editor tests.
namespace EditorTestSupport
{
inline juce::Image render (juce::Component& c) { return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f); }

// Writes a PNG of the component into the build tree so that a person can look at it.
inline void writeSnapshot (juce::Component& c, const juce::String& name)
{
    const juce::File dir (TAVREL_TEST_OUTPUT_DIR);
    dir.createDirectory();
    auto file = dir.getChildFile (name + ".png");
    file.deleteFile();

    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    juce::PNGImageFormat png;
    ASSERT_TRUE (png.writeImageToStream (render (c), out));
}

inline int channelDistance (juce::Colour a, juce::Colour b)
{
    return std::abs ((int)a.getRed() - (int)b.getRed()) + std::abs ((int)a.getGreen() - (int)b.getGreen()) +
           std::abs ((int)a.getBlue() - (int)b.getBlue()) + std::abs ((int)a.getAlpha() - (int)b.getAlpha());
}

inline juce::MouseEvent mouseEventAt (juce::Component& c, juce::Point<float> pos,
                                      juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    return { source, pos, mods, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, pos, now, 1, false };
}

// Installs a look-and-feel as the desktop default for a test, so that texts use its typeface.
struct ScopedDefaultLookAndFeel
{
    explicit ScopedDefaultLookAndFeel (juce::LookAndFeel& lf) { juce::LookAndFeel::setDefaultLookAndFeel (&lf); }
    ~ScopedDefaultLookAndFeel() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }
};
} // namespace EditorTestSupport
