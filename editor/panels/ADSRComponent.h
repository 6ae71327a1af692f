/*
 * Declares the panel for one envelope. It holds four labeled knobs, a frame rectangle, and an
 * EnvelopeEditor that draws and drags the same envelope. It also keeps one slider attachment per
 * knob. Accessors expose each knob, the editor and the frame area so that code outside the class
 * can reach them.
 */
#pragma once

#include "editor/widgets/ComponentUtils.h"
#include "editor/widgets/CustomLookAndFeel.h"
#include "editor/panels/EnvelopeEditor.h"
#include "editor/widgets/LabeledSlider.h"

// One envelope: four knobs in a framed row above the draggable envelope drawing.
class ADSRComponent : public juce::Component, public ComponentUtils
{
public:
    ADSRComponent (juce::AudioProcessorValueTreeState& apvts, EnvelopeParameterIDs ids);
    ~ADSRComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    LabeledSlider& getAttackSlider() noexcept { return attackSlider; }
    LabeledSlider& getDecaySlider() noexcept { return decaySlider; }
    LabeledSlider& getSustainSlider() noexcept { return sustainSlider; }
    LabeledSlider& getReleaseSlider() noexcept { return releaseSlider; }
    EnvelopeEditor& getEnvelopeEditor() noexcept { return envelopeEditor; }
    juce::Rectangle<int> getFrameArea() const noexcept { return frameArea; }

private:
    using Attachment = juce::AudioProcessorValueTreeState::SliderAttachment;

    CustomLookAndFeel customLookAndFeel;
    LabeledSlider attackSlider { "Attack" };
    LabeledSlider decaySlider { "Decay" };
    LabeledSlider sustainSlider { "Sustain" };
    LabeledSlider releaseSlider { "Release" };
    juce::Rectangle<int> frameArea;
    EnvelopeEditor envelopeEditor;
    // These are declared after the sliders, so C++ destroys them first, and no attachment outlives
    // the slider it is attached to.
    std::unique_ptr<Attachment> attackAttachment, decayAttachment, sustainAttachment, releaseAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ADSRComponent)
};
