/*
 * Builds the oscillator panel as numOscillators tabs, "Oscillator 1" to "Oscillator 4", each
 * holding an OscComponent for that oscillator's ids. A toggle before each title is bound to that
 * oscillator's bypass parameter, so each one follows the other. The destructor releases the
 * attachments first and then detaches the toggles from the look-and-feel.
 */
#include "editor/TabbedOscComponent.h"

#include "editor/OscComponent.h"
#include "editor/Palette.h"

TabbedOscComponent::TabbedOscComponent (TavrelSynthAudioProcessor* processor, juce::AudioProcessorValueTreeState& apvts)
{
    addAndMakeVisible (tabs);

    // oscillatorIds is filled before any page is built because the pages and the attachments both
    // index into it with j.
    for (int j = 0; j < numOscillators; ++j)
        oscillatorIds.push_back (OscillatorParameterIDs::forOscillator (j));

    for (int j = 0; j < numOscillators; ++j)
        tabs.addTab ("Oscillator " + juce::String (j + 1), Palette::highlight,
                     new OscComponent (processor, apvts, oscillatorIds[(size_t)j]), true);

    for (int i = 0; i < numOscillators; ++i)
    {
        auto* toggle = new juce::ToggleButton();
        toggle->setLookAndFeel (&customLookAndFeel);
        toggle->setSize (25, 25);
        tabs.getTabbedButtonBar().getTabButton (i)->setExtraComponent (toggle, juce::TabBarButton::beforeText);
        bypassAttachments[(size_t)i] =
            std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (apvts, oscillatorIds[(size_t)i].bypassID, *toggle);
    }

    // paint fills the whole bounds, so nothing behind the panel needs repainting.
    setOpaque (true);
}

TabbedOscComponent::~TabbedOscComponent()
{
    // The attachments are released while the toggles they refer to still exist.
    for (auto& attachment : bypassAttachments)
        attachment.reset();

    for (int i = 0; i < numOscillators; ++i)
        getToggle (i).setLookAndFeel (nullptr);
}

// index must be in 0..numOscillators-1 and name an OscComponent page, because the cast result is
// dereferenced directly.
OscComponent& TabbedOscComponent::getOscillator (int index) { return *dynamic_cast<OscComponent*> (tabs.getTabContentComponent (index)); }

juce::ToggleButton& TabbedOscComponent::getToggle (int index)
{
    return *dynamic_cast<juce::ToggleButton*> (tabs.getTabbedButtonBar().getTabButton (index)->getExtraComponent());
}

void TabbedOscComponent::paint (juce::Graphics& g)
{
    g.fillAll (Palette::panelBackground);
    g.setColour (Palette::outline);
    g.drawRect (getLocalBounds(), 1);
}

void TabbedOscComponent::resized()
{
    tabs.setBounds (getLocalBounds());
    tabs.getTabbedButtonBar().resized();
}
