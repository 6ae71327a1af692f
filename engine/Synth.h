#pragma once

#include "engine/MPENoteStore.h"
#include "engine/ModulationMatrix.h"
#include "engine/RenderingThread.h"
#include "engine/VoiceContext.h"
#include "engine/parameters/ParameterRecords.h"
#include "engine/waves/OscillatorTables.h"
#include "engine/waves/WavetableLibrary.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

class SynthVoice;

// The engine's MPE synthesiser: the framework assigns notes to the 16 voices, steals
// and renders them; this class adds what the voices share (parameter handles, the
// modulation matrix, the wave tables) and keeps note handling free of allocation.
//
// The framework's synthesiser is a private base: several of its public members are not
// virtual, so called through a base reference they would skip the note store and the
// MIDI byte reader, and others (legacy mode, the sub-block size) are not offered. Only
// the members below can be called from outside; the editor uses those that name a
// thread it runs on.
class Synth : private juce::MPESynthesiser
{
public:
    using TrackingMode = juce::MPEInstrument::TrackingMode;

    static constexpr int numVoices = 16;

    // While the processor is built and torn down, on the thread that does it.
    Synth (juce::AudioProcessorValueTreeState& apvts, const WavetableLibrary& wavetables);
    ~Synth() override;

    // Any thread: the highest voice index with a note assigned, or -1; may be a block late.
    int getLastActiveVoiceIndex() const noexcept;

    // Any thread: true while a block renders (see RenderingThread).
    bool isRenderingABlock() const noexcept { return rendering.isRenderingABlock(); }

    //==============================================================================
    // Never while a block renders: the processor's construction (on the thread that
    // builds it) and prepareToPlay. These replace the framework's versions so that the
    // note store, which holds the notes instead of the framework's instrument, gets the
    // same settings.
    void setZoneLayout (const juce::MPEZoneLayout& newLayout);
    juce::MPEZoneLayout getZoneLayout() const { return noteStore.getZoneLayout(); }
    void setPressureTrackingMode (TrackingMode mode);
    void setPitchbendTrackingMode (TrackingMode mode);
    void setTimbreTrackingMode (TrackingMode mode);

    // Message thread, never while a block renders (the processor's prepareToPlay).
    void setCurrentPlaybackSampleRate (double newRate) override;
    void turnOffAllVoices (bool allowTailOff) override;

    // The framework's, as they are: the processor's set-up and the voice list.
    using juce::MPESynthesiser::getNumVoices;
    using juce::MPESynthesiser::getVoice;
    using juce::MPESynthesiser::setVoiceStealingEnabled;

    //==============================================================================
    // Audio thread: renders one block; the oscillators' tables change only between blocks.
    // The thread that calls it is the audio thread until it returns.
    void renderNextBlock (juce::AudioBuffer<float>& output, const juce::MidiBuffer& midi, int startSample, int numSamples);

    // A MidiMessage keeps messages up to this size without allocating.
    static constexpr int maxInlineMessageSize = (int) sizeof (void*);

    //==============================================================================
    // The drawn table. Message thread: every oscillator of every voice plays the set
    // from the next block on, until its wave choice next changes. A null set is ignored.
    void setCustomWavetable (std::shared_ptr<const WavetableSet> newSet);

    // Message thread: frees the replaced sets that the audio thread has finished with.
    void releaseRetiredWavetables();

    // Any thread: what every voice reads (the parameter records, the matrix, which table
    // each oscillator plays), fixed once the constructor returns.
    const VoiceContext& getVoiceContext() const noexcept { return voiceContext; }

private:
    // The records, in instance order; the voices read them through the context.
    std::vector<std::unique_ptr<OscillatorParameters>> oscillatorParameters;
    std::vector<std::unique_ptr<FilterParameters>> filterParameters;
    std::vector<std::unique_ptr<LFOParameters>> lfoParameters;
    std::vector<std::unique_ptr<EnvelopeParameters>> envelopeParameters;

public:
    // Fixed once the constructor returns, so any thread may read them; only the
    // matrix's depths and routes change, on the threads ModulationMatrix names.
    ModulationMatrix modulationMatrix;
    std::vector<SynthVoice*> synthVoices;

private:
    juce::AudioProcessorValueTreeState& apvts; // used while constructing only; kept as the synthesiser's named tree

    // Audio thread: the framework's choice, without the list it allocates for each steal.
    juce::MPESynthesiserVoice* findVoiceToSteal (juce::MPENote noteToStealVoiceFor = juce::MPENote()) const override;

    // Audio thread: as the framework's, but the notes go to the note store.
    void handleMidiEvent (const juce::MidiMessage& message) override;

    void createModulationTargets();
    void collectSynthVoices();
    void expectNoBlockRendering() const noexcept;

    RenderingThread rendering;
    OscillatorTables oscillatorTables;
    const VoiceContext voiceContext;
    MPENoteStore noteStore { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Synth)
};
