#include "editor/panels/TabbedADSRComponent.h"

#include "editor/widgets/Palette.h"

TabbedADSRComponent::TabbedADSRComponent (juce::AudioProcessorValueTreeState& apvts, std::array<EnvelopeParameterIDs, 4> ids)
{
    const char* names[] = { "Amp Envelope", "Mod Envelope 1", "Mod Envelope 2", "Mod Envelope 3" };
    for (size_t i = 0; i < ids.size(); ++i)
        getTabs().addTab (names[i], Palette::highlight, new ADSRComponent (apvts, ids[i]), true);

    // The envelope switches are bound to nothing: they only show and flip.
    addTabToggles (apvts, juce::StringArray ("", "", "", ""));
}
