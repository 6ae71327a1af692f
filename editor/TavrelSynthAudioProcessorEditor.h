#pragma once

#include "editor/widgets/CustomLookAndFeel.h"
#include "editor/panels/ModulationMatrixComponent.h"
#include "editor/panels/TabbedADSRComponent.h"
#include "editor/panels/TabbedFilterComponent.h"
#include "editor/panels/TabbedLFOComponent.h"
#include "editor/panels/TabbedOscComponent.h"
#include "editor/widgets/ThumbnailComponent.h"
#include "editor/panels/WaveformDrawingComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

class TavrelSynthAudioProcessor;

// The synthesiser's window: every panel in two columns, the output waveform refreshed
// every 16 ms, and the "Randomize" button.
class TavrelSynthAudioProcessorEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    static constexpr int defaultWidth = 1200, defaultHeight = 900;
    static constexpr int minimumWidth = 800, minimumHeight = 600;

    explicit TavrelSynthAudioProcessorEditor (TavrelSynthAudioProcessor& processor);
    ~TavrelSynthAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Draws every parameter afresh, uniformly in its normalised range; choices and
    // whole-number parameters take each of their values equally often.
    void randomizeParameters();

    // Hands the newest output block to the scope display (the 16 ms timer's work).
    void refreshScope();

    // The size limits for a display's user area (none when there is no display).
    static juce::Rectangle<int> maximumSizeFor (const juce::Displays::Display* display);

    ModulationMatrixComponent& getModMatrixComponent() noexcept { return modMatrixComponent; }
    juce::TextButton& getRandomizeButton() noexcept { return randomizeButton; }
    TabbedADSRComponent& getTabbedADSR() noexcept { return tabbedADSR; }
    TabbedLFOComponent& getTabbedLFO() noexcept { return tabbedLFO; }
    TabbedOscComponent& getTabbedOsc() noexcept { return tabbedOsc; }
    ThumbnailComponent& getScopeDisplay() noexcept { return scopeDisplay; }
    TabbedFilterComponent& getTabbedFilter() noexcept { return tabbedFilter; }
    WaveformDrawingComponent& getWaveformDrawing() noexcept { return waveformDrawing; }

private:
    void timerCallback() override;

    static std::array<EnvelopeParameterIDs, 4> makeEnvelopeIds();
    static std::array<LFOParameterIDs, 4> makeLFOIds();

    TavrelSynthAudioProcessor& audioProcessor;
    CustomLookAndFeel customLookAndFeel;
    ModulationMatrixComponent modMatrixComponent;
    juce::TextButton randomizeButton { "Randomize" };
    std::array<EnvelopeParameterIDs, 4> envelopeIds;
    std::array<LFOParameterIDs, 4> lfoIds;
    TabbedADSRComponent tabbedADSR;
    TabbedLFOComponent tabbedLFO;
    TabbedOscComponent tabbedOsc;
    ThumbnailComponent scopeDisplay;
    TabbedFilterComponent tabbedFilter;
    WaveformDrawingComponent waveformDrawing;
    juce::TooltipWindow tooltipWindow { this, 700 };
    juce::AudioBuffer<float> scopeCopy; // reused every tick

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavrelSynthAudioProcessorEditor)
};
