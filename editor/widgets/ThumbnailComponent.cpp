/*
 * Shows either a placeholder or the waveform of the first channel of a held copy of the last
 * buffer it was given. Its three colours start from the palette. After any look-and-feel change
 * they are replaced by the look-and-feel's own colours, or by fixed fallbacks when it defines
 * none. Painting picks the empty or the waveform view from the held buffer's size alone.
 */
#include "editor/widgets/ThumbnailComponent.h"

#include "editor/widgets/CurveFill.h"
#include "editor/widgets/Palette.h"

#include <cmath>

ThumbnailComponent::ThumbnailComponent()
{
    setColour (emptyBackgroundColourId, Palette::outline.withSaturation (0.05f));
    setColour (textColourId, Palette::displayText);
    setColour (waveformColourId, Palette::highlight);
}

void ThumbnailComponent::setBuffer (double, juce::AudioBuffer<float> buffer)
{
    // Passing true for avoidReallocating lets a buffer of the same or smaller size reuse the held
    // storage.
    heldBuffer.makeCopyOf (buffer, true);
    repaint();
}

void ThumbnailComponent::lookAndFeelChanged() { updateColours(); }

void ThumbnailComponent::updateColours()
{
    auto& lf = getLookAndFeel();
    auto pick = [&lf] (int id, juce::Colour fallback) { return lf.isColourSpecified (id) ? lf.findColour (id) : fallback; };

    setColour (emptyBackgroundColourId, pick (emptyBackgroundColourId, juce::Colours::darkgrey));
    setColour (textColourId, pick (textColourId, juce::Colours::white));
    setColour (waveformColourId, pick (waveformColourId, juce::Colours::lightblue));
}

void ThumbnailComponent::paint (juce::Graphics& g)
{
    // A buffer with channels but no samples has nothing to draw either.
    if (heldBuffer.getNumChannels() == 0 || heldBuffer.getNumSamples() == 0)
        paintEmpty (g);
    else
        paintWaveform (g);
}

void ThumbnailComponent::paintEmpty (juce::Graphics& g)
{
    g.setColour (findColour (emptyBackgroundColourId));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 8.0f);

    g.setColour (findColour (textColourId));
    g.drawFittedText ("No File Loaded", getLocalBounds(), juce::Justification::centred, 1);
}

void ThumbnailComponent::paintWaveform (juce::Graphics& g)
{
    const auto width = getWidth();
    const auto height = getHeight();
    // Leaves a 10 pixel margin above and below, and never goes negative. For a height of 120,
    // areaHeight is 100, top is 10 and bottom is 110.
    const auto areaHeight = juce::jmax (0, height - 20);
    const auto top = (float) (height / 2 - areaHeight / 2);
    const auto bottom = top + (float) areaHeight;
    // A non-finite sample would put a non-finite point into the path: draw it as silence.
    auto yOf = [top, bottom] (float v) { return bottom + ((std::isfinite (v) ? v : 0.0f) + 1.0f) / 2.0f * (top - bottom); };

    g.fillAll (Palette::outline);

    const auto* samples = heldBuffer.getReadPointer (0);
    const auto n = heldBuffer.getNumSamples();

    juce::Path wave;
    wave.startNewSubPath (0.0f, yOf (samples[0]));
    // Samples are spread evenly across the width, at x = i * width / n, so the last one falls
    // short of the right edge by width / n.
    for (int i = 0; i < n; ++i)
        wave.lineTo ((float) i * (float) width / (float) n, yOf (juce::jlimit (-1.0f, 1.0f, samples[i])));

    g.setColour (findColour (waveformColourId).withAlpha ((juce::uint8) 230));
    g.strokePath (wave, { 2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });

    // The stroked path is handed over for the fill, together with the area between top and bottom.
    CurveFill::fillDownTo (g, std::move (wave), { 0.0f, top, (float) width, bottom - top }, bottom);

    // The frame is drawn last, so it sits over both the stroke and the fill.
    g.setColour (juce::Colours::black);
    g.drawRect (getLocalBounds().toFloat(), 2.5f);
}
