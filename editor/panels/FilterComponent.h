#pragma once

#include "editor/widgets/LabeledSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The filter's cutoff and resonance knobs beside a plot of its magnitude response.
class FilterComponent : public juce::Component
{
public:
    explicit FilterComponent (juce::AudioProcessorValueTreeState& apvts);
    ~FilterComponent() override = default;

    // Magnitudes of the 256 bins of the filter's impulse response in samples 0 to 255
    // of a 1 x 512 buffer, for the 24 dB-per-octave mode the voices run.
    static juce::AudioBuffer<float> computeResponse (float cutoffHz, float resonance, double sampleRate = 44100.0);

    // -42 dB on the bottom edge, +18 dB on the top edge.
    static float magnitudeToY (float magnitude, float top, float bottom);

    // The rate the plot is computed at: the processor's, or 44100 before it has one.
    double getPlotSampleRate() const;

    void drawResponseCurve (juce::Graphics&, juce::Rectangle<int> area);
    void drawFilledSectionFrame (juce::Graphics&, juce::Rectangle<int> bounds, const juce::String& title);

    juce::Rectangle<int> getPlotArea() const;
    LabeledSlider& getCutoffSlider() noexcept { return cutoffSlider; }
    LabeledSlider& getResonanceSlider() noexcept { return resonanceSlider; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    using Attachment = juce::AudioProcessorValueTreeState::SliderAttachment;

    juce::AudioProcessor& processor;
    LabeledSlider cutoffSlider { "Cutoff" };
    std::unique_ptr<Attachment> cutoffAttachment;
    LabeledSlider resonanceSlider { "Resonance" };
    std::unique_ptr<Attachment> resonanceAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterComponent)
};
