#pragma once

#include "editor/panels/LFOComponent.h"
#include "editor/widgets/TabbedPanel.h"

#include <array>

// The LFO panel: four tabs, each LFO in its own hue.
class TabbedLFOComponent : public TabbedPanel
{
public:
    // The processor and the sample rate only pass through to the LFO panels, which keep neither.
    TabbedLFOComponent (juce::AudioProcessorValueTreeState& apvts, TavrelSynthAudioProcessor* processor, double sampleRate,
                        std::array<LFOParameterIDs, 4> ids);

    LFOComponent* getLFO (int index) const { return getContent<LFOComponent> (index); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TabbedLFOComponent)
};
