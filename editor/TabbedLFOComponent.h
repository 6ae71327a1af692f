/*
 * Declares the LFO panel as one top-tab TabbedComponent, built from the parameter state, the
 * processor, a sample rate and four sets of LFO ids. getLFO returns a page by index.
 */
#pragma once

#include "editor/LFOComponent.h"

#include <array>

// The LFO panel: four tabs, each LFO in its own hue.
class TabbedLFOComponent : public juce::Component
{
public:
    TabbedLFOComponent (juce::AudioProcessorValueTreeState& apvts, TavrelSynthAudioProcessor* processor, double sampleRate,
                        std::array<LFOParameterIDs, 4> ids);
    ~TabbedLFOComponent() override = default;

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::TabbedComponent& getTabs() noexcept { return tabs; }
    LFOComponent* getLFO (int index) const;

private:
    juce::TabbedComponent tabs{ juce::TabbedButtonBar::TabsAtTop };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TabbedLFOComponent)
};
