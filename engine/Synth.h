#pragma once

#include "engine/MPENoteStore.h"
#include "engine/ModulationMatrix.h"
#include "engine/waves/OscillatorTables.h"
#include "engine/waves/WavetableLibrary.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

class SynthVoice;

// Non-owning handles into the processor's parameter tree, found once by ID.
struct OscillatorParameters
{
    juce::RangedAudioParameter *type, *detune, *semi, *gain, *pan, *unisonVoices, *unisonDetune, *unisonSpread, *bypass;
};

struct FilterParameters
{
    juce::RangedAudioParameter *bypass, *cutoff, *resonance, *drive;
};

struct LFOParameters
{
    juce::RangedAudioParameter *frequency, *depth, *wave, *phase, *polarity;
};

struct EnvelopeParameters
{
    juce::RangedAudioParameter *attack, *decay, *sustain, *release;
};

// The engine's MPE synthesiser: the framework assigns notes to the 16 voices, steals
// and renders them; this class adds what the voices share (parameter handles, the
// modulation matrix, the wave tables) and keeps note handling free of allocation.
class Synth : public juce::MPESynthesiser
{
public:
    static constexpr int numVoices = 16;

    Synth (juce::AudioProcessorValueTreeState& apvts, const WavetableLibrary& wavetables);
    ~Synth() override;

    // The highest voice index with a note assigned, or -1. Any thread; may be a block late.
    int getLastActiveVoiceIndex() const noexcept;

    // These replace the framework's versions so that the note store, which holds the
    // notes instead of the framework's instrument, gets the same settings.
    void setZoneLayout (const juce::MPEZoneLayout& newLayout);
    juce::MPEZoneLayout getZoneLayout() const { return noteStore.getZoneLayout(); }
    void setPressureTrackingMode (TrackingMode mode);
    void setPitchbendTrackingMode (TrackingMode mode);
    void setTimbreTrackingMode (TrackingMode mode);

    void setCurrentPlaybackSampleRate (double newRate) override;
    void turnOffAllVoices (bool allowTailOff) override;
    void handleMidiEvent (const juce::MidiMessage& message) override;

    // A MidiMessage keeps messages up to this size without allocating.
    static constexpr int maxInlineMessageSize = (int) sizeof (void*);

    // Renders one block (audio thread); the oscillators' tables change only between blocks.
    void renderNextBlock (juce::AudioBuffer<float>& output, const juce::MidiBuffer& midi, int startSample, int numSamples);

    //==============================================================================
    // The drawn table. Message thread: every oscillator of every voice plays the set
    // from the next block on, until its wave choice next changes. A null set is ignored.
    void setCustomWavetable (std::shared_ptr<const WavetableSet> newSet);

    // Message thread: frees the replaced sets that the audio thread has finished with.
    void releaseRetiredWavetables();

    // Which table each oscillator plays, decided by the last choice or hand-over.
    const OscillatorTables& getOscillatorTables() const noexcept { return *oscillatorTables; }

    //==============================================================================
    std::vector<std::unique_ptr<OscillatorParameters>> oscillatorParameters;
    std::vector<std::unique_ptr<FilterParameters>> filterParameters;
    std::vector<std::unique_ptr<LFOParameters>> lfoParameters;
    std::vector<std::unique_ptr<EnvelopeParameters>> envelopeParameters;
    ModulationMatrix modulationMatrix;
    std::vector<SynthVoice*> synthVoices;
    juce::AudioProcessorValueTreeState& apvts;
    const WavetableLibrary& wavetables;

protected:
    // The framework's choice, without the list it allocates for each steal.
    juce::MPESynthesiserVoice* findVoiceToSteal (juce::MPENote noteToStealVoiceFor = juce::MPENote()) const override;

private:
    void createParameterRecords();
    void createModulationTargets();
    void collectSynthVoices();

    MPENoteStore noteStore { *this };
    std::unique_ptr<OscillatorTables> oscillatorTables;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Synth)
};
