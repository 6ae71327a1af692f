/*
 * Declares the oscillator tab panel, whose tab count is fixed at compile time from the parameter
 * table's oscillator group; both accessors return references made by dereferencing the stored
 * content or toggle, so callers pass the index of an existing tab.
 */
#pragma once

#include "editor/panels/OscillatorParameterIDs.h"
#include "editor/widgets/TabbedPanel.h"

class TavrelSynthAudioProcessor;
class OscComponent;

// The four oscillator tabs, each with an on switch before its title.
class TabbedOscComponent : public TabbedPanel
{
public:
    static constexpr int numOscillators = ParameterTable::instancesOf (ParameterTable::Group::oscillator);

    TabbedOscComponent (TavrelSynthAudioProcessor* processor, juce::AudioProcessorValueTreeState& apvts);

    OscComponent& getOscillator (int index) const;
    juce::ToggleButton& getToggle (int index) const { return *getTabToggle (index); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TabbedOscComponent)
};
