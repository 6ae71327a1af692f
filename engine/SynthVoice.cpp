#include "engine/SynthVoice.h"

#include "engine/ParameterIds.h"
#include "engine/Synth.h"

#include <cmath>

namespace
{
constexpr float smoothingSeconds = 0.01f;
constexpr double pitchGlideSeconds = 0.005;
constexpr float twoPi = 6.2831855f;
} // namespace

SynthVoice::SynthVoice (juce::AudioProcessorValueTreeState& apvts, Synth& owner)
    : synth (owner)
{
    for (auto& source : modulationSources)
        source.store (0.0f);

    parameterSmoothers.resize ((size_t) synth.modulationMatrix.size());

    for (auto& envelope : envelopes)
        envelope.reset();

    for (int k = 0; k < numOscillators; ++k)
    {
        tablesInUse[(size_t) k].store (nullptr);
        playingTable[(size_t) k].store (playsNothingYet);
    }

    voiceBuffer.setSize (2, maxChunkSize);
    voiceBuffer.clear();
    filter.setMode (juce::dsp::LadderFilterMode::LPF24);

    // The last wave choice, "Custom", plays the drawn table.
    customTableIndex = (int) apvts.getParameterRange (ParameterIds::OSC1TYPE).end;
    for (auto& oscillator : oscillators)
        for (auto* unison : oscillator.unisonVoices)
            unison->customTableIndex = customTableIndex;
}

SynthVoice::~SynthVoice() = default;

void SynthVoice::prepareToPlay (double sampleRate, int numOutputChannels)
{
    // Each smoother starts at its parameter's current modulated value, so that the
    // first note does not glide up from the bottom of every range.
    const auto& targets = synth.modulationMatrix.getTargets();
    for (size_t i = 0; i < parameterSmoothers.size(); ++i)
    {
        parameterSmoothers[i].reset (sampleRate, smoothingSeconds);
        parameterSmoothers[i].setCurrentAndTargetValue (modulatedNormalised (targets[i], (int) i));
    }

    for (auto& envelope : envelopes)
        envelope.setSampleRate (sampleRate);

    const juce::dsp::ProcessSpec gainSpec { sampleRate, (juce::uint32) maxChunkSize, (juce::uint32) juce::jmax (1, numOutputChannels) };
    gain.prepare (gainSpec);
    outputGain.prepare (gainSpec);

    for (auto& lfo : lfos)
        lfo.sampleRate = sampleRate;
    for (auto& oscillator : oscillators)
        oscillator.setSampleRate ((float) sampleRate);

    // The filter runs on the two channels of the voice buffer whatever the output has.
    filter.prepare ({ sampleRate, (juce::uint32) maxChunkSize, 2 });

    pitchSmoother.reset (sampleRate, pitchGlideSeconds);
    outputGainSmoother.setCurrentAndTargetValue (1.0);

    gain.setRampDurationSeconds (smoothingSeconds);
    outputGain.setRampDurationSeconds (smoothingSeconds);

    isPrepared = true;
}

//==============================================================================
double SynthVoice::notePitch() const noexcept
{
    return (double) currentlyPlayingNote.initialNote + currentlyPlayingNote.totalPitchbendInSemitones;
}

void SynthVoice::noteStarted()
{
    sounding.store (true);
    levelSmoother.setTargetValue (currentlyPlayingNote.noteOnVelocity.asUnsignedFloat());

    // The first note a voice ever plays starts at its own pitch; later ones glide.
    if (hasPlayedANote)
        pitchSmoother.setTargetValue (notePitch());
    else
        pitchSmoother.setCurrentAndTargetValue (notePitch());
    hasPlayedANote = true;

    if (isPlaying)
    {
        for (auto& envelope : envelopes)
            envelope.noteOn();
        return;
    }

    startFromSilence();
}

void SynthVoice::startFromSilence()
{
    isPlaying = true;

    for (auto& lfo : lfos)
        lfo.phase = 0.0;
    for (auto& envelope : envelopes)
        envelope.reset();

    updateParameters (0);

    for (auto& lfo : lfos)
        lfo.phase = 0.0;
    for (auto& envelope : envelopes)
        envelope.noteOn();

    filter.reset();

    // From silence the gain stages take the note's level at once; the envelope
    // shapes the onset (they only ramp between levels while a note sounds).
    gain.reset();
    outputGain.reset();
}

void SynthVoice::noteStopped (bool allowTailOff)
{
    if (allowTailOff)
    {
        for (auto& envelope : envelopes)
            if (envelope.isActive())
                envelope.noteOff();
        return;
    }

    for (auto& envelope : envelopes)
        envelope.reset();
    filter.reset();
    freeVoice();
}

void SynthVoice::notePressureChanged()
{
    levelSmoother.setTargetValue (currentlyPlayingNote.pressure.asUnsignedFloat());
}

void SynthVoice::notePitchbendChanged()
{
    pitchSmoother.setTargetValue (notePitch());
}

void SynthVoice::noteTimbreChanged() {}

void SynthVoice::noteKeyStateChanged() {}

void SynthVoice::freeVoice()
{
    clearCurrentNote();
    isPlaying = false;
    sounding.store (false);
    releaseTables();
}

void SynthVoice::releaseTables() noexcept
{
    // A free voice holds no table, so a replaced drawn table can be freed.
    for (int k = 0; k < numOscillators; ++k)
    {
        oscillators[(size_t) k].setTableSet (nullptr);
        tablesInUse[(size_t) k].store (nullptr);
    }
}

//==============================================================================
void SynthVoice::renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples)
{
    if (! isPrepared || numSamples <= 0)
        return;

    while (numSamples > 0 && isPlaying)
    {
        const int n = juce::jmin (numSamples, maxChunkSize);

        voiceBuffer.clear();
        updateParameters (n);

        for (auto& oscillator : oscillators)
            oscillator.render (voiceBuffer, n);

        processChunk (n);
        addChunkTo (outputBuffer, startSample, n);

        for (auto& smoother : parameterSmoothers)
            smoother.skip (n);

        // Once every envelope is idle the rest of the call would add silence only.
        bool anyActive = false;
        for (const auto& envelope : envelopes)
            anyActive = anyActive || envelope.isActive();
        if (! anyActive)
            freeVoice();

        startSample += n;
        numSamples -= n;
    }
}

void SynthVoice::processChunk (int numSamples)
{
    juce::dsp::AudioBlock<float> block (voiceBuffer);
    auto chunk = block.getSubBlock (0, (size_t) numSamples);
    const juce::dsp::ProcessContextReplacing<float> context (chunk);

    gain.process (context);
    if (filterEnabled)
        filter.process (context);
    outputGain.process (context);

    auto* left = voiceBuffer.getWritePointer (0);
    auto* right = voiceBuffer.getWritePointer (1);
    for (int i = 0; i < numSamples; ++i)
    {
        const float e = envelopes[0].getNextSample();
        left[i] *= e;
        right[i] *= e;
    }
}

void SynthVoice::addChunkTo (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples) const
{
    if (outputBuffer.getNumChannels() == 1)
    {
        outputBuffer.addFrom (0, startSample, voiceBuffer, 0, 0, numSamples, 0.5f);
        outputBuffer.addFrom (0, startSample, voiceBuffer, 1, 0, numSamples, 0.5f);
        return;
    }

    for (int ch = 0; ch < juce::jmin (2, outputBuffer.getNumChannels()); ++ch)
        outputBuffer.addFrom (ch, startSample, voiceBuffer, ch, 0, numSamples);
}

//==============================================================================
void SynthVoice::updateParameters (int numSamples)
{
    computeModulationSources();
    updateEnvelopes (numSamples);
    updateLFOs (numSamples);

    const double pitch = pitchSmoother.getNextValue();
    pitchSmoother.skip (numSamples);
    updateOscillators (pitch);

    gain.setGainLinear ((float) (levelScale * levelSmoother.getNextValue()));
    updateFilter();
    outputGain.setGainLinear ((float) outputGainSmoother.getNextValue());
}

void SynthVoice::computeModulationSources()
{
    const auto& note = currentlyPlayingNote;
    float values[numModulationSources];

    for (int k = 0; k < numLFOs; ++k)
        values[toIndex (ModulationSource::lfo1) + k] = lfos[(size_t) k].getCurrentValue();

    values[toIndex (ModulationSource::mpeTimbre)] = note.timbre.asUnsignedFloat();
    values[toIndex (ModulationSource::mpePressure)] = note.pressure.asUnsignedFloat();
    values[toIndex (ModulationSource::mpePitchbend)] = note.pitchbend.asUnsignedFloat();
    values[toIndex (ModulationSource::mpeStrike)] = note.noteOnVelocity.asUnsignedFloat();
    values[toIndex (ModulationSource::mpeLift)] = note.noteOffVelocity.asUnsignedFloat();

    for (int k = 0; k < 3; ++k)
        values[toIndex (ModulationSource::modEnvelope1) + k] = envelopes[(size_t) k + 1].getNextSample();

    // Published whole, so the editor's query reads each value untorn.
    for (int i = 0; i < numModulationSources; ++i)
        modulationSources[(size_t) i].store (values[i], std::memory_order_relaxed);
}

void SynthVoice::updateEnvelopes (int numSamples)
{
    for (int e = 1; e < numEnvelopes; ++e)
        for (int i = 0; i < numSamples; ++i)
            envelopes[(size_t) e].getNextSample();

    for (int e = 0; e < numEnvelopes; ++e)
    {
        const auto& record = *synth.envelopeParameters[(size_t) e];
        const float attack = getModulatedValue (record.attack, true);
        const float decay = getModulatedValue (record.decay, true);
        const float sustain = getModulatedValue (record.sustain, true);
        const float release = getModulatedValue (record.release, true);
        envelopes[(size_t) e].setParameters ({ attack, decay, sustain, release });
    }
}

void SynthVoice::updateLFOs (int numSamples)
{
    for (int k = 0; k < numLFOs; ++k)
    {
        auto& lfo = lfos[(size_t) k];
        lfo.advance (numSamples);

        const auto& record = *synth.lfoParameters[(size_t) k];
        LFO::Parameters p;
        p.waveform = (int) getParameterValue (record.wave);
        p.frequency = getModulatedValue (record.frequency, true);
        p.phaseOffset = getModulatedValue (record.phase, true) / twoPi;
        p.offset = 0.0f;
        p.depth = getModulatedValue (record.depth, true);
        p.pulseWidth = 0.5f;
        p.bipolar = isSwitchedOn (record.polarity);
        lfo.parameters = p;
    }
}

void SynthVoice::updateOscillators (double pitch)
{
    for (int k = 0; k < numOscillators; ++k)
    {
        const auto& record = *synth.oscillatorParameters[(size_t) k];
        auto& oscillator = oscillators[(size_t) k];

        const float detune = getModulatedValue (record.detune, true) / 100.0f;
        const float semi = getModulatedValue (record.semi, true);
        updateOscillatorTable (k);

        oscillator.pitch = (float) ((double) detune + pitch + (double) semi);
        oscillator.isEnabled = isSwitchedOn (record.bypass);
        oscillator.pan = getModulatedValue (record.pan, true);
        oscillator.gain = juce::Decibels::decibelsToGain (getModulatedValue (record.gain, true));
        oscillator.numUnisonVoices = juce::jlimit (1, WavetableOscillator::unisonBankSize / 2, (int) getModulatedValue (record.unisonVoices, true));
        oscillator.unisonSpread = getModulatedValue (record.unisonSpread, true);
        oscillator.unisonDetune = getModulatedValue (record.unisonDetune, true);
    }
}

void SynthVoice::updateOscillatorTable (int index)
{
    auto& choice = tableChoices[(size_t) index];
    const int wave = (int) getParameterValue (synth.oscillatorParameters[(size_t) index]->type);

    if (wave != choice.choice)
    {
        choice.choice = wave;
        choice.followsDrawnTable = false;
    }

    // A hand-over reaches every oscillator, whatever wave it has chosen.
    const auto generation = synth.getCustomWavetableGeneration();
    if (generation != choice.drawnTableGeneration)
    {
        choice.drawnTableGeneration = generation;
        choice.followsDrawnTable = true;
    }

    const bool drawn = choice.followsDrawnTable || wave == customTableIndex;
    const WavetableSet* set = drawn ? synth.getPublishedCustomWavetable() : synth.wavetables.getSet (wave);
    playingTable[(size_t) index].store (drawn ? playsDrawnTable : wave, std::memory_order_relaxed);

    if (set != tablesInUse[(size_t) index].load (std::memory_order_relaxed))
    {
        tablesInUse[(size_t) index].store (set);
        oscillators[(size_t) index].setTableSet (set);
    }
}

void SynthVoice::updateFilter()
{
    const auto& record = *synth.filterParameters.front();
    filterEnabled = isSwitchedOn (record.bypass);
    filter.setEnabled (filterEnabled);
    filter.setCutoffFrequencyHz (getModulatedValue (record.cutoff, true));
    filter.setResonance (getModulatedValue (record.resonance, true));
    filter.setDrive (getModulatedValue (record.drive, true));
}

//==============================================================================
float SynthVoice::modulatedNormalised (const juce::RangedAudioParameter* parameter, int targetIndex) const noexcept
{
    const float base = parameter->getValue();
    const auto* depths = synth.modulationMatrix.getDepths (targetIndex);
    if (depths == nullptr)
        return base;

    float v = base;
    for (int i = 0; i < numModulationSources; ++i)
        v += (*depths)[(size_t) i].load (std::memory_order_relaxed) * modulationSources[(size_t) i].load (std::memory_order_relaxed);

    return std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, v) : juce::jlimit (0.0f, 1.0f, base);
}

float SynthVoice::getModulatedValue (juce::RangedAudioParameter* parameter, bool denormalise)
{
    const int index = synth.modulationMatrix.indexOf (parameter);
    if (index < 0)
        return parameter->convertFrom0to1 (parameter->getValue());

    const float m = modulatedNormalised (parameter, index);
    if (! denormalise)
        return m;

    auto& smoother = parameterSmoothers[(size_t) index];
    smoother.setTargetValue (m);
    return parameter->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, smoother.getCurrentValue()));
}

float SynthVoice::getParameterValue (const juce::RangedAudioParameter* parameter)
{
    return parameter->convertFrom0to1 (parameter->getValue());
}

bool SynthVoice::isSwitchedOn (const juce::RangedAudioParameter* parameter)
{
    // As the switch itself reads its value: a host may set any normalised value, and
    // 0.3 must be off here too, not merely "not 0".
    return getParameterValue (parameter) >= 0.5f;
}

//==============================================================================
juce::AudioBuffer<float> SynthVoice::getOscillatorWavetable (int oscillatorIndex) const
{
    juce::AudioBuffer<float> table (1, WavetableSet::tableSize);
    table.clear();
    if (! juce::isPositiveAndBelow (oscillatorIndex, numOscillators))
        return table;

    int playing = playingTable[(size_t) oscillatorIndex].load();
    if (playing == playsNothingYet)
    {
        const int wave = (int) getParameterValue (synth.oscillatorParameters[(size_t) oscillatorIndex]->type);
        playing = wave == customTableIndex ? playsDrawnTable : wave;
    }

    // Both kinds of set stay alive on the message thread while it reads them.
    const auto* set = playing == playsDrawnTable ? synth.getCustomWavetableOnMessageThread() : synth.wavetables.getSet (playing);
    if (set != nullptr)
        table.copyFrom (0, 0, set->getBand (0), WavetableSet::tableSize);

    return table;
}

bool SynthVoice::holdsWavetable (const WavetableSet* set) const noexcept
{
    for (const auto& inUse : tablesInUse)
        if (inUse.load() == set)
            return true;

    return false;
}
