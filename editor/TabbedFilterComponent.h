/*
 * Declares the filter panel: a top-tab TabbedComponent whose tab toggles use the panel's own
 * look-and-feel, and getters for a page or a tab's toggle by index.
 */
#pragma once

#include "editor/CustomLookAndFeel.h"
#include "editor/FilterComponent.h"

#include <array>

// The filter panel: the tab "Filter 1" with its on switch before the name.
class TabbedFilterComponent : public juce::Component
{
public:
    explicit TabbedFilterComponent (juce::AudioProcessorValueTreeState& apvts);
    ~TabbedFilterComponent() override = default;

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::TabbedComponent& getTabs() noexcept { return tabs; }
    FilterComponent* getFilter (int index) const;
    juce::ToggleButton* getTabToggle (int index) const;

private:
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    CustomLookAndFeel customLookAndFeel;
    juce::TabbedComponent tabs{ juce::TabbedButtonBar::TabsAtTop };
    // Has room for four bypass attachments, but the constructor adds only one tab.
    std::array<std::unique_ptr<ButtonAttachment>, 4> bypassAttachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TabbedFilterComponent)
};
