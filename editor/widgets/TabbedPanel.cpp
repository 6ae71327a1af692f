/*
 * Draws a framed, opaque panel whose whole area is a top-tabbed component. On request it puts a
 * toggle before each tab's name, and binds that toggle to a parameter when one is named. The
 * toggles live inside the tab buttons and are found again by index. Their parameter attachments
 * are kept here and released before the toggles are detached at destruction.
 */
#include "editor/widgets/TabbedPanel.h"

#include "editor/widgets/Palette.h"

TabbedPanel::TabbedPanel()
{
    addAndMakeVisible (tabs);
    setOpaque (true);
}

TabbedPanel::~TabbedPanel()
{
    // The parameter bindings are dropped before the toggles lose their look-and-feel.
    bypassAttachments.clear();
    for (int i = 0; i < tabs.getNumTabs(); ++i)
        if (auto* toggle = getTabToggle (i))
            toggle->setLookAndFeel (nullptr);
}

void TabbedPanel::addTabToggles (juce::AudioProcessorValueTreeState& apvts, const juce::StringArray& switchIds)
{
    auto& bar = tabs.getTabbedButtonBar();
    // Only tabs that already exist get a toggle, so all tabs should be added before this call.
    for (int i = 0; i < bar.getNumTabs(); ++i)
    {
        auto* toggle = new juce::ToggleButton();
        toggle->setLookAndFeel (&customLookAndFeel);
        toggle->setSize (25, 25);
        // The tab button takes ownership of the toggle, and deletes it itself.
        bar.getTabButton (i)->setExtraComponent (toggle, juce::TabBarButton::beforeText);

        // An index past the end of switchIds gives an empty string, which leaves that toggle
        // unbound.
        if (switchIds[i].isNotEmpty())
            bypassAttachments.push_back (std::make_unique<ButtonAttachment> (apvts, switchIds[i], *toggle));
    }
}

juce::ToggleButton* TabbedPanel::getTabToggle (int index) const
{
    if (auto* button = tabs.getTabbedButtonBar().getTabButton (index))
        return dynamic_cast<juce::ToggleButton*> (button->getExtraComponent());
    return nullptr;
}

void TabbedPanel::paint (juce::Graphics& g)
{
    g.fillAll (Palette::panelBackground);
    g.setColour (Palette::outline);
    g.drawRect (getLocalBounds(), 1);
}

void TabbedPanel::resized()
{
    tabs.setBounds (getLocalBounds());
    tabs.getTabbedButtonBar().resized();
}
