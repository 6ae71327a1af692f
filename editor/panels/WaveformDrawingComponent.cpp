/*
 * Lays out and paints the Custom Waveform panel, whose button click exports the editor's drawn
 * cycle.
 */
#include "editor/panels/WaveformDrawingComponent.h"

#include "editor/widgets/Palette.h"

WaveformDrawingComponent::WaveformDrawingComponent (TavrelSynthAudioProcessor* processor) : waveformEditor (processor)
{
    addAndMakeVisible (waveformEditor);
    addAndMakeVisible (setWavetableButton);
    setWavetableButton.onClick = [this] { waveformEditor.exportWavetable(); };
}

void WaveformDrawingComponent::paint (juce::Graphics& g)
{
    g.fillAll (Palette::panelBackground);
    drawSectionFrame (g, getLocalBounds(), "Custom Waveform");
}

void WaveformDrawingComponent::resized()
{
    // Inside a 15 px margin the button takes the top sixth: at 330 px high, b is 300, the button
    // is 50 high and the editor 250 high from y 65.
    const int a = juce::jmax (0, getWidth() - 30);
    const int b = juce::jmax (0, getHeight() - 30);
    setWavetableButton.setBounds (15, 15, a, b / 6);
    waveformEditor.setBounds (15, 15 + b / 6, a, b - b / 6);
}
