#include "editor/TavrelSynthAudioProcessorEditor.h"

#include "editor/widgets/Palette.h"
#include "engine/TavrelSynthAudioProcessor.h"

namespace
{
const juce::Identifier idProperty { "id" };
const juce::Identifier valueProperty { "value" };

bool takesWholeSteps (const juce::RangedAudioParameter& parameter)
{
    return parameter.isDiscrete() || parameter.isBoolean() || dynamic_cast<const juce::AudioParameterInt*> (&parameter) != nullptr;
}

// A choice, switch or whole-number parameter: each legal value equally likely.
double randomStep (const juce::NormalisableRange<float>& range, juce::Random& random)
{
    const double interval = range.interval > 0.0f ? (double) range.interval : 1.0;
    const int numValues = juce::jmax (1, juce::roundToInt ((range.end - range.start) / interval) + 1);
    return range.start + interval * random.nextInt (numValues);
}

// Anything else: uniform in the normalised range, which follows the parameter's skew.
double randomPosition (const juce::NormalisableRange<float>& range, juce::Random& random)
{
    float u = random.nextFloat();
    if (u >= 1.0f)
        u = 0.99999988f;
    return range.convertFrom0to1 (u);
}

double randomValueFor (const juce::RangedAudioParameter* parameter, juce::Random& random)
{
    if (parameter == nullptr)
        return randomPosition ({}, random);

    const auto& range = parameter->getNormalisableRange();
    return takesWholeSteps (*parameter) ? randomStep (range, random) : randomPosition (range, random);
}
} // namespace

TavrelSynthAudioProcessorEditor::TavrelSynthAudioProcessorEditor (TavrelSynthAudioProcessor& owner)
    : juce::AudioProcessorEditor (owner)
    , audioProcessor (owner)
    , modMatrixComponent (owner, owner.apvts)
    , envelopeIds (makeEnvelopeIds())
    , lfoIds (makeLFOIds())
    , tabbedADSR (owner.apvts, envelopeIds)
    , tabbedLFO (owner.apvts, &owner, owner.getSampleRate(), lfoIds)
    , tabbedOsc (&owner, owner.apvts)
    , tabbedFilter (owner.apvts)
    , waveformDrawing (&owner)
{
    setLookAndFeel (&customLookAndFeel);
    setSize (defaultWidth, defaultHeight);
    startTimer (16);

    addAndMakeVisible (tabbedADSR);
    addAndMakeVisible (tabbedLFO);
    addAndMakeVisible (tabbedFilter);
    addAndMakeVisible (tabbedOsc);
    addAndMakeVisible (randomizeButton);
    randomizeButton.onClick = [this] { randomizeParameters(); };
    addAndMakeVisible (waveformDrawing);
    addAndMakeVisible (scopeDisplay);
    scopeDisplay.setLookAndFeel (&customLookAndFeel);
    addAndMakeVisible (modMatrixComponent);

    tooltipWindow.setLookAndFeel (&customLookAndFeel);
    juce::Desktop::getInstance().setDefaultLookAndFeel (&customLookAndFeel);

    // Fonts looked up while the panels were built, with the stock look-and-feel still the
    // default, resolved to the system's sans face and stay cached under the default name.
    // Resolve them all again, now to the embedded face, and let every panel re-measure.
    juce::Typeface::clearTypefaceCache();
    sendLookAndFeelChange();

    setResizable (true, true);
    const auto maximum = maximumSizeFor (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay());
    setResizeLimits (minimumWidth, minimumHeight, maximum.getWidth(), maximum.getHeight());
    resized();
}

TavrelSynthAudioProcessorEditor::~TavrelSynthAudioProcessorEditor()
{
    setLookAndFeel (nullptr);
    scopeDisplay.setLookAndFeel (nullptr);
    tooltipWindow.setLookAndFeel (nullptr);

    auto& desktop = juce::Desktop::getInstance();
    if (&desktop.getDefaultLookAndFeel() == &customLookAndFeel)
        desktop.setDefaultLookAndFeel (nullptr);
}

juce::Rectangle<int> TavrelSynthAudioProcessorEditor::maximumSizeFor (const juce::Displays::Display* display)
{
    // Without a display (a headless run) the editor's own size is the limit.
    const auto area = display != nullptr ? display->userArea : juce::Rectangle<int> (defaultWidth, defaultHeight);
    return { juce::jmax (minimumWidth, area.getWidth()), juce::jmax (minimumHeight, area.getHeight()) };
}

std::array<EnvelopeParameterIDs, 4> TavrelSynthAudioProcessorEditor::makeEnvelopeIds()
{
    return { EnvelopeParameterIDs::forEnvelope (0), EnvelopeParameterIDs::forEnvelope (1), EnvelopeParameterIDs::forEnvelope (2),
             EnvelopeParameterIDs::forEnvelope (3) };
}

std::array<LFOParameterIDs, 4> TavrelSynthAudioProcessorEditor::makeLFOIds()
{
    return { LFOParameterIDs::forLFO (0), LFOParameterIDs::forLFO (1), LFOParameterIDs::forLFO (2), LFOParameterIDs::forLFO (3) };
}

void TavrelSynthAudioProcessorEditor::paint (juce::Graphics& g) { g.fillAll (Palette::editorBackground); }

void TavrelSynthAudioProcessorEditor::resized()
{
    const int W = getWidth(), H = getHeight();
    const int c = juce::jmin (W, (int) (W / 2.5));

    auto left = juce::Rectangle<int> (0, 0, c, H).reduced (10);
    auto right = juce::Rectangle<int> (c, 0, W - c, H);

    const int columnHeight = left.getHeight();
    waveformDrawing.setBounds (left.removeFromTop ((int) (columnHeight * 0.25)).reduced (10));
    modMatrixComponent.setBounds (left.removeFromTop ((int) (left.getHeight() * 0.4)).reduced (10));
    tabbedFilter.setBounds (left.removeFromTop (left.getHeight() / 2).reduced (10));
    tabbedLFO.setBounds (left.reduced (10));

    tabbedOsc.setBounds (right.removeFromTop ((int) (H * 0.333)).reduced (10));
    scopeDisplay.setBounds (right.removeFromTop ((int) (right.getHeight() * 0.333)).reduced (10));
    tabbedADSR.setBounds (right.reduced (10));

    randomizeButton.setBounds (0, 0, 80, 20);
}

void TavrelSynthAudioProcessorEditor::timerCallback() { refreshScope(); }

void TavrelSynthAudioProcessorEditor::refreshScope()
{
    // Until a first block has played the display gets a buffer without channels.
    if (! audioProcessor.scopeBuffer.copyLatest (scopeCopy))
        scopeCopy.setSize (0, 0);

    scopeDisplay.setBuffer (audioProcessor.getSampleRate(), scopeCopy);
}

void TavrelSynthAudioProcessorEditor::randomizeParameters()
{
    auto& apvts = audioProcessor.apvts;
    juce::Random random;
    random.setSeedRandomly();

    // Draw everything first, then write in one pass, so the engine sees the new set
    // together rather than a mixture spread over many blocks.
    std::vector<std::pair<juce::ValueTree, double>> drawn;
    for (auto child : apvts.state)
        drawn.emplace_back (child, randomValueFor (apvts.getParameter (child[idProperty].toString()), random));

    for (auto& [child, value] : drawn)
        child.setProperty (valueProperty, value, nullptr);
}
