/*
 * Renders one MPE voice in chunks of at most maxChunkSize samples. Each chunk gathers the
 * modulation sources (LFOs, note expression, envelopes 2 to 4), updates the envelopes, LFOs,
 * oscillators, gain and filter from smoothed modulated values, and renders the oscillators into a
 * two-channel voice buffer. That buffer then passes through gain, the optional ladder filter,
 * output gain and the amplitude envelope, and is added to the output. The constructor finds every
 * parameter's matrix index once, so per-chunk reads are index lookups. prepareToPlay must run
 * before rendering, and a voice frees itself and drops its table pointers once every envelope is
 * idle.
 */
#include "engine/SynthVoice.h"

#include "engine/parameters/ParameterIds.h"

#include <cmath>

namespace
{
constexpr double gainRampSeconds = 0.01; // in double: as a float it loses a step (440, not 441)
// The pitch smoother's glide time; at 48000 Hz it gives 240 steps.
constexpr double pitchGlideSeconds = 0.005;

// The matrix index of the parameter of every member of one instance.
template <typename Targets>
Targets findTargets (const ModulationMatrix& matrix, juce::AudioProcessorValueTreeState& apvts, int instance)
{
    // makeRecord calls the lambda once per member; each member gets the matrix index of the
    // parameter with that member's id for this 1-based instance.
    return ParameterTable::makeRecord<Targets> (
        [&] (ParameterTable::Member m) { return matrix.indexOf (apvts.getParameter (ParameterTable::idOf (m, instance))); });
}
} // namespace

SynthVoice::SynthVoice (juce::AudioProcessorValueTreeState& apvts, const VoiceContext& voiceContext)
    : context (voiceContext)
    , modulation (voiceContext.modulationMatrix)
{
    // Runs after the initialiser list has bound context, which it reads the records through.
    findParameterHandles (apvts);

    for (auto& envelope : envelopes)
        envelope.reset();

    // Always two channels and maxChunkSize long; a chunk uses only its first n samples.
    voiceBuffer.setSize (2, maxChunkSize);
    voiceBuffer.clear();

    // The last wave choice, "Custom", plays the drawn table.
    const int customTableIndex = (int) apvts.getParameterRange (ParameterIds::OSC1TYPE).end;
    // Every oscillator's unison voices share the index read from oscillator 1's type range.
    for (auto& oscillator : oscillators)
        for (auto* unison : oscillator.unisonVoices)
            unison->customTableIndex = customTableIndex;
}

SynthVoice::~SynthVoice() = default;

void SynthVoice::findParameterHandles (juce::AudioProcessorValueTreeState& apvts)
{
    const auto& matrix = context.modulationMatrix;
    for (int e = 0; e < numEnvelopes; ++e)
        envelopeTargets[(size_t) e] = findTargets<EnvelopeTargets> (matrix, apvts, e + 1);
    for (int k = 0; k < numLFOs; ++k)
    {
        const auto& r = *context.lfoParameters[(size_t) k];
        lfoTargets[(size_t) k] = findTargets<LFOTargets> (matrix, apvts, k + 1);
        // Wave and polarity are held as DiscreteParameter so each chunk reads the choice index or
        // switch state directly.
        lfoWaves[(size_t) k] = DiscreteParameter (r.wave);
        lfoPolarities[(size_t) k] = DiscreteParameter (r.polarity);
    }
    for (int k = 0; k < numOscillators; ++k)
    {
        oscillatorTargets[(size_t) k] = findTargets<OscillatorTargets> (matrix, apvts, k + 1);
        oscillatorSwitches[(size_t) k] = DiscreteParameter (context.oscillatorParameters[(size_t) k]->bypass);
    }
    filterTargets = findTargets<FilterTargets> (matrix, apvts, 1);
    // Only the first filter record is ever read.
    filterSwitch = DiscreteParameter (context.filterParameters.front()->bypass);
}

// At most one cast succeeds; a parameter that is neither a bool nor a choice falls back to range
// conversion in both readers.
SynthVoice::DiscreteParameter::DiscreteParameter (const juce::RangedAudioParameter* p)
    : parameter (p)
    , asSwitch (dynamic_cast<const juce::AudioParameterBool*> (p))
    , asChoice (dynamic_cast<const juce::AudioParameterChoice*> (p))
{
}

int SynthVoice::DiscreteParameter::getIndex() const noexcept
{
    if (asChoice != nullptr)
        return asChoice->getIndex();
    if (asSwitch != nullptr)
        return asSwitch->get() ? 1 : 0;
    // The fallback truncates toward zero, so a value of 2.7 gives 2.
    return (int) getParameterValue (parameter);
}

bool SynthVoice::DiscreteParameter::isOn() const noexcept { return asSwitch != nullptr ? asSwitch->get() : isSwitchedOn (parameter); }

void SynthVoice::prepareToPlay (double sampleRate, int numOutputChannels)
{
    JUCE_ASSERT_MESSAGE_THREAD
    jassert (! context.rendering.isRenderingABlock());

    modulation.prepare (sampleRate);

    for (auto& envelope : envelopes)
        envelope.setSampleRate (sampleRate);

    // At least one channel, so a zero-channel output still prepares the gain stages; their block
    // size matches the chunk sub-blocks they process.
    const juce::dsp::ProcessSpec gainSpec { sampleRate, (juce::uint32) maxChunkSize, (juce::uint32) juce::jmax (1, numOutputChannels) };
    gain.prepare (gainSpec);
    outputGain.prepare (gainSpec);

    for (auto& lfo : lfos)
        lfo.sampleRate = sampleRate;
    for (auto& oscillator : oscillators)
        oscillator.setSampleRate ((float) sampleRate);

    // The filter runs on the two channels of the voice buffer whatever the output has.
    filter.prepare (sampleRate);

    // Sets the glide length and puts the smoother at its target.
    pitchSmoother.reset (sampleRate, pitchGlideSeconds);
    outputGainSmoother.setCurrentAndTargetValue (1.0);

    // Ramps set after prepare, which reads the rate the ramp length depends on.
    gain.setRampDurationSeconds (gainRampSeconds);
    outputGain.setRampDurationSeconds (gainRampSeconds);

    // Until this is set, renderNextBlock returns without touching the output.
    isPrepared = true;
}

//==============================================================================
double SynthVoice::notePitch() const noexcept
{
    // A MIDI note number plus bend, e.g. note 60 with +2 semitones gives 62.0.
    return (double) currentlyPlayingNote.initialNote + currentlyPlayingNote.totalPitchbendInSemitones;
}

void SynthVoice::noteStarted()
{
    jassert (context.rendering.isThisThreadRendering()); // it moves the smoothers
    sounding.store (true);
    levelSmoother.setTargetValue (currentlyPlayingNote.noteOnVelocity.asUnsignedFloat());

    // A voice still sounding glides to the new note. One that was silent starts at the
    // note's own pitch: the note it last played has nothing to do with this one.
    if (isPlaying)
    {
        // Retriggered without reset, unlike the path from silence.
        pitchSmoother.setTargetValue (notePitch());
        for (auto& envelope : envelopes)
            envelope.noteOn();
        return;
    }

    pitchSmoother.setCurrentAndTargetValue (notePitch());
    startFromSilence();
}

void SynthVoice::startFromSilence()
{
    // Set first so renderNextBlock's loop runs for this note.
    isPlaying = true;

    // The LFOs start as a new voice's do: their values are sources of the settling below.
    for (auto& lfo : lfos)
    {
        lfo.phase = 0.0;
        // Default parameters, until updateLFOs fills them from the records.
        lfo.parameters = {};
    }
    for (auto& envelope : envelopes)
        envelope.reset();

    // Nothing may glide in from the values of the last note: every smoother starts at
    // its target. The LFOs' own parameters settle first, as the other targets' sources.
    settleSmoothers();
    // Advancing by 0 leaves the phase unmoved and only installs the LFO parameters, so the second
    // settle sees their real values; updateParameters (0) then applies every target with the pitch
    // smoother already at its target.
    updateLFOs (0);
    settleSmoothers();
    updateParameters (0);

    // Zeroed again after the settling passes, so the first chunk starts each LFO at phase 0.
    for (auto& lfo : lfos)
        lfo.phase = 0.0;
    // Triggered after updateParameters has given each envelope this note's settings.
    for (auto& envelope : envelopes)
        envelope.noteOn();

    // Clears the filter state left by the last note.
    filter.reset();

    // From silence the gain stages take the note's level at once; the envelope
    // shapes the onset (they only ramp between levels while a note sounds).
    gain.reset();
    outputGain.reset();
}

void SynthVoice::settleSmoothers() noexcept
{
    // Sources are computed first so the matrix settles on current values.
    computeModulationSources();
    modulation.settle();
}

void SynthVoice::noteStopped (bool allowTailOff)
{
    if (allowTailOff)
    {
        // Only active envelopes release; renderNextBlock frees the voice once all are idle.
        for (auto& envelope : envelopes)
            if (envelope.isActive())
                envelope.noteOff();
        return;
    }

    // A hard stop: the voice goes silent and free at once.
    for (auto& envelope : envelopes)
        envelope.reset();
    filter.reset();
    freeVoice();
}

void SynthVoice::notePressureChanged() { levelSmoother.setTargetValue (currentlyPlayingNote.pressure.asUnsignedFloat()); }

void SynthVoice::notePitchbendChanged() { pitchSmoother.setTargetValue (notePitch()); }

// Timbre needs no handler: computeModulationSources reads it every chunk.
void SynthVoice::noteTimbreChanged() {}

void SynthVoice::noteKeyStateChanged() {}

void SynthVoice::freeVoice()
{
    // sounding is cleared only after the note is gone, so a reader never sees a free voice as
    // sounding.
    clearCurrentNote();
    isPlaying = false;
    sounding.store (false);
    releaseTables();
}

void SynthVoice::releaseTables() noexcept
{
    // A free voice keeps no pointer to a table that may be freed while it rests.
    for (int k = 0; k < numOscillators; ++k)
    {
        oscillators[(size_t) k].setTableSet (nullptr);
        // Clearing this too makes the next chunk's comparison hand the current set back to the
        // oscillator.
        tablesInUse[(size_t) k] = nullptr;
    }
}

//==============================================================================
void SynthVoice::renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples)
{
    jassert (context.rendering.isThisThreadRendering());
    if (! isPrepared || numSamples <= 0)
        return;

    // Stops early once the voice frees itself; the remaining output samples are left as they are.
    while (numSamples > 0 && isPlaying)
    {
        // For example 150 samples render as chunks of 64, 64 and 22.
        const int n = juce::jmin (numSamples, maxChunkSize);

        // Cleared so nothing of the last chunk remains under this one.
        voiceBuffer.clear();
        // Parameters must be current before the oscillators render.
        updateParameters (n);

        for (auto& oscillator : oscillators)
            oscillator.render (voiceBuffer, n);

        processChunk (n);
        addChunkTo (outputBuffer, startSample, n);

        // The matrix steps forward only after the chunk has used its values.
        modulation.advance (n);

        // Once every envelope is idle the rest of the call would add silence only.
        bool anyActive = false;
        for (const auto& envelope : envelopes)
            anyActive = anyActive || envelope.isActive();
        // Freed after the chunk is added, so the last chunk is still heard.
        if (! anyActive)
            freeVoice();

        startSample += n;
        numSamples -= n;
    }
}

void SynthVoice::processChunk (int numSamples)
{
    juce::dsp::AudioBlock<float> block (voiceBuffer);
    // A sub-block, so the gain stages process only the n samples in use.
    auto chunk = block.getSubBlock (0, (size_t) numSamples);
    const juce::dsp::ProcessContextReplacing<float> inPlace (chunk);

    gain.process (inPlace);
    if (filterEnabled)
        filter.process (voiceBuffer.getWritePointer (0), voiceBuffer.getWritePointer (1), numSamples);
    outputGain.process (inPlace);

    // Fits any chunk, since renderNextBlock never passes more than maxChunkSize.
    float amplitude[maxChunkSize];
    // Envelope 0 shapes the amplitude per sample; the others only feed modulation.
    envelopes[0].getNextSamples (amplitude, numSamples);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::multiply (voiceBuffer.getWritePointer (ch), amplitude, numSamples);
}

void SynthVoice::addChunkTo (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples) const
{
    if (outputBuffer.getNumChannels() == 1)
    {
        // Mono takes half of each channel, e.g. L 0.4 and R 0.2 give 0.3.
        outputBuffer.addFrom (0, startSample, voiceBuffer, 0, 0, numSamples, 0.5f);
        outputBuffer.addFrom (0, startSample, voiceBuffer, 1, 0, numSamples, 0.5f);
        return;
    }

    // Outputs beyond two channels get nothing from the voice.
    for (int ch = 0; ch < juce::jmin (2, outputBuffer.getNumChannels()); ++ch)
        outputBuffer.addFrom (ch, startSample, voiceBuffer, ch, 0, numSamples);
}

//==============================================================================
void SynthVoice::updateParameters (int numSamples)
{
    // Order matters: sources first, so every later read sees this chunk's modulation.
    computeModulationSources();
    updateEnvelopes (numSamples);
    updateLFOs (numSamples);

    // One pitch per chunk; the smoother then skips the chunk's samples. At 48000 Hz a 240-step
    // glide moves 65 steps per 64-sample chunk and arrives on the fourth chunk.
    const double pitch = pitchSmoother.getNextValue();
    pitchSmoother.skip (numSamples);
    updateOscillators (pitch);

    // Velocity 1.0 gives a linear gain of 0.075.
    gain.setGainLinear ((float) (levelScale * levelSmoother.getNextValue()));
    updateFilter();
    outputGain.setGainLinear ((float) outputGainSmoother.getNextValue());
}

void SynthVoice::computeModulationSources()
{
    const auto& note = currentlyPlayingNote;
    VoiceModulation::SourceValues values;

    for (int k = 0; k < numLFOs; ++k)
        values[(size_t) (toIndex (ModulationSource::lfo1) + k)] = lfos[(size_t) k].getCurrentValue();

    values[(size_t) toIndex (ModulationSource::mpeTimbre)] = note.timbre.asUnsignedFloat();
    values[(size_t) toIndex (ModulationSource::mpePressure)] = note.pressure.asUnsignedFloat();
    values[(size_t) toIndex (ModulationSource::mpePitchbend)] = note.pitchbend.asUnsignedFloat();
    values[(size_t) toIndex (ModulationSource::mpeStrike)] = note.noteOnVelocity.asUnsignedFloat();
    values[(size_t) toIndex (ModulationSource::mpeLift)] = note.noteOffVelocity.asUnsignedFloat();

    for (int k = 0; k < 3; ++k)
        values[(size_t) (toIndex (ModulationSource::modEnvelope1) + k)] = envelopes[(size_t) k + 1].getNextSample();

    modulation.setSources (values);
}

void SynthVoice::updateEnvelopes (int numSamples)
{
    // Modulating envelopes advance by a skip per chunk; envelope 0 advances sample by sample in
    // processChunk.
    for (int e = 1; e < numEnvelopes; ++e)
        envelopes[(size_t) e].skip (numSamples);

    for (int e = 0; e < numEnvelopes; ++e)
    {
        const auto& record = *context.envelopeParameters[(size_t) e];
        const auto& targets = envelopeTargets[(size_t) e];
        const float attack = modulated (record.attack, targets.attack);
        const float decay = modulated (record.decay, targets.decay);
        const float sustain = modulated (record.sustain, targets.sustain);
        const float release = modulated (record.release, targets.release);
        envelopes[(size_t) e].setParameters ({ attack, decay, sustain, release });
    }
}

void SynthVoice::updateLFOs (int numSamples)
{
    for (int k = 0; k < numLFOs; ++k)
    {
        auto& lfo = lfos[(size_t) k];
        // Advances with the previous chunk's parameters before the new ones are set.
        lfo.advance (numSamples);

        const auto& record = *context.lfoParameters[(size_t) k];
        const auto& targets = lfoTargets[(size_t) k];
        LFO::Parameters p;
        p.waveform = lfoWaves[(size_t) k].getIndex();
        p.frequency = modulated (record.frequency, targets.frequency);
        // Divided by ValueTexts::twoPi: a phase of half that value gives 0.5.
        p.phaseOffset = modulated (record.phase, targets.phase) / ValueTexts::twoPi;
        p.depth = modulated (record.depth, targets.depth);
        p.pulseWidth = LFO::voicePulseWidth;
        p.bipolar = lfoPolarities[(size_t) k].isOn();
        lfo.parameters = p;
    }
}

void SynthVoice::updateOscillators (double pitch)
{
    for (int k = 0; k < numOscillators; ++k)
    {
        const auto& record = *context.oscillatorParameters[(size_t) k];
        const auto& targets = oscillatorTargets[(size_t) k];
        auto& oscillator = oscillators[(size_t) k];

        // Added to the pitch in semitones, so a detune of 50 shifts by 0.5.
        const float detune = modulated (record.detune, targets.detune) / 100.0f;
        const float semi = modulated (record.semi, targets.semi);
        updateOscillatorTable (k);

        // For example pitch 60, semi 7 and detune 10 give 67.1.
        oscillator.pitch = (float) ((double) detune + pitch + (double) semi);
        oscillator.isEnabled = oscillatorSwitches[(size_t) k].isOn();
        oscillator.pan = modulated (record.pan, targets.pan);
        oscillator.gain = juce::Decibels::decibelsToGain (modulated (record.gain, targets.gain));
        // Truncated then held within 1 and half the unison bank, e.g. 3.9 gives 3.
        oscillator.numUnisonVoices =
            juce::jlimit (1, WavetableOscillator::unisonBankSize / 2, (int) modulated (record.unisonVoices, targets.unisonVoices));
        oscillator.unisonSpread = modulated (record.unisonSpread, targets.unisonSpread);
        oscillator.unisonDetune = modulated (record.unisonDetune, targets.unisonDetune);
    }
}

void SynthVoice::updateOscillatorTable (int index)
{
    const auto* set = context.oscillatorTables.getForAudioThread (index);
    // The oscillator is handed a set only when the pointer changes.
    if (set != tablesInUse[(size_t) index])
    {
        tablesInUse[(size_t) index] = set;
        oscillators[(size_t) index].setTableSet (set);
    }
}

void SynthVoice::updateFilter()
{
    const auto& record = *context.filterParameters.front();
    // Also read by processChunk to decide whether the filter runs.
    filterEnabled = filterSwitch.isOn();
    filter.setEnabled (filterEnabled);
    filter.setCutoffFrequencyHz (modulated (record.cutoff, filterTargets.cutoff));
    filter.setResonance (modulated (record.resonance, filterTargets.resonance));
    filter.setDrive (modulated (record.drive, filterTargets.drive));
}

//==============================================================================
float SynthVoice::getModulatedValue (const juce::RangedAudioParameter* parameter, bool denormalise)
{
    // Looks the index up on each call, unlike modulated.
    const int index = context.modulationMatrix.indexOf (parameter);
    if (index < 0)
        return getParameterValue (parameter);

    if (! denormalise)
        return modulation.modulatedNormalised (parameter, index);

    // The smoothers belong to the block that renders the voice.
    jassert (context.rendering.isThisThreadRendering());
    return modulation.smoothedValue (parameter, index);
}

float SynthVoice::getParameterValue (const juce::RangedAudioParameter* parameter)
{
    // The normalised value mapped back into the parameter's range.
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
    JUCE_ASSERT_MESSAGE_THREAD
    juce::AudioBuffer<float> table (1, WavetableSet::tableSize);
    // Cleared so an oscillator with no set gives silence.
    table.clear();

    // The sets the message thread sees stay alive on it while it reads them.
    if (const auto* set = context.oscillatorTables.getForMessageThread (oscillatorIndex))
        table.copyFrom (0, 0, set->getBand (0), WavetableSet::tableSize);

    return table;
}
