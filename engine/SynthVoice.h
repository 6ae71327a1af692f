#pragma once

#include "engine/Envelope.h"
#include "engine/LFO.h"
#include "engine/ModulationSource.h"
#include "engine/WavetableOscillator.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <vector>

class Synth;

// One voice: four wavetable oscillators, four LFOs, four envelopes (1 shapes the
// amplitude, 2 to 4 modulate), a ladder low-pass and two gain stages. It renders in
// chunks of at most 64 samples and reads every parameter and depth once per chunk.
class SynthVoice : public juce::MPESynthesiserVoice
{
public:
    static constexpr int maxChunkSize = 64;
    static constexpr int numOscillators = 4, numLFOs = 4, numEnvelopes = 4;
    static constexpr double levelScale = 0.075;

    SynthVoice (juce::AudioProcessorValueTreeState& apvts, Synth& synth);
    ~SynthVoice() override;

    // Message thread, never while a block renders.
    void prepareToPlay (double sampleRate, int numOutputChannels);

    void noteStarted() override;
    void noteStopped (bool allowTailOff) override;
    void notePressureChanged() override;
    void notePitchbendChanged() override;
    void noteTimbreChanged() override;
    void noteKeyStateChanged() override;

    void renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples) override;
    using juce::MPESynthesiserVoice::renderNextBlock;

    // The per-chunk update; 0 samples when a note starts from silence.
    void updateParameters (int numSamples);

    // denormalise true (audio thread): aims the parameter's smoother at the modulated
    // value and returns the smoothed value in the parameter's units. false (any
    // thread): returns the modulated normalised value and changes nothing.
    float getModulatedValue (juce::RangedAudioParameter* parameter, bool denormalise);

    // The parameter's own value, unmodulated, in its units.
    static float getParameterValue (const juce::RangedAudioParameter* parameter);

    // A switch (OSCkBYPASS, FILTER1BYPASS, LFOkPOLARITY) as the parameter itself reads it.
    static bool isSwitchedOn (const juce::RangedAudioParameter* parameter);

    // Message thread: band 0 of the table oscillator oscillatorIndex plays from, one
    // channel of 1024 samples (silence when it has none).
    juce::AudioBuffer<float> getOscillatorWavetable (int oscillatorIndex) const;

    // Any thread: true from a note start until the voice frees itself.
    bool isSounding() const noexcept { return sounding.load(); }

    // Any thread: whether an oscillator of this voice may read the set.
    bool holdsWavetable (const WavetableSet* set) const noexcept;

private:
    // Which table an oscillator plays: its wave choice, or the drawn table once one is
    // handed over, until the choice next changes.
    struct TableChoice
    {
        int choice = -1;
        bool followsDrawnTable = false;
        juce::uint32 drawnTableGeneration = 0;
    };

    void computeModulationSources();
    void updateEnvelopes (int numSamples);
    void updateLFOs (int numSamples);
    void updateOscillators (double pitch);
    void updateOscillatorTable (int index);
    void updateFilter();
    void startFromSilence();
    void freeVoice();
    void releaseTables() noexcept;
    float modulatedNormalised (const juce::RangedAudioParameter* parameter, int targetIndex) const noexcept;
    void processChunk (int numSamples);
    void addChunkTo (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples) const;
    double notePitch() const noexcept;

    std::array<std::atomic<float>, numModulationSources> modulationSources;
    std::vector<juce::SmoothedValue<float>> parameterSmoothers; // by modulation target index
    Synth& synth;
    bool isPlaying = false;
    bool hasPlayedANote = false;

    juce::SmoothedValue<double> levelSmoother;
    juce::SmoothedValue<double> pitchSmoother;
    juce::SmoothedValue<double> outputGainSmoother;

    std::array<LFO, numLFOs> lfos;
    std::array<Envelope, numEnvelopes> envelopes;
    std::array<WavetableOscillator, numOscillators> oscillators;
    std::array<TableChoice, numOscillators> tableChoices;
    std::array<std::atomic<const WavetableSet*>, numOscillators> tablesInUse;
    // For the editor's table query: the wave index played, or one of these.
    static constexpr int playsDrawnTable = -1, playsNothingYet = -2;
    std::array<std::atomic<int>, numOscillators> playingTable;
    int customTableIndex = 0;

    juce::AudioBuffer<float> voiceBuffer;
    juce::dsp::Gain<float> gain;
    juce::dsp::Gain<float> outputGain;
    juce::dsp::LadderFilter<float> filter;
    bool filterEnabled = false;
    bool isPrepared = false;
    std::atomic<bool> sounding { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SynthVoice)
};
