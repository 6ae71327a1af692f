#pragma once

#include "editor/widgets/CustomLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

// A framed panel of tabs along its top, optionally with an on switch before each
// tab's name. The envelope, filter, LFO and oscillator panels are built on it.
class TabbedPanel : public juce::Component
{
public:
    TabbedPanel();
    ~TabbedPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::TabbedComponent& getTabs() noexcept { return tabs; }
    juce::ToggleButton* getTabToggle (int index) const;

protected:
    // One switch per tab; tab i's switch is bound to the parameter switchIds[i] when
    // that is given, and only shows and flips when it is empty.
    void addTabToggles (juce::AudioProcessorValueTreeState& apvts, const juce::StringArray& switchIds);

    template <typename Content>
    Content* getContent (int index) const
    {
        return dynamic_cast<Content*> (tabs.getTabContentComponent (index));
    }

private:
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    CustomLookAndFeel customLookAndFeel;
    juce::TabbedComponent tabs { juce::TabbedButtonBar::TabsAtTop };
    std::vector<std::unique_ptr<ButtonAttachment>> bypassAttachments; // the switches bound to an on-switch parameter

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TabbedPanel)
};
