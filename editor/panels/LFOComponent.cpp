/*
 * Builds one LFO panel. A wave menu, a polarity toggle and three knobs are each attached to the
 * parameter named in the given IDs record. A preview shows one cycle of the chosen wave, scaled by
 * depth. The preview redraws when the wave selection or the depth knob changes. selectedWave is
 * taken from the menu, while depth is read from its parameter at paint time. The Frequency knob's
 * popup menu switches its text between hertz and period, and the parameter stays in hertz either
 * way.
 */
#include "editor/panels/LFOComponent.h"

#include "editor/widgets/CurveFill.h"
#include "editor/widgets/Palette.h"
#include "engine/dsp/LFO.h"

#include <array>
#include <cmath>

namespace
{
int currentChoiceIndex (juce::RangedAudioParameter* parameter)
{
    if (parameter == nullptr)
        return 0;
    // The normalised value is kept within 0 to 1 before conversion, and the cast truncates the
    // converted value to a whole index.
    const auto normalised = juce::jlimit (0.0f, 1.0f, parameter->getValue());
    return (int) parameter->convertFrom0to1 (normalised);
}

// The square switches where the voices switch it.
float engineShape (int wave, float phase) { return LFO::shapeAt (wave, phase, LFO::voicePulseWidth, 0.0f); }

// 2 px in at the sides and 5 px at the top and bottom of the preview's box.
juce::Rectangle<float> previewInnerArea (juce::Rectangle<int> area)
{
    // Example: an area of {10, 20, 100, 60} gives {12, 25, 96, 50}.
    return { (float) (area.getX() + 2), (float) (area.getY() + 5), (float) juce::jmax (0, area.getWidth() - 4),
             (float) juce::jmax (0, area.getHeight() - 10) };
}
} // namespace

LFOComponent::LFOComponent (juce::AudioProcessorValueTreeState& apvts, TavrelSynthAudioProcessor*, double, LFOParameterIDs recordIds,
                            float shift)
    : ids (std::move (recordIds))
{
    setLookAndFeel (&customLookAndFeel);
    // Set before the knobs, which take the shift as they are set up.
    hueShift = shift;

    // The attachment comes first, so its first update finds no items and selects nothing.
    waveAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (apvts, ids.waveID, waveSelector);
    addAndMakeVisible (waveSelector);
    auto* waveParameter = apvts.getParameter (ids.waveID);
    selectedWave = currentChoiceIndex (waveParameter);
    if (waveParameter != nullptr)
        waveSelector.addItemList (waveParameter->getAllValueStrings(), 1);
    waveSelector.setSelectedId (selectedWave + 1, juce::dontSendNotification);

    // Kept so that the preview can read depth without going through the slider.
    depthParameter = apvts.getParameter (ids.depthID);
    // Installed after the silent setSelectedId, so the initial selection does not call
    // waveSelectionChanged.
    waveSelector.onChange = [this] { waveSelectionChanged(); };

    frequencyAttachment = std::make_unique<SliderAttachment> (apvts, ids.frequencyID, frequencySlider.slider);
    addAndMakeVisible (frequencySlider);
    frequencySlider.popupMenuEnabled = true;
    frequencySlider.addPopupMenuItem ("Convert to Seconds", [this] { useTimeText(); });
    frequencySlider.addPopupMenuItem ("Convert to Frequency", [this] { useHertzText(); });
    frequencySlider.setHueShift (hueShift);
    // The knob starts in hertz mode.
    useHertzText();

    depthAttachment = std::make_unique<SliderAttachment> (apvts, ids.depthID, depthSlider.slider);
    addAndMakeVisible (depthSlider);
    // Only depth changes the preview's shape, so only this knob repaints the panel.
    depthSlider.slider.onValueChange = [this] { repaint(); };
    depthSlider.setHueShift (hueShift);

    phaseAttachment = std::make_unique<SliderAttachment> (apvts, ids.phaseID, phaseSlider.slider);
    addAndMakeVisible (phaseSlider);
    phaseSlider.setHueShift (hueShift);

    polarityAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (apvts, ids.polarityID, polarityToggle);
    addAndMakeVisible (polarityToggle);
}

// The look-and-feel is a member and is destroyed with the component, so the component must stop
// referring to it first.
LFOComponent::~LFOComponent() { setLookAndFeel (nullptr); }

void LFOComponent::waveSelectionChanged()
{
    selectedWave = waveSelector.getSelectedItemIndex();
    repaint();
}

//==============================================================================
juce::String LFOComponent::hertzText (double hertz) { return juce::String (hertz) + " Hz "; }

juce::String LFOComponent::formatTime (double seconds)
{
    // Periods up to 0.9 s are shown in milliseconds, for example 0.25 s becomes "250 ms ". Longer
    // periods use seconds with two decimals.
    if (seconds <= 0.9)
        return juce::String (seconds * 1000.0) + " ms ";
    return juce::String (seconds, 2) + " s ";
}

// Time mode shows the period of the frequency.
juce::String LFOComponent::timeText (double hertz) { return hertz > 0.0 ? formatTime (1.0 / hertz) : hertzText (hertz); }

double LFOComponent::hertzFromText (const juce::String& text, double currentHertz)
{
    // The round trip through float matches the value to float precision.
    const auto value = (double) (float) text.getDoubleValue();
    return std::isfinite (value) ? value : currentHertz;
}

// A typed period: "ms" or "s" name the unit, a bare number is in the unit the box
// shows now. Anything that is no positive, finite period keeps the current frequency.
double LFOComponent::hertzFromTimeText (const juce::String& text, double currentHertz)
{
    const auto trimmed = text.trim().toLowerCase();
    const auto number = trimmed.getDoubleValue();
    if (! std::isfinite (number) || number <= 0.0)
        return currentHertz;

    // An explicit "hz" suffix takes the number as a frequency, even in time mode.
    if (trimmed.endsWith ("hz"))
        return (double) (float) number;

    // The default unit follows what formatTime would show now: a period of 0.9 s or less means
    // milliseconds.
    bool inMilliseconds = currentHertz > 0.0 && 1.0 / currentHertz <= 0.9;
    // "ms" must be tested before "s", because "ms" also ends with "s".
    if (trimmed.endsWith ("ms"))
        inMilliseconds = true;
    else if (trimmed.endsWith ("s"))
        inMilliseconds = false;

    // Example: at 4 Hz (250 ms shown), typing "500" means 500 ms, which gives 2 Hz, while "2 s"
    // gives 0.5 Hz.
    const auto seconds = inMilliseconds ? number / 1000.0 : number;
    const auto hertz = 1.0 / seconds;
    return std::isfinite (hertz) && seconds > 0.0 ? (double) (float) hertz : currentHertz;
}

void LFOComponent::useHertzText() { useFrequencyText (hertzText, hertzFromText); }

void LFOComponent::useTimeText() { useFrequencyText (timeText, hertzFromTimeText); }

void LFOComponent::useFrequencyText (TextFromHertz toText, HertzFromText fromText)
{
    auto& s = frequencySlider.slider;
    s.textFromValueFunction = toText;
    // The slider is captured by reference, so a parse that fails keeps the slider's value at that
    // moment.
    s.valueFromTextFunction = [&s, fromText] (const juce::String& text) { return fromText (text, s.getValue()); };
    // Re-renders the current value in the new mode right away.
    s.updateText();
    repaint();
}

//==============================================================================
// One function per shape, each the engine's
// own shape. Only the random one differs: fresh noise per column, where the engine holds
// one value per cycle, so that the preview reads as random.
float LFOComponent::previewSine (float p) { return engineShape (LFO::sine, p); }
float LFOComponent::previewTriangle (float p) { return engineShape (LFO::triangle, p); }
float LFOComponent::previewSawUp (float p) { return engineShape (LFO::sawUp, p); }
float LFOComponent::previewSawDown (float p) { return engineShape (LFO::sawDown, p); }
float LFOComponent::previewSquare (float p) { return engineShape (LFO::square, p); }
float LFOComponent::previewRandom (juce::Random& random) { return 2.0f * random.nextFloat() - 1.0f; }

// Unknown wave indices draw a flat line.
float LFOComponent::previewValue (int wave, float phase, juce::Random& random)
{
    // Checked before the table because this shape needs the random generator rather than the
    // phase.
    if (wave == LFO::random)
        return previewRandom (random);

    // In the order of LFO::Waveform, which is the order of the wave choices.
    const std::array<float (*) (float), 5> shapes { previewSine, previewTriangle, previewSawUp, previewSawDown, previewSquare };
    // Example: wave 2 calls previewSawUp, while 7 or -1 gives 0, a flat line at mid-height.
    return juce::isPositiveAndBelow (wave, (int) shapes.size()) ? shapes[(size_t) wave](phase) : 0.0f;
}

juce::Path LFOComponent::buildPreviewPath (juce::Rectangle<int> area, int wave, float depth)
{
    const auto inner = previewInnerArea (area);
    const auto left = inner.getX();
    const auto top = inner.getY();
    const auto n = (int) inner.getWidth();
    const auto right = inner.getRight();
    const auto bottom = inner.getBottom();
    // Example: depth 1 maps v = 1 to the top and v = -1 to the bottom. Depth 0.5 with v = 1 lands
    // three quarters of the way up.
    auto yOf = [=] (float v) { return bottom + (v * depth + 1.0f) / 2.0f * (top - bottom); };

    juce::Path path;
    if (n == 0)
        return path;

    // Seeded afresh on each build, so the random preview changes on every paint.
    juce::Random random;
    random.setSeedRandomly();

    path.startNewSubPath (left, yOf (previewValue (wave, 0.0f, random)));
    // n columns step the phase through one full cycle, ending at phase 1.
    const auto step = 1.0f / (float) n;
    auto phase = step;
    for (int i = 0; i < n; ++i)
    {
        path.lineTo (left + (float) i * (right - left) / (float) n, yOf (previewValue (wave, phase, random)));
        phase += step;
    }
    return path;
}

void LFOComponent::drawWavePreview (juce::Graphics& g, juce::Rectangle<int> area)
{
    g.setColour (Palette::outline);
    g.fillRoundedRectangle (area.toFloat(), 8.0f);

    // getValue gives the normalised depth, from 0 to 1, rather than the parameter's own range.
    const auto depth = depthParameter != nullptr ? depthParameter->getValue() : 0.0f;
    auto path = buildPreviewPath (area, selectedWave, depth);
    // An empty path, from a zero-width area, leaves just the rounded box.
    if (path.isEmpty())
        return;

    g.setColour (Palette::sliderBackground);
    g.strokePath (path, { 2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });

    // The fill reaches down to the box's bottom edge, 5 px below the curve's area.
    CurveFill::fillDownTo (g, std::move (path), previewInnerArea (area), (float) area.getBottom());
}

void LFOComponent::paint (juce::Graphics& g)
{
    g.fillAll (Palette::panelBackground.withRotatedHue (hueShift));
    drawSectionFrame (g, getLocalBounds(), "LFO");
    drawWavePreview (g, previewArea);

    g.setFont (11.0f);
    g.setColour (Palette::outline);
    g.drawText ("Polarity", polarityArea, juce::Justification::centred, true);
}

void LFOComponent::resized()
{
    // Example for 430 x 230: a 400, b 200, c 100. The selector is {15, 15, 100, 40}, the preview
    // is {15, 60, 100, 110}, and the toggle and its label share the strip at y 175, 40 high. Each
    // knob is 100 wide.
    const auto a = juce::jmax (0, getWidth() - 30);
    const auto b = juce::jmax (0, getHeight() - 30);
    const auto c = a / 4;

    waveSelector.setBounds (15, 15, c, b / 5);

    const auto rest = b - b / 5;
    // The preview box takes up to rest / 1.333 of the column height. The bottom strip, rest -
    // preview, goes to the polarity toggle and its label.
    const auto preview = juce::jmin (rest, (int) (rest / 1.333));
    previewArea = { 15, 15 + b / 5 + 5, c, juce::jmax (0, preview - 10) };

    const auto y2 = 15 + b / 5 + preview;
    const auto t = (int) (c * 0.5);
    polarityArea = { 15 + c - t, y2, t, rest - preview };
    // The toggle takes the left half of the column and its "Polarity" label the right half.
    polarityToggle.setBounds (15, y2, c - t, rest - preview);

    const auto x = 15 + c;
    const auto r = a - c;
    // Frequency gets a third of the knob width, and depth and phase split the rest, with phase
    // taking any leftover pixel.
    const auto frequencyWidth = r / 3;
    const auto depthWidth = (r - frequencyWidth) / 2;
    frequencySlider.setBounds (x, 15, frequencyWidth, b);
    depthSlider.setBounds (x + frequencyWidth, 15, depthWidth, b);
    phaseSlider.setBounds (x + frequencyWidth + depthWidth, 15, r - frequencyWidth - depthWidth, b);
}
