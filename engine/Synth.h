#pragma once

#include "engine/MPENoteStore.h"
#include "engine/ModulationMatrix.h"
#include "engine/WavetableLibrary.h"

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

    // Renders one block (audio thread) and counts it for the table hand-over.
    void renderNextBlock (juce::AudioBuffer<float>& output, const juce::MidiBuffer& midi, int startSample, int numSamples);

    //==============================================================================
    // The drawn table. Message thread: publishes a complete set that every oscillator
    // of every voice plays from its next chunk on, and frees replaced sets once no
    // voice can still read them. A null set is ignored.
    void setCustomWavetable (std::shared_ptr<const WavetableSet> newSet);
    const WavetableSet* getCustomWavetableOnMessageThread() const noexcept { return customSet.get(); }

    // Audio thread: the published set and the count of hand-overs so far.
    const WavetableSet* getPublishedCustomWavetable() const noexcept { return publishedCustomSet.load(); }
    juce::uint32 getCustomWavetableGeneration() const noexcept { return customGeneration.load(); }

    // Message thread: frees the replaced sets that no voice holds any more.
    void releaseRetiredWavetables();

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
    bool isHeldByAnyVoice (const WavetableSet* set) const noexcept;

    MPENoteStore noteStore { *this };

    struct RetiredSet
    {
        std::shared_ptr<const WavetableSet> set;
        juce::uint64 blocksWhenReplaced;
    };

    std::shared_ptr<const WavetableSet> customSet;
    std::vector<RetiredSet> retiredSets;
    std::atomic<const WavetableSet*> publishedCustomSet { nullptr };
    std::atomic<juce::uint32> customGeneration { 0 };
    std::atomic<juce::uint64> blocksRendered { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Synth)
};
