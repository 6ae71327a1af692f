#pragma once

#include "engine/OutputSnapshot.h"
#include "engine/Synth.h"
#include "engine/SynthVoice.h"
#include "engine/waves/WaveformFolder.h"
#include "engine/waves/WavetableLibrary.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

// The plug-in's processor and the editor's one door into the engine. The members the
// editor uses say which thread may call them. What processBlock calls runs on the audio
// thread; the editor meets it only through atomics (parameters, route depths), the
// output snapshot, the table hand-over and the voices' read-only queries.
class TavrelSynthAudioProcessor : public juce::AudioProcessor
{
public:
    // On the thread that builds it (a host's message thread), while no audio device runs it.
    TavrelSynthAudioProcessor();
    ~TavrelSynthAudioProcessor() override;

    const juce::String getName() const override { return "TavrelSynth"; }

    // Message thread, never while a block renders (the player holds its lock).
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}

    // Audio thread.
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool supportsMPE() const override { return true; }
    bool isMidiEffect() const override { return false; }

    // Message thread. The plug-in gives the processor the editor to show; a processor
    // without one (the renderer's, an engine test's) has no editor.
    using EditorFactory = std::function<juce::AudioProcessorEditor*(TavrelSynthAudioProcessor&)>;
    void setEditorFactory (EditorFactory factory);
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    // Message thread.
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Any thread: the waves of the one folder scan this processor made; OSCkTYPE
    // choice i is wave i. Fixed at construction.
    const std::vector<WaveformFile>& getWaveFiles() const noexcept { return waveFiles; }

    // Any thread: the editor's way to the matrix, the voices and their queries, each of
    // which says the thread it serves.
    Synth& getSynth() noexcept { return synth; }

    // Message thread: every oscillator of every voice plays the drawn wave (channel 0,
    // zero-padded or cut to 1024 samples) from the next block on. A wave holding a
    // non-finite sample, or no channel at all, is ignored.
    void setCustomWavetable (juce::AudioBuffer<float> customWavetable);

    // Message thread: band 0 of the table oscillator 0..3 plays from, the same in every
    // voice. Changes nothing in the engine.
    juce::AudioBuffer<float> getWavetable (int oscillatorIndex);

    // Message thread: frees the drawn tables that the audio thread has finished with.
    // A hand-over does it too; the oscillator panel's timer calls it on every tick.
    void releaseRetiredWavetables();

private:
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout() const;

    // Members in the order they are built: the layout's wave choices come from the
    // scan, and the synthesiser's tables from the library.
    const std::vector<WaveformFile> waveFiles;

public:
    // The parameters: the tree and its attachments belong to the message thread; the
    // parameters' values are atomics that the voices read on the audio thread.
    juce::AudioProcessorValueTreeState apvts;
    // processBlock publishes on the audio thread; the editor's timer copies (copyLatest).
    OutputSnapshot scopeBuffer;

private:
    // One table set per wave, shared read-only by every voice; built before the synth.
    const WavetableLibrary wavetables;
    Synth synth;

public:
    // Any thread: the 16 voices, filled by the constructor and never changed.
    std::vector<SynthVoice*> synthVoices;

private:
    // Stored values are limited and snapped to their parameter; non-finite values keep
    // the current value, and so does a parameter the block leaves out, so a damaged or
    // partial state cannot poison or reset one.
    void completeLoadedState (juce::ValueTree& loaded) const;

    EditorFactory editorFactory;

    // False until prepareToPlay gives a rate the voices can run at.
    bool canRender = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavrelSynthAudioProcessor)
};
