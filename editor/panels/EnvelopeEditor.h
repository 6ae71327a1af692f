#pragma once

#include "editor/panels/EnvelopeParameterIDs.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// Draws one envelope's shape with four handles that drag its attack, decay,
// sustain and release. It follows parameter changes by repainting every 16 ms.
class EnvelopeEditor : public juce::Component, private juce::Timer
{
public:
    enum class DragHandle
    {
        none = 0,
        attack = 1,
        decay = 2,
        sustain = 3,
        release = 4
    };

    // The drawing area starts 10 px in from the left and top; its segments in pixels.
    struct Geometry
    {
        int w = 0, h = 0;        // drawing area
        int a = 0, d = 0, r = 0; // attack, decay and release segment widths
        int decayEnd = 0;        // x of the sustain handle
        int attackX = 0;         // x of the attack handle
        int u = 0;               // decay span, from the attack handle to decayEnd
    };

    EnvelopeEditor (juce::AudioProcessorValueTreeState& apvts, EnvelopeParameterIDs ids);
    ~EnvelopeEditor() override = default;

    static Geometry geometryFor (int width, int height, float attackSeconds);
    Geometry getGeometry() const;

    // The handles' squares as this size and the current values place them.
    std::array<juce::Rectangle<float>, 4> computeHandles() const;

    // Finds the handle under the point (attack first) and remembers it as the dragged one.
    DragHandle handleAt (juce::Point<float> position);
    DragHandle getDraggedHandle() const noexcept { return draggedHandle; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    void timerCallback() override;
    void dragTo (juce::Point<float> position);
    float valueOf (const juce::Value& v) const;

    juce::AudioProcessorValueTreeState& apvts; // read only while binding the values
    DragHandle draggedHandle = DragHandle::none;
    juce::Value attackValue, decayValue, sustainValue, releaseValue;
    juce::Rectangle<float> attackHandle, decayHandle, sustainHandle, releaseHandle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvelopeEditor)
};
