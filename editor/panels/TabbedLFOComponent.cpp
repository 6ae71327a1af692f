/*
 * Builds the LFO panel's tabs, one per ID set and numbered from 1, each coloured with the
 * half-saturated highlight turned by that LFO's hue shift.
 */
#include "editor/panels/TabbedLFOComponent.h"

#include "editor/widgets/Palette.h"

TabbedLFOComponent::TabbedLFOComponent (juce::AudioProcessorValueTreeState& apvts, TavrelSynthAudioProcessor* processor, double sampleRate,
                                        std::array<LFOParameterIDs, 4> ids)
{
    const auto baseColour = Palette::highlight.withMultipliedSaturation (0.5f);
    for (int k = 1; k <= (int) ids.size(); ++k)
    {
        // The hue steps an eighth of a turn per LFO, so LFO 3 gets 0.25, and its panel receives
        // the same shift.
        const auto shift = (float) (k - 1) * 0.125f;
        getTabs().addTab ("LFO " + juce::String (k), baseColour.withRotatedHue (shift),
                          new LFOComponent (apvts, processor, sampleRate, ids[(size_t) k - 1], shift), true);
    }
}
