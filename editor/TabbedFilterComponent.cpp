#include "editor/TabbedFilterComponent.h"

#include "editor/Palette.h"
#include "engine/ParameterIds.h"

TabbedFilterComponent::TabbedFilterComponent (juce::AudioProcessorValueTreeState& apvts)
{
    addAndMakeVisible (tabs);
    tabs.addTab ("Filter 1", Palette::highlight, new FilterComponent (apvts), true);

    auto& bar = tabs.getTabbedButtonBar();
    for (int i = 0; i < bar.getNumTabs(); ++i)
    {
        auto* toggle = new juce::ToggleButton();
        toggle->setLookAndFeel (&customLookAndFeel);
        toggle->setSize (25, 25);
        bar.getTabButton (i)->setExtraComponent (toggle, juce::TabBarButton::beforeText);
        bypassAttachments[(size_t)i] =
            std::make_unique<ButtonAttachment> (apvts, makeParameterId (ParameterIds::FILTER1BYPASS, i + 1), *toggle);
    }

    setOpaque (true);
}

FilterComponent* TabbedFilterComponent::getFilter (int index) const
{
    return dynamic_cast<FilterComponent*> (tabs.getTabContentComponent (index));
}

juce::ToggleButton* TabbedFilterComponent::getTabToggle (int index) const
{
    if (auto* button = tabs.getTabbedButtonBar().getTabButton (index))
        return dynamic_cast<juce::ToggleButton*> (button->getExtraComponent());
    return nullptr;
}

void TabbedFilterComponent::paint (juce::Graphics& g)
{
    g.fillAll (Palette::panelBackground);
    g.setColour (Palette::outline);
    g.drawRect (getLocalBounds(), 1);
}

void TabbedFilterComponent::resized()
{
    tabs.setBounds (getLocalBounds());
    tabs.getTabbedButtonBar().resized();
}
