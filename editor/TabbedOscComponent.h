/*
 * Declares the oscillator panel with a fixed count of four oscillators. It holds each oscillator's
 * parameter ids, the look-and-feel its tab toggles share, the top-tab TabbedComponent and one
 * bypass attachment per oscillator.
 */
#pragma once

#include "editor/CustomLookAndFeel.h"
#include "editor/OscillatorParameterIDs.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <vector>

class TavrelSynthAudioProcessor;
class OscComponent;

// The four oscillator tabs, each with an on switch before its title.
class TabbedOscComponent : public juce::Component
{
public:
    static constexpr int numOscillators = 4;

    TabbedOscComponent (TavrelSynthAudioProcessor* processor, juce::AudioProcessorValueTreeState& apvts);
    ~TabbedOscComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::TabbedComponent& getTabs() noexcept { return tabs; }
    OscComponent& getOscillator (int index);
    juce::ToggleButton& getToggle (int index);

private:
    // The constructor fills this with one entry per oscillator, indexed 0..numOscillators-1.
    std::vector<OscillatorParameterIDs> oscillatorIds;
    CustomLookAndFeel customLookAndFeel;
    juce::TabbedComponent tabs{ juce::TabbedButtonBar::TabsAtTop };
    // Declared after tabs, so these are destroyed before the toggles; the destructor also resets
    // them first.
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>, numOscillators> bypassAttachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TabbedOscComponent)
};
