/*
 * Builds the envelope panel as a top-tab TabbedComponent with four ADSRComponent pages, titled by
 * position, and a 25-pixel toggle before each tab's title. getEnvelope and getTabToggle reach a
 * page or a toggle by index. paint fills the background and draws a one-pixel outline, and resized
 * gives the tabs the whole area.
 */
#include "editor/TabbedADSRComponent.h"

#include "editor/Palette.h"

TabbedADSRComponent::TabbedADSRComponent (juce::AudioProcessorValueTreeState& apvts, std::array<EnvelopeParameterIDs, 4> ids)
{
    addAndMakeVisible (tabs);

    // names is read with the same index as ids, so it must hold at least as many titles as ids,
    // which is four.
    const char* names[] = { "Amp Envelope", "Mod Envelope 1", "Mod Envelope 2", "Mod Envelope 3" };
    for (size_t i = 0; i < ids.size(); ++i)
        tabs.addTab (names[i], Palette::highlight, new ADSRComponent (apvts, ids[i]), true);

    // The toggles are not attached to anything: they only show and flip.
    auto& bar = tabs.getTabbedButtonBar();
    for (int i = 0; i < bar.getNumTabs(); ++i)
    {
        auto* toggle = new juce::ToggleButton();
        toggle->setLookAndFeel (&customLookAndFeel);
        toggle->setSize (25, 25);
        // The tab button takes ownership of the toggle.
        bar.getTabButton (i)->setExtraComponent (toggle, juce::TabBarButton::beforeText);
    }
}

ADSRComponent* TabbedADSRComponent::getEnvelope (int index) const
{
    // Returns null when index has no page or the page is not an ADSRComponent.
    return dynamic_cast<ADSRComponent*> (tabs.getTabContentComponent (index));
}

juce::ToggleButton* TabbedADSRComponent::getTabToggle (int index) const
{
    if (auto* button = tabs.getTabbedButtonBar().getTabButton (index))
        return dynamic_cast<juce::ToggleButton*> (button->getExtraComponent());
    return nullptr;
}

void TabbedADSRComponent::paint (juce::Graphics& g)
{
    g.fillAll (Palette::panelBackground);
    g.setColour (Palette::outline);
    g.drawRect (getLocalBounds(), 1);
}

void TabbedADSRComponent::resized()
{
    tabs.setBounds (getLocalBounds());
    tabs.getTabbedButtonBar().resized();
}
