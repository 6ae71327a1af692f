#pragma once

#include "engine/parameters/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

// Non-owning handles into the processor's parameter tree, found once by ID. Each field
// holds the parameter of its own member of the parameter table, at the record's instance.
struct OscillatorParameters
{
    juce::RangedAudioParameter *type, *detune, *semi, *gain, *pan, *unisonVoices, *unisonDetune, *unisonSpread, *bypass;
    TAVREL_FIELDS_OF (Oscillator, )
};

struct FilterParameters
{
    juce::RangedAudioParameter *bypass, *cutoff, *resonance, *drive;
    TAVREL_FIELDS_OF (Filter, )
};

struct LFOParameters
{
    juce::RangedAudioParameter *frequency, *depth, *wave, *phase, *polarity;
    TAVREL_FIELDS_OF (LFO, )
};

struct EnvelopeParameters
{
    juce::RangedAudioParameter *attack, *decay, *sustain, *release;
    TAVREL_FIELDS_OF (Envelope, )
};
