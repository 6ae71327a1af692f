/*
 * Adds one FilterComponent page titled "Filter 1" and gives the filter's bypass id to
 * addTabToggles for the switch on its tab.
 */
#include "editor/TabbedFilterComponent.h"

#include "editor/Palette.h"
#include "engine/ParameterIds.h"

TabbedFilterComponent::TabbedFilterComponent (juce::AudioProcessorValueTreeState& apvts)
{
    getTabs().addTab ("Filter 1", Palette::highlight, new FilterComponent (apvts), true);
    addTabToggles (apvts, juce::StringArray (ParameterIds::FILTER1BYPASS));
}
