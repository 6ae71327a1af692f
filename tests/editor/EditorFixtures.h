#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace EditorFixtures
{
// A mouse event at a component-relative position, as the framework would deliver it.
inline juce::MouseEvent mouseAt (juce::Component& target, float x, float y, juce::ModifierKeys mods = {}, int clicks = 1)
{
    const juce::Point<float> position{ x, y };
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

inline const juce::ModifierKeys ctrl{ juce::ModifierKeys::ctrlModifier };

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
} // namespace EditorFixtures
