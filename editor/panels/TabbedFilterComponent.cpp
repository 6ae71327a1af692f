/*
 * Builds the filter panel: one tab with a FilterComponent, whose toggle is bound to the filter 1
 * bypass parameter.
 */
#include "editor/panels/TabbedFilterComponent.h"

#include "editor/widgets/Palette.h"
#include "engine/parameters/ParameterIds.h"

TabbedFilterComponent::TabbedFilterComponent (juce::AudioProcessorValueTreeState& apvts)
{
    getTabs().addTab ("Filter 1", Palette::highlight, new FilterComponent (apvts), true);
    addTabToggles (apvts, juce::StringArray (ParameterIds::FILTER1BYPASS));
}
