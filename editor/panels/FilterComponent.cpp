/*
 * Draws the filter panel. Two knobs are bound to the first filter's cutoff and resonance, and a
 * plot shows a 24 dB ladder low-pass filter's magnitude response, recomputed on every paint. Each
 * knob's change triggers a repaint, so the plot follows the knobs. computeResponse runs one
 * impulse through a freshly set-up filter and takes its FFT magnitudes, magnitudeToY turns them
 * into pixel heights, and drawResponseCurve strokes and fills the path. The plot takes about the
 * left third of the panel and resized places the knobs in the remaining width.
 */
#include "editor/panels/FilterComponent.h"

#include "editor/widgets/ComponentUtils.h"
#include "editor/widgets/CurveFill.h"
#include "editor/widgets/Palette.h"
#include "engine/parameters/ParameterIds.h"

#include <juce_dsp/juce_dsp.h>

namespace
{
constexpr int fftOrder = 8;
// 256 points. The buffer is twice this size because the frequency-only transform needs room for 2
// * fftSize floats.
constexpr int fftSize = 1 << fftOrder;
constexpr float bottomDb = -42.0f;
constexpr float rangeDb = 60.0f;
} // namespace

FilterComponent::FilterComponent (juce::AudioProcessorValueTreeState& apvts) : processor (apvts.processor)
{
    cutoffAttachment = std::make_unique<Attachment> (apvts, ParameterIds::FILTER1CUTOFF, cutoffSlider.slider);
    addAndMakeVisible (cutoffSlider);
    cutoffSlider.slider.onValueChange = [this] { repaint(); };

    resonanceAttachment = std::make_unique<Attachment> (apvts, ParameterIds::FILTER1RESONANCE, resonanceSlider.slider);
    addAndMakeVisible (resonanceSlider);
    resonanceSlider.slider.onValueChange = [this] { repaint(); };
}

juce::AudioBuffer<float> FilterComponent::computeResponse (float cutoffHz, float resonance, double sampleRate)
{
    // The negated comparison also catches NaN, so any unusable rate falls back to 44100.
    if (! (sampleRate > 0.0) || ! std::isfinite (sampleRate))
        sampleRate = 44100.0;

    // Keep the filter inside the ranges it accepts whatever the knobs hold.
    const auto nyquist = (float) (sampleRate * 0.5);
    // Example: at 48000 Hz the cutoff is held to between 1 Hz and 23760 Hz.
    cutoffHz = std::isfinite (cutoffHz) ? juce::jlimit (1.0f, nyquist * 0.99f, cutoffHz) : 1000.0f;
    resonance = std::isfinite (resonance) ? juce::jlimit (0.0f, 1.0f, resonance) : 0.0f;

    juce::dsp::LadderFilter<float> filter;
    filter.setMode (juce::dsp::LadderFilterMode::LPF24);
    filter.setCutoffFrequencyHz (cutoffHz);
    filter.setResonance (resonance);
    // Prepared after the settings, so it runs at them from the first sample.
    filter.prepare ({ sampleRate, (juce::uint32) (2 * fftSize), 1 });

    juce::AudioBuffer<float> response (1, 2 * fftSize);
    response.clear();
    // A unit impulse at sample 0, so the filter's 512 output samples form its impulse response.
    response.setSample (0, 0, 1.0f);

    juce::dsp::AudioBlock<float> block (response);
    filter.process (juce::dsp::ProcessContextReplacing<float> (block));

    juce::dsp::FFT fft (fftOrder);
    // Works in place. Bin magnitudes land in the first half of the buffer.
    fft.performFrequencyOnlyForwardTransform (response.getWritePointer (0));
    return response;
}

float FilterComponent::magnitudeToY (float magnitude, float top, float bottom)
{
    // Zero or negative magnitudes, and anything below -100 dB, are floored at -100 dB.
    const auto db = magnitude > 0.0f ? juce::jmax (-100.0f, 20.0f * std::log10 (magnitude)) : -100.0f;
    // Example: magnitude 1 (0 dB) with top 15 and bottom 115 gives 115 - 100 * 42 / 60 = 45.
    return (top - bottom) * (db - bottomDb) / rangeDb + bottom;
}

double FilterComponent::getPlotSampleRate() const
{
    const auto rate = processor.getSampleRate();
    return rate > 0.0 ? rate : 44100.0;
}

void FilterComponent::drawResponseCurve (juce::Graphics& g, juce::Rectangle<int> area)
{
    const auto x = (float) area.getX();
    const auto w = (float) area.getWidth();
    const auto top = (float) area.getY();
    const auto bottom = (float) area.getBottom();

    g.setColour (Palette::outline.withSaturation (0.01f));
    g.fillRect (area);

    const auto response =
        computeResponse ((float) cutoffSlider.slider.getValue(), (float) resonanceSlider.slider.getValue(), getPlotSampleRate());
    const auto* magnitudes = response.getReadPointer (0);
    // 512 / 4 = 128 points. For a 256-point FFT, bins 0 to 127 run linearly from DC up to just
    // under Nyquist.
    const auto points = response.getNumSamples() / 4;

    juce::Path curve;
    curve.startNewSubPath (x, magnitudeToY (magnitudes[0], top, bottom));
    for (int i = 1; i < points; ++i)
    {
        const auto px = juce::jlimit (x, x + w, x + (float) i * w / (float) points);
        // Clamped so that a resonant peak above +18 dB, or a deep cut, stays inside the box.
        const auto py = juce::jlimit (top, bottom, magnitudeToY (magnitudes[i], top, bottom));
        curve.lineTo (px, py);
    }

    g.setColour (Palette::highlight);
    g.strokePath (curve, juce::PathStrokeType (2.0f));

    // The path is moved only after the stroke, which has already used it.
    CurveFill::fillDownTo (g, std::move (curve), area.toFloat(), bottom);

    g.setColour (juce::Colours::black);
    g.drawRect (area.toFloat(), 2.5f);
}

void FilterComponent::drawFilledSectionFrame (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& title)
{
    g.setColour (juce::Colours::yellowgreen);
    g.fillPath (ComponentUtils::framePath (bounds, title));

    // Fainter lines than the other panels' frames, over the fill.
    ComponentUtils::drawFrameLines (g, bounds, title, 0xbf, 0x20);
}

juce::Rectangle<int> FilterComponent::getPlotArea() const
{
    const auto w = getWidth();
    const auto h = getHeight();
    // Example: a 600 x 200 panel gives a plot box of {15, 15, 200, 170}.
    return { 15, 15, juce::jmin (juce::jmax (0, w - 30), (int) ((float) w / 3.0f)), juce::jmax (0, h - 30) };
}

void FilterComponent::paint (juce::Graphics& g)
{
    g.fillAll (Palette::panelBackground);
    g.setColour (Palette::outline);
    g.setFont (12.0f);
    drawFilledSectionFrame (g, getLocalBounds(), "Filter");
    drawResponseCurve (g, getPlotArea());
}

void FilterComponent::resized()
{
    const auto inner = juce::jmax (0, getWidth() - 40);
    const auto innerHeight = juce::jmax (0, getHeight() - 40);
    // Example: a width of 640 gives inner 600, plot 200 and rest 400. Resonance goes at x 220 and
    // cutoff at x 420, each 200 wide. For an odd rest, resonance gets the extra pixel.
    const auto plot = juce::jmin (inner, (int) ((float) inner / 3.0f));
    const auto rest = inner - plot;
    const auto left = rest - rest / 2;

    resonanceSlider.setBounds (20 + plot, 20, left, innerHeight);
    cutoffSlider.setBounds (20 + plot + left, 20, rest / 2, innerHeight);
}
