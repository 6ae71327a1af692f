#include "engine/TavrelSynthAudioProcessor.h"

#include "engine/parameters/ParameterLayout.h"
#include "engine/parameters/StateBlock.h"

#include <cmath>
#include <unordered_set>

namespace
{
const juce::Identifier stateType { "Parameters" };
const juce::Identifier& idProperty = StateBlock::idProperty;
const juce::Identifier& valueProperty = StateBlock::valueProperty;

// What a parameter holds for a stored number: limited to its range and snapped to it.
float legalValue (const juce::RangedAudioParameter& parameter, double value)
{
    const auto& range = parameter.getNormalisableRange();
    const auto limited = (float) juce::jlimit ((double) range.start, (double) range.end, value);
    return parameter.convertFrom0to1 (parameter.convertTo0to1 (limited));
}

// No audio device runs outside these, and within them every step count the voices
// derive from the rate (rate x seconds, as an int) is a sane number.
bool isUsableSampleRate (double rate)
{
    return rate >= 1000.0 && rate <= 1.0e6; // false for NaN
}
} // namespace

TavrelSynthAudioProcessor::TavrelSynthAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , waveFiles (WaveformFolder::scan (WaveformFolder::getDefaultDirectory()))
    , apvts (*this, nullptr, stateType, createParameterLayout())
    , wavetables (waveFiles)
    , synth (apvts, wavetables)
{
    for (int i = 0; i < synth.getNumVoices(); ++i)
        synthVoices.push_back (static_cast<SynthVoice*> (synth.getVoice (i)));

    juce::MPEZoneLayout layout;
    layout.setLowerZone (15, 48, 2);
    synth.setZoneLayout (layout);
    synth.setPitchbendTrackingMode (juce::MPEInstrument::lastNotePlayedOnChannel);
    synth.setVoiceStealingEnabled (true);
}

TavrelSynthAudioProcessor::~TavrelSynthAudioProcessor() = default;

juce::AudioProcessorValueTreeState::ParameterLayout TavrelSynthAudioProcessor::createParameterLayout() const
{
    return ParameterLayout::create (WaveformFolder::choiceNames (waveFiles));
}

void TavrelSynthAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    JUCE_ASSERT_MESSAGE_THREAD
    jassert (! synth.isRenderingABlock());

    scopeBuffer.prepare (getTotalNumOutputChannels(), samplesPerBlock);

    // An unusable rate gives silence until a usable one arrives; either way every
    // note stops.
    canRender = isUsableSampleRate (sampleRate);
    if (! canRender)
    {
        synth.turnOffAllVoices (false);
        return;
    }

    synth.setCurrentPlaybackSampleRate (sampleRate);

    for (int i = 0; i < synth.getNumVoices(); ++i)
        static_cast<SynthVoice*> (synth.getVoice (i))->prepareToPlay (sampleRate, getTotalNumOutputChannels());
}

void TavrelSynthAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    juce::ScopedNoDenormals noDenormals;

    // A host may hand over fewer channels than the bus has.
    const int numChannels = juce::jmin (buffer.getNumChannels(), getTotalNumOutputChannels());
    for (int ch = getTotalNumInputChannels(); ch < numChannels; ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());

    if (canRender)
        synth.renderNextBlock (buffer, midiMessages, 0, buffer.getNumSamples());
    scopeBuffer.publish (buffer);
}

void TavrelSynthAudioProcessor::setCustomWavetable (juce::AudioBuffer<float> customWavetable)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (customWavetable.getNumChannels() < 1)
        return;

    // One set for all voices, built here and not on the audio thread.
    synth.setCustomWavetable (WavetableSet::fromSamples (customWavetable.getReadPointer (0), customWavetable.getNumSamples()));
}

juce::AudioBuffer<float> TavrelSynthAudioProcessor::getWavetable (int oscillatorIndex)
{
    JUCE_ASSERT_MESSAGE_THREAD
    return synthVoices.front()->getOscillatorWavetable (oscillatorIndex);
}

void TavrelSynthAudioProcessor::releaseRetiredWavetables()
{
    JUCE_ASSERT_MESSAGE_THREAD
    synth.releaseRetiredWavetables();
}

void TavrelSynthAudioProcessor::setEditorFactory (EditorFactory factory)
{
    JUCE_ASSERT_MESSAGE_THREAD
    editorFactory = std::move (factory);
}

juce::AudioProcessorEditor* TavrelSynthAudioProcessor::createEditor()
{
    JUCE_ASSERT_MESSAGE_THREAD
    return editorFactory != nullptr ? editorFactory (*this) : nullptr;
}

bool TavrelSynthAudioProcessor::hasEditor() const
{
    JUCE_ASSERT_MESSAGE_THREAD
    return editorFactory != nullptr;
}

void TavrelSynthAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    JUCE_ASSERT_MESSAGE_THREAD
    StateBlock::write (apvts.copyState(), destData);
}

void TavrelSynthAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto loaded = StateBlock::read (data, sizeInBytes, stateType);
    if (! loaded.isValid())
        return;

    completeLoadedState (loaded);
    apvts.replaceState (loaded);
}

void TavrelSynthAudioProcessor::completeLoadedState (juce::ValueTree& loaded) const
{
    // Every stored value is read as a number here. A parameter's becomes the one the
    // parameter will hold, so the framework never parses the text and the next save
    // writes what is in force. One on an id the program does not know stays text, the
    // shortest that reads back as the same number, so that every save writes it alike.
    std::unordered_set<juce::String> ids;
    for (auto child : loaded)
    {
        const auto id = child[idProperty].toString();
        ids.insert (id);
        if (! child.hasProperty (valueProperty))
            continue;

        const double value = StateBlock::readNumber (child[valueProperty]);
        auto* parameter = apvts.getParameter (id);
        if (parameter != nullptr && std::isfinite (value))
            child.setProperty (valueProperty, legalValue (*parameter, value), nullptr);
        else if (parameter != nullptr)
            child.setProperty (valueProperty, apvts.getRawParameterValue (id)->load(), nullptr);
        else if (std::isfinite (value))
            child.setProperty (valueProperty, StateBlock::numberText (value), nullptr);
        else
            child.removeProperty (valueProperty, nullptr);
    }

    // The framework would reset a parameter that the block leaves out to its default.
    // The current tree may hold children of an earlier block that name no parameter.
    for (const auto& child : apvts.state)
    {
        const auto id = child[idProperty].toString();
        const auto* current = apvts.getRawParameterValue (id);
        if (current != nullptr && ids.count (id) == 0)
            loaded.appendChild (juce::ValueTree (child.getType(), { { idProperty, id }, { valueProperty, current->load() } }), nullptr);
    }
}

bool TavrelSynthAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    return output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo();
}
