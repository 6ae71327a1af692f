/*
 * Lays out one envelope page. Attack, decay, sustain and release knobs, each bound to its
 * parameter through an attachment, sit in a framed top half titled "ADSR", and the envelope editor
 * fills the bottom half.
 */
#include "editor/panels/ADSRComponent.h"

#include "editor/widgets/Palette.h"

ADSRComponent::ADSRComponent (juce::AudioProcessorValueTreeState& apvts, EnvelopeParameterIDs ids) : envelopeEditor (apvts, ids)
{
    setLookAndFeel (&customLookAndFeel);

    addAndMakeVisible (attackSlider);
    attackSlider.setTooltips ("Controls the attack of the oscillators");
    attackAttachment = std::make_unique<Attachment> (apvts, ids.attackID, attackSlider.slider);

    addAndMakeVisible (decaySlider);
    decayAttachment = std::make_unique<Attachment> (apvts, ids.decayID, decaySlider.slider);

    addAndMakeVisible (sustainSlider);
    sustainAttachment = std::make_unique<Attachment> (apvts, ids.sustainID, sustainSlider.slider);

    addAndMakeVisible (releaseSlider);
    releaseAttachment = std::make_unique<Attachment> (apvts, ids.releaseID, releaseSlider.slider);

    addAndMakeVisible (envelopeEditor);
}

ADSRComponent::~ADSRComponent() { setLookAndFeel (nullptr); }

void ADSRComponent::paint (juce::Graphics& g)
{
    g.fillAll (Palette::panelBackground);
    drawSectionFrame (g, frameArea, "ADSR");
}

void ADSRComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // With an odd height the extra pixel goes to the top: h=301 gives half=150, so the editor
    // starts at row 151 and the frame is 151 rows tall.
    const auto half = h / 2;

    envelopeEditor.setBounds (0, h - half, w, half);
    frameArea = { 0, 0, w, h - half };

    // The knob row is inset 10 pixels at each side and leaves 40 rows for the title and margins;
    // jmax keeps its size at zero when the panel is very small.
    auto row = juce::Rectangle<int> (10, 20, juce::jmax (0, w - 20), juce::jmax (0, h - half - 40));
    // Each knob gets a quarter of the inner width, rounded down. For example, w=423 gives 100
    // pixels each, and the 3 spare pixels stay empty at the right.
    const auto quarter = juce::jmax (0, w - 20) / 4;
    for (auto* knob : { &attackSlider, &decaySlider, &sustainSlider, &releaseSlider })
        knob->setBounds (row.removeFromLeft (quarter));
}
