#pragma once

#include "engine/dsp/Envelope.h"
#include "engine/dsp/LadderLowPass.h"
#include "engine/dsp/LFO.h"
#include "engine/ModulationSource.h"
#include "engine/parameters/ParameterTable.h"
#include "engine/VoiceContext.h"
#include "engine/VoiceModulation.h"
#include "engine/dsp/WavetableOscillator.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

// One voice: four wavetable oscillators, four LFOs, four envelopes (1 shapes the
// amplitude, 2 to 4 modulate), a ladder low-pass and two gain stages. It renders in
// chunks of at most 64 samples and reads every parameter and depth once per chunk.
// The framework's own public members are the synthesiser's, on the audio thread; the
// editor uses only the members below that name a thread it runs on.
class SynthVoice : public juce::MPESynthesiserVoice
{
public:
    static constexpr int maxChunkSize = 64;
    static constexpr int numOscillators = ParameterTable::instancesOf (ParameterTable::Group::oscillator);
    static constexpr int numLFOs = ParameterTable::instancesOf (ParameterTable::Group::lfo);
    static constexpr int numEnvelopes = ParameterTable::instancesOf (ParameterTable::Group::envelope);
    static constexpr double levelScale = 0.075;

    // While the synthesiser is built: apvts serves the construction only; the context
    // (the synthesiser's records, matrix and tables) outlives the voice.
    SynthVoice (juce::AudioProcessorValueTreeState& apvts, const VoiceContext& context);
    ~SynthVoice() override;

    // Message thread, never while a block renders.
    void prepareToPlay (double sampleRate, int numOutputChannels);

    // The parameter's value with this voice's modulation added; a parameter that is no
    // modulation target gives its own value in its units, unsmoothed.
    // denormalise false: any thread, reads only: the normalised value, limited to 0..1.
    // The oscillator panel's view of the modulation; it moves no smoother.
    // denormalise true: audio thread, within the block that renders the voice (asserted),
    // the voice's own path: aims the parameter's smoother at the modulated value and
    // returns the smoothed value in its units.
    float getModulatedValue (const juce::RangedAudioParameter* parameter, bool denormalise);

    // Any thread: the parameter's own value, unmodulated, in its units.
    static float getParameterValue (const juce::RangedAudioParameter* parameter);

    // Message thread: band 0 of the table oscillator oscillatorIndex plays from (from
    // the next block on), one channel of 1024 samples (silence when it has none).
    juce::AudioBuffer<float> getOscillatorWavetable (int oscillatorIndex) const;

    // Any thread: true from a note start until the voice frees itself.
    bool isSounding() const noexcept { return sounding.load(); }

private:
    //==============================================================================
    // Audio thread only. The framework's synthesiser calls these through its own voice
    // type; private here so that no holder of a SynthVoice (the editor) can. Those that
    // move the smoothers assert that a block renders on this thread; a stop without
    // tail-off also comes from prepareToPlay.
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

    // A switch (OSCkBYPASS, FILTER1BYPASS, LFOkPOLARITY) as the parameter itself reads it.
    static bool isSwitchedOn (const juce::RangedAudioParameter* parameter);

    //==============================================================================
    void computeModulationSources();
    void updateEnvelopes (int numSamples);
    void updateLFOs (int numSamples);
    void updateOscillators (double pitch);
    void updateOscillatorTable (int index);
    void updateFilter();
    void startFromSilence();
    void settleSmoothers() noexcept;
    void freeVoice();
    void releaseTables() noexcept;
    // The voice's path of getModulatedValue, with the target's index found once:
    // the smoothed value in the parameter's units.
    float modulated (const juce::RangedAudioParameter* parameter, int targetIndex) noexcept
    {
        return modulation.smoothedValue (parameter, targetIndex);
    }
    void findParameterHandles (juce::AudioProcessorValueTreeState& apvts);
    void processChunk (int numSamples);
    void addChunkTo (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples) const;
    double notePitch() const noexcept;

    // The matrix index of every parameter a chunk reads (-1 for the switches and
    // choices, which are no targets), found once.
    struct EnvelopeTargets
    {
        int attack, decay, sustain, release;
        TAVREL_FIELDS_OF (Envelope, )
    };
    struct LFOTargets
    {
        int frequency, depth, wave, phase, polarity;
        TAVREL_FIELDS_OF (LFO, )
    };
    struct OscillatorTargets
    {
        int type, detune, semi, gain, pan, unisonVoices, unisonDetune, unisonSpread, bypass;
        TAVREL_FIELDS_OF (Oscillator, )
    };
    struct FilterTargets
    {
        int bypass, cutoff, resonance, drive;
        TAVREL_FIELDS_OF (Filter, )
    };

    // A switch or a choice read as its parameter object holds it (on or off, a whole
    // index), which gives what getParameterValue gives without two range conversions.
    class DiscreteParameter
    {
    public:
        DiscreteParameter() = default;
        explicit DiscreteParameter (const juce::RangedAudioParameter* parameter);
        int getIndex() const noexcept;
        bool isOn() const noexcept;

    private:
        const juce::RangedAudioParameter* parameter = nullptr;
        const juce::AudioParameterBool* asSwitch = nullptr;
        const juce::AudioParameterChoice* asChoice = nullptr;
    };
    std::array<DiscreteParameter, numOscillators> oscillatorSwitches;
    std::array<DiscreteParameter, numLFOs> lfoWaves, lfoPolarities;
    DiscreteParameter filterSwitch;

    std::array<EnvelopeTargets, numEnvelopes> envelopeTargets {};
    std::array<LFOTargets, numLFOs> lfoTargets {};
    std::array<OscillatorTargets, numOscillators> oscillatorTargets {};
    FilterTargets filterTargets {};
    const VoiceContext& context;
    VoiceModulation modulation;
    bool isPlaying = false;

    juce::SmoothedValue<double> levelSmoother;
    juce::SmoothedValue<double> pitchSmoother;
    juce::SmoothedValue<double> outputGainSmoother; // fixed at 1.0; kept as the second gain stage's named target

    std::array<LFO, numLFOs> lfos;
    std::array<Envelope, numEnvelopes> envelopes;
    std::array<WavetableOscillator, numOscillators> oscillators;
    std::array<const WavetableSet*, numOscillators> tablesInUse {};

    juce::AudioBuffer<float> voiceBuffer;
    juce::dsp::Gain<float> gain;
    juce::dsp::Gain<float> outputGain;
    LadderLowPass filter;
    bool filterEnabled = false;
    bool isPrepared = false;
    std::atomic<bool> sounding { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SynthVoice)
};
