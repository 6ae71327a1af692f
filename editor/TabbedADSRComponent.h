#pragma once

#include "editor/ADSRComponent.h"

#include <array>

// The envelope panel: one tab per envelope, each with an on/off toggle before its name.
class TabbedADSRComponent : public juce::Component
{
public:
    TabbedADSRComponent (juce::AudioProcessorValueTreeState& apvts, std::array<EnvelopeParameterIDs, 4> ids);
    ~TabbedADSRComponent() override = default;

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::TabbedComponent& getTabs() noexcept { return tabs; }
    ADSRComponent* getEnvelope (int index) const;
    juce::ToggleButton* getTabToggle (int index) const;

private:
    CustomLookAndFeel customLookAndFeel;
    juce::TabbedComponent tabs{ juce::TabbedButtonBar::TabsAtTop };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TabbedADSRComponent)
};
