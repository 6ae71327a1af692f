#pragma once

#include "engine/dsp/WavetableSet.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class TavrelSynthAudioProcessor;

// The surface on which one cycle of the custom wave is drawn: control points joined
// from the left edge to the right edge by quadratic segments, each bent by its mid point.
// Ctrl-click adds a point, double-click removes a point or straightens a segment,
// dragging moves a point or bends a segment.
class WaveformEditor : public juce::Component, private juce::Timer
{
public:
    enum class DragMode
    {
        none = 0,
        controlPoint = 1,
        midPoint = 2
    };

    static constexpr int tableSize = WavetableSet::tableSize; // the length the engine plays

    explicit WaveformEditor (TavrelSynthAudioProcessor* processor);
    ~WaveformEditor() override;

    // Samples the curve into the table and hands it to every voice.
    void exportWavetable();

    // The curve sampled at tableSize equally spaced x positions, each in -1..+1.
    juce::AudioBuffer<float> renderWavetable() const;

    void updateMidPoints();

    const std::vector<juce::Point<float>>& getControlPoints() const noexcept { return controlPoints; }
    const std::vector<juce::Point<float>>& getMidPoints() const noexcept { return midPoints; }
    const std::vector<juce::Point<float>>& getMidPointOffsets() const noexcept { return midPointOffsets; }
    const std::vector<juce::Colour>& getPointColours() const noexcept { return pointColours; }
    const juce::AudioBuffer<float>& getLastExportedTable() const noexcept { return wavetableBuffer; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    static bool hits (juce::Point<float> point, juce::Point<float> pointer) noexcept;

private:
    struct Segment
    {
        juce::Point<float> start, control, end;
    };

    void timerCallback() override;

    juce::Point<float> curveStart() const noexcept;
    juce::Point<float> curveEnd() const noexcept;
    juce::Point<float> segmentStart (int segment) const noexcept;
    juce::Point<float> segmentEnd (int segment) const noexcept;
    juce::Point<float> plainMiddle (int segment) const noexcept;
    Segment getSegment (int segment) const noexcept;
    int numSegments() const noexcept { return (int) controlPoints.size() + 1; }

    void removeControlPointAt (juce::Point<float> pointer);
    void straightenSegmentAt (juce::Point<float> pointer);
    void addControlPoint (juce::Point<float> pointer);
    void dragControlPoint (juce::Point<float> pointer);
    void dragMidPoint (juce::Point<float> pointer);

    juce::Path createCurvePath() const;
    float sampleAt (float x) const noexcept;

    juce::AudioBuffer<float> wavetableBuffer;
    DragMode dragMode = DragMode::none;
    int dragIndex = 0;
    TavrelSynthAudioProcessor* audioProcessor;
    juce::Path waveformPath; // the curve as last painted; the export samples the curve itself
    std::vector<juce::Point<float>> controlPoints;
    std::vector<juce::Point<float>> midPoints;
    std::vector<juce::Point<float>> midPointOffsets;
    std::vector<juce::Colour> pointColours;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveformEditor)
};
