#include "engine/Synth.h"

#include "engine/SynthVoice.h"
#include "engine/parameters/ParameterTable.h"

#include <algorithm>
#include <array>
#include <optional>

namespace
{
juce::RangedAudioParameter* handle (juce::AudioProcessorValueTreeState& apvts, const juce::String& id)
{
    auto* parameter = apvts.getParameter (id);
    jassert (parameter != nullptr);
    return parameter;
}

// One record per instance the voices run, each field the handle of its own member.
// Only the filters the voices run get a record; the others are saved but inert.
template <typename Record>
std::vector<std::unique_ptr<Record>> recordsOf (juce::AudioProcessorValueTreeState& apvts)
{
    std::vector<std::unique_ptr<Record>> records;
    for (int k = 1; k <= ParameterTable::voicedInstancesOf (Record::group); ++k)
        records.push_back (std::make_unique<Record> (ParameterTable::makeRecord<Record> (
            [&apvts, k] (ParameterTable::Member m) { return handle (apvts, ParameterTable::idOf (m, k)); })));
    return records;
}

std::array<WaveChoiceParameter*, OscillatorTables::numOscillators>
typeParametersOf (const std::vector<std::unique_ptr<OscillatorParameters>>& records)
{
    std::array<WaveChoiceParameter*, OscillatorTables::numOscillators> types {};
    for (size_t k = 0; k < types.size(); ++k)
    {
        types[k] = dynamic_cast<WaveChoiceParameter*> (records[k]->type);
        jassert (types[k] != nullptr);
    }
    return types;
}

// The one reader of the block's MIDI bytes. A channel message must be whole, and its
// data bytes are taken as at most 127: a MIDI file may hold 0xFF, which would give a
// velocity, pressure or bend of twice full scale. Messages too long for a MidiMessage's
// inline storage (only system exclusive, which no voice reads) are passed over
// instead of copied to the heap.
std::optional<juce::MidiMessage> readEvent (const juce::MidiMessageMetadata& event) noexcept
{
    const auto* bytes = event.data;
    const int size = event.numBytes;
    if (size <= 0 || size > Synth::maxInlineMessageSize || bytes[0] < 0x80)
        return std::nullopt;

    if (bytes[0] >= 0xf0)
        return juce::MidiMessage (bytes, size, (double) event.samplePosition);

    if (size != juce::MidiMessage::getMessageLengthFromFirstByte (bytes[0]))
        return std::nullopt;

    const auto data = [bytes] (int i) { return juce::jmin (127, (int) bytes[i]); };
    const auto time = (double) event.samplePosition;
    if (size == 2)
        return juce::MidiMessage (bytes[0], data (1), time);
    return juce::MidiMessage (bytes[0], data (1), data (2), time);
}
} // namespace

Synth::Synth (juce::AudioProcessorValueTreeState& tree, const WavetableLibrary& wavetables)
    : oscillatorParameters (recordsOf<OscillatorParameters> (tree))
    , filterParameters (recordsOf<FilterParameters> (tree))
    , lfoParameters (recordsOf<LFOParameters> (tree))
    , envelopeParameters (recordsOf<EnvelopeParameters> (tree))
    , apvts (tree)
    , oscillatorTables (wavetables, typeParametersOf (oscillatorParameters))
    , voiceContext { oscillatorParameters, filterParameters, lfoParameters, envelopeParameters,
                     modulationMatrix,     oscillatorTables, rendering }
{
    createModulationTargets();

    for (int i = 0; i < numVoices; ++i)
        addVoice (new SynthVoice (apvts, voiceContext));

    collectSynthVoices();
}

Synth::~Synth()
{
    // The voices refer to the records, the matrix and the tables: they go first.
    clearVoices();
}

void Synth::createModulationTargets()
{
    for (const auto* target : ParameterTable::modulationTargets())
        modulationMatrix.addTarget (handle (apvts, target->id));

    jassert (modulationMatrix.size() == ModulationMatrix::numTargets);
}

void Synth::collectSynthVoices()
{
    for (int i = 0; i < getNumVoices(); ++i)
        synthVoices.push_back (static_cast<SynthVoice*> (getVoice (i)));
}

int Synth::getLastActiveVoiceIndex() const noexcept
{
    int last = -1;
    for (int i = 0; i < (int) synthVoices.size(); ++i)
        if (synthVoices[(size_t) i]->isSounding())
            last = i;

    return last;
}

//==============================================================================
void Synth::expectNoBlockRendering() const noexcept
{
    // Set-up that a block would read half-made, from another thread or from the
    // block's own code.
    jassert (! rendering.isRenderingABlock());
}

void Synth::setZoneLayout (const juce::MPEZoneLayout& newLayout)
{
    expectNoBlockRendering();
    MPESynthesiserBase::setZoneLayout (newLayout);
    noteStore.setZoneLayout (newLayout);
}

void Synth::setPressureTrackingMode (TrackingMode mode)
{
    expectNoBlockRendering();
    MPESynthesiserBase::setPressureTrackingMode (mode);
    noteStore.setPressureTrackingMode (mode);
}

void Synth::setPitchbendTrackingMode (TrackingMode mode)
{
    expectNoBlockRendering();
    MPESynthesiserBase::setPitchbendTrackingMode (mode);
    noteStore.setPitchbendTrackingMode (mode);
}

void Synth::setTimbreTrackingMode (TrackingMode mode)
{
    expectNoBlockRendering();
    MPESynthesiserBase::setTimbreTrackingMode (mode);
    noteStore.setTimbreTrackingMode (mode);
}

void Synth::setCurrentPlaybackSampleRate (double newRate)
{
    JUCE_ASSERT_MESSAGE_THREAD
    expectNoBlockRendering();

    // The framework releases its instrument's notes on a new rate; ours are here.
    if (newRate != getSampleRate())
        noteStore.releaseAllNotes();

    MPESynthesiser::setCurrentPlaybackSampleRate (newRate);
}

void Synth::turnOffAllVoices (bool allowTailOff)
{
    JUCE_ASSERT_MESSAGE_THREAD
    expectNoBlockRendering();
    MPESynthesiser::turnOffAllVoices (allowTailOff);
    noteStore.releaseAllNotes();
}

void Synth::handleMidiEvent (const juce::MidiMessage& message)
{
    // As the framework does, but the notes go to the store instead of its instrument.
    if (message.isController())
        handleController (message.getChannel(), message.getControllerNumber(), message.getControllerValue());
    else if (message.isProgramChange())
        handleProgramChange (message.getChannel(), message.getProgramChangeNumber());

    noteStore.processNextMidiEvent (message);
}

void Synth::renderNextBlock (juce::AudioBuffer<float>& output, const juce::MidiBuffer& midi, int startSample, int numSamples)
{
    // The framework's loop, with two differences: each message goes through readEvent,
    // and the framework's note-state lock is not taken, because every setting it guards
    // changes during construction or prepareToPlay, never while a block renders.
    jassert (getSampleRate() > 0.0);
    rendering.blockStarts();
    oscillatorTables.blockStarts();
    constexpr int minimumSubBlock = 32; // the framework's default, not strict

    int previous = startSample;
    const int end = startSample + numSamples;
    for (auto it = midi.findNextSamplePosition (startSample); it != midi.cend(); ++it)
    {
        const auto event = *it;
        if (event.samplePosition >= end)
            break;

        const int smallestStep = previous == startSample ? 1 : minimumSubBlock;
        if (event.samplePosition >= previous + smallestStep)
        {
            renderNextSubBlock (output, previous, event.samplePosition - previous);
            previous = event.samplePosition;
        }

        if (const auto message = readEvent (event))
            handleMidiEvent (*message);
    }

    if (previous < end)
        renderNextSubBlock (output, previous, end - previous);

    oscillatorTables.blockEnds();
    rendering.blockEnds();
}

//==============================================================================
juce::MPESynthesiserVoice* Synth::findVoiceToSteal (juce::MPENote noteToStealVoiceFor) const
{
    // Oldest first; the lowest and the highest held notes are protected.
    std::array<juce::MPESynthesiserVoice*, 64> byAge {};
    const int count = juce::jmin ((int) byAge.size(), voices.size());
    jassert (count > 0);

    juce::MPESynthesiserVoice* low = nullptr;
    juce::MPESynthesiserVoice* top = nullptr;

    for (int i = 0; i < count; ++i)
    {
        auto* voice = voices.getUnchecked (i);
        byAge[(size_t) i] = voice;

        if (! voice->isPlayingButReleased())
        {
            const auto note = voice->getCurrentlyPlayingNote().initialNote;
            if (low == nullptr || note < low->getCurrentlyPlayingNote().initialNote)
                low = voice;
            if (top == nullptr || note > top->getCurrentlyPlayingNote().initialNote)
                top = voice;
        }
    }

    std::sort (byAge.begin(), byAge.begin() + count,
               [] (const juce::MPESynthesiserVoice* a, const juce::MPESynthesiserVoice* b) { return a->noteOnTime < b->noteOnTime; });

    if (top == low)
        top = nullptr;

    const auto unprotected = [&] (const juce::MPESynthesiserVoice* v) { return v != low && v != top; };

    if (noteToStealVoiceFor.isValid())
        for (int i = 0; i < count; ++i)
            if (byAge[(size_t) i]->getCurrentlyPlayingNote().initialNote == noteToStealVoiceFor.initialNote)
                return byAge[(size_t) i];

    for (int i = 0; i < count; ++i)
        if (unprotected (byAge[(size_t) i]) && byAge[(size_t) i]->isPlayingButReleased())
            return byAge[(size_t) i];

    for (int i = 0; i < count; ++i)
    {
        const auto keyState = byAge[(size_t) i]->getCurrentlyPlayingNote().keyState;
        if (unprotected (byAge[(size_t) i]) && keyState != juce::MPENote::keyDown && keyState != juce::MPENote::keyDownAndSustained)
            return byAge[(size_t) i];
    }

    for (int i = 0; i < count; ++i)
        if (unprotected (byAge[(size_t) i]))
            return byAge[(size_t) i];

    jassert (low != nullptr);
    return top != nullptr ? top : low;
}

//==============================================================================
void Synth::setCustomWavetable (std::shared_ptr<const WavetableSet> newSet)
{
    JUCE_ASSERT_MESSAGE_THREAD
    oscillatorTables.handOver (std::move (newSet));
}

void Synth::releaseRetiredWavetables()
{
    JUCE_ASSERT_MESSAGE_THREAD
    oscillatorTables.releaseUnused();
}
