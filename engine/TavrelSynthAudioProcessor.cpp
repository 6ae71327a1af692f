#include "engine/TavrelSynthAudioProcessor.h"

#include "engine/ParameterLayout.h"
#include "engine/StateBlock.h"

#include <cmath>

namespace
{
const juce::Identifier stateType { "Parameters" };
const juce::Identifier idProperty { "id" };
const juce::Identifier valueProperty { "value" };
} // namespace

TavrelSynthAudioProcessor::TavrelSynthAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      waveFiles (WaveformFolder::scan (WaveformFolder::getDefaultDirectory())),
      apvts (*this, nullptr, stateType, createParameterLayout()),
      wavetables (waveFiles),
      synth (apvts, wavetables)
{
    for (int i = 0; i < synth.getNumVoices(); ++i)
        synthVoices.push_back (static_cast<SynthVoice*> (synth.getVoice (i)));

    juce::MPEZoneLayout layout;
    layout.setLowerZone (15, 48, 2);
    synth.setZoneLayout (layout);
    synth.setPitchbendTrackingMode (juce::MPEInstrument::lastNotePlayedOnChannel);
    synth.setVoiceStealingEnabled (true);

    for (const auto& child : apvts.state)
        apvts.addParameterListener (child[idProperty].toString(), this);
}

TavrelSynthAudioProcessor::~TavrelSynthAudioProcessor()
{
    for (const auto& child : apvts.state)
        apvts.removeParameterListener (child[idProperty].toString(), this);
}

juce::AudioProcessorValueTreeState::ParameterLayout TavrelSynthAudioProcessor::createParameterLayout() const
{
    return ParameterLayout::create (WaveformFolder::choiceNames (waveFiles));
}

void TavrelSynthAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    synth.setCurrentPlaybackSampleRate (sampleRate);

    for (int i = 0; i < synth.getNumVoices(); ++i)
        static_cast<SynthVoice*> (synth.getVoice (i))->prepareToPlay (sampleRate, getTotalNumOutputChannels());

    scopeBuffer.prepare (getTotalNumOutputChannels(), samplesPerBlock);
}

void TavrelSynthAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    juce::ScopedNoDenormals noDenormals;

    for (int ch = getTotalNumInputChannels(); ch < getTotalNumOutputChannels(); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());

    synth.renderNextBlock (buffer, midiMessages, 0, buffer.getNumSamples());
    scopeBuffer.publish (buffer);
}

void TavrelSynthAudioProcessor::setCustomWavetable (juce::AudioBuffer<float> wavetable)
{
    if (wavetable.getNumChannels() < 1)
        return;

    // One set for all voices, built here and not on the audio thread.
    synth.setCustomWavetable (WavetableSet::fromSamples (wavetable.getReadPointer (0), wavetable.getNumSamples()));
}

juce::AudioBuffer<float> TavrelSynthAudioProcessor::getWavetable (int oscillatorIndex)
{
    synth.releaseRetiredWavetables();
    return synthVoices.front()->getOscillatorWavetable (oscillatorIndex);
}

juce::AudioProcessorEditor* TavrelSynthAudioProcessor::createEditor()
{
    return editorFactory != nullptr ? editorFactory (*this) : nullptr;
}

void TavrelSynthAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    StateBlock::write (apvts.copyState(), destData);
}

void TavrelSynthAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto loaded = StateBlock::read (data, sizeInBytes, stateType);
    if (! loaded.isValid())
        return;

    completeLoadedState (loaded);
    apvts.replaceState (loaded);
}

void TavrelSynthAudioProcessor::completeLoadedState (juce::ValueTree& loaded) const
{
    // Every stored value becomes a number here, so the framework never parses the text.
    for (auto child : loaded)
    {
        if (! child.hasProperty (valueProperty))
            continue;

        const double value = StateBlock::readNumber (child[valueProperty]);
        if (std::isfinite (value))
            child.setProperty (valueProperty, value, nullptr);
        else if (auto* current = apvts.getRawParameterValue (child[idProperty].toString()))
            child.setProperty (valueProperty, current->load(), nullptr);
        else
            child.removeProperty (valueProperty, nullptr);
    }

    // The framework would reset a parameter that the block leaves out to its default.
    // The current tree may hold children of an earlier block that name no parameter.
    for (const auto& child : apvts.state)
    {
        const auto id = child[idProperty].toString();
        const auto* current = apvts.getRawParameterValue (id);
        if (current != nullptr && ! loaded.getChildWithProperty (idProperty, id).isValid())
            loaded.appendChild (juce::ValueTree (child.getType(), { { idProperty, id }, { valueProperty, current->load() } }), nullptr);
    }
}

bool TavrelSynthAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    return output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo();
}
