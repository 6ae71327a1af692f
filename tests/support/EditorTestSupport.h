#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Helpers for the headless editor tests: events as the framework delivers them, menus
// read back, and components painted into images.
namespace EditorTestSupport
{
inline const juce::ModifierKeys ctrl { juce::ModifierKeys::ctrlModifier };
inline const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };

// A mouse event at a component-relative position, as the framework would deliver it.
inline juce::MouseEvent mouseAt (juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods = {}, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             mods,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &target,
             &target,
             now,
             position,
             now,
             clicks,
             false };
}

// The (item ID, text) pairs of a menu, sub-menus included, in menu order.
inline std::vector<std::pair<int, juce::String>> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<std::pair<int, juce::String>> items;
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().subMenu == nullptr)
            items.emplace_back (it.getItem().itemID, it.getItem().text);
    return items;
}

// The names of a menu's direct sub-menus, in menu order.
inline juce::StringArray subMenuNamesOf (const juce::PopupMenu& menu)
{
    juce::StringArray names;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().subMenu != nullptr)
            names.add (it.getItem().text);
    return names;
}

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

// Snapshots of a panel at its smallest and its default size, named after it, then a
// paint at a size too small to hold anything.
inline void paintAtSizes (juce::Component& c, const juce::String& name, juce::Point<int> smallest, juce::Point<int> standard,
                          juce::Point<int> tooSmall)
{
    c.setSize (smallest.x, smallest.y);
    writeSnapshot (c, name + "Minimum");
    c.setSize (standard.x, standard.y);
    writeSnapshot (c, name);
    c.setSize (tooSmall.x, tooSmall.y);
    (void) render (c);
}

inline int channelDistance (juce::Colour a, juce::Colour b)
{
    return std::abs ((int) a.getRed() - (int) b.getRed()) + std::abs ((int) a.getGreen() - (int) b.getGreen())
           + std::abs ((int) a.getBlue() - (int) b.getBlue()) + std::abs ((int) a.getAlpha() - (int) b.getAlpha());
}

// Installs a look-and-feel as the desktop default for a test, so that texts use its typeface.
struct ScopedDefaultLookAndFeel
{
    explicit ScopedDefaultLookAndFeel (juce::LookAndFeel& lf) { juce::LookAndFeel::setDefaultLookAndFeel (&lf); }
    ~ScopedDefaultLookAndFeel() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }
};
} // namespace EditorTestSupport
