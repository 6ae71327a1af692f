#pragma once

#include "editor/widgets/CustomLookAndFeel.h"

#include <functional>

// The rotary knob of every panel: name below the knob, swapped for the value
// while the pointer is over the widget; optional tooltip, right-click menu and hue shift.
class LabeledSlider : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit LabeledSlider (const juce::String& name);
    ~LabeledSlider() override;

    void setTooltips (const juce::String& text);

    // Rotates the hue of this widget's own colours; successive calls add up.
    void setHueShift (float shift);

    void addPopupMenuItem (const juce::String& text, std::function<void()> action);
    const juce::PopupMenu& getPopupMenu() const noexcept { return popupMenu; }

    // True when a press with these modifiers opens the right-click menu.
    bool wantsPopupMenu (const juce::ModifierKeys& mods) const;

    bool isValueShown() const noexcept { return valueShown; }
    juce::Label& getLabel() noexcept { return label; }
    juce::Label* getValueBox() const;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override {} // the knob and the name are children
    void resized() override;

private:
    void styleValueBox();
    void showValue (bool shouldShowValue);

    CustomLookAndFeel lookAndFeel;
    juce::PopupMenu popupMenu;
    bool valueShown = false;

public:
    bool popupMenuEnabled = false;
    juce::Slider slider;

private:
    juce::Label label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LabeledSlider)
};
