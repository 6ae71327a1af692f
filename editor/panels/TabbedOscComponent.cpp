/*
 * Fills the oscillator panel with one tab per oscillator, built from that oscillator's parameter
 * IDs, while collecting each bypass ID.
 */
#include "editor/panels/TabbedOscComponent.h"

#include "editor/panels/OscComponent.h"
#include "editor/widgets/Palette.h"

TabbedOscComponent::TabbedOscComponent (TavrelSynthAudioProcessor* processor, juce::AudioProcessorValueTreeState& apvts)
{
    juce::StringArray switchIds;
    for (int j = 0; j < numOscillators; ++j)
    {
        const auto ids = OscillatorParameterIDs::forOscillator (j);
        getTabs().addTab ("Oscillator " + juce::String (j + 1), Palette::highlight, new OscComponent (processor, apvts, ids), true);
        switchIds.add (ids.bypassID);
    }
    // Runs after every tab is added, with the IDs in tab order so index j holds oscillator j's
    // bypass ID.
    addTabToggles (apvts, switchIds);
}

OscComponent& TabbedOscComponent::getOscillator (int index) const { return *getContent<OscComponent> (index); }
