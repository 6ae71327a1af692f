#pragma once

#include "editor/panels/FilterComponent.h"
#include "editor/widgets/TabbedPanel.h"

// The filter panel: the tab "Filter 1" with its on switch before the name.
class TabbedFilterComponent : public TabbedPanel
{
public:
    explicit TabbedFilterComponent (juce::AudioProcessorValueTreeState& apvts);

    FilterComponent* getFilter (int index) const { return getContent<FilterComponent> (index); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TabbedFilterComponent)
};
