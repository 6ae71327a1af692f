#pragma once

#include "editor/panels/ADSRComponent.h"
#include "editor/widgets/TabbedPanel.h"

#include <array>

// The envelope panel: one tab per envelope, each with an on/off toggle before its name.
class TabbedADSRComponent : public TabbedPanel
{
public:
    TabbedADSRComponent (juce::AudioProcessorValueTreeState& apvts, std::array<EnvelopeParameterIDs, 4> ids);

    ADSRComponent* getEnvelope (int index) const { return getContent<ADSRComponent> (index); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TabbedADSRComponent)
};
