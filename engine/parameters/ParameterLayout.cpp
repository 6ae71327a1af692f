#include "engine/parameters/ParameterLayout.h"

#include "engine/parameters/ParameterIds.h"
#include "engine/parameters/SafeFloatParameter.h"
#include "engine/parameters/ValueTexts.h"
#include "engine/parameters/WaveChoiceParameter.h"

namespace
{
using ToText = juce::String (*) (float, int);
using FromText = float (*) (const juce::String&);

struct FloatSpec
{
    const juce::String& id;
    const juce::String& name;
    float start, end, interval, skew, defaultValue;
    ToText toText = nullptr;
    FromText fromText = nullptr;
};

juce::ParameterID idOf (const juce::String& id) { return { id, 1 }; }

std::unique_ptr<juce::RangedAudioParameter> makeFloat (const FloatSpec& spec, int index)
{
    return std::make_unique<SafeFloatParameter> (idOf (makeParameterId (spec.id, index)),
                                                 makeParameterId (spec.name, index),
                                                 juce::NormalisableRange<float> (spec.start, spec.end, spec.interval, spec.skew),
                                                 spec.defaultValue,
                                                 spec.toText,
                                                 spec.fromText);
}

std::unique_ptr<juce::RangedAudioParameter> makeBool (const juce::String& id, const juce::String& name, bool defaultValue)
{
    return std::make_unique<juce::AudioParameterBool> (idOf (id), name, defaultValue);
}

std::unique_ptr<juce::RangedAudioParameter> makeInt (const juce::String& id, const juce::String& name, int lo, int hi, int defaultValue)
{
    return std::make_unique<juce::AudioParameterInt> (idOf (id), name, lo, hi, defaultValue);
}

namespace ids = ParameterIds;
namespace names = ParameterNames;
using namespace ValueTexts;
} // namespace

float ParameterLayout::oscillatorGainSkew()
{
    juce::NormalisableRange<float> range (-42.0f, 12.0f, 0.01f);
    range.setSkewForCentre (0.0f);
    return range.skew;
}

void ParameterLayout::addEnvelopeParameters (ParameterList& parameters)
{
    const FloatSpec specs[] = {
        { ids::ENV1ATTACK, names::ENV1ATTACK, 0.001f, 2.0f, 0.001f, 0.5f, 0.01f, timeToText, textToTime },
        { ids::ENV1DECAY, names::ENV1DECAY, 0.001f, 1.0f, 0.001f, 0.5f, 0.15f, timeToText, textToTime },
        { ids::ENV1SUSTAIN, names::ENV1SUSTAIN, 0.0f, 1.0f, 0.01f, 1.0f, 1.0f, sustainToText, textToPercent },
        { ids::ENV1RELEASE, names::ENV1RELEASE, 0.001f, 3.0f, 0.001f, 0.5f, 0.1f, timeToText, textToTime },
    };

    for (int k = 1; k <= numEnvelopes; ++k)
        for (const auto& spec : specs)
            parameters.push_back (makeFloat (spec, k));
}

void ParameterLayout::addOscillatorParameters (ParameterList& parameters, const juce::StringArray& waveChoices)
{
    const FloatSpec semi { ids::OSC1SEMI, names::OSC1SEMI, -24.0f, 24.0f, 0.01f, 1.0f, 0.0f };
    const FloatSpec gain { ids::OSC1GAIN, names::OSC1GAIN, -42.0f, 12.0f, 0.01f, oscillatorGainSkew(), 0.0f };
    const FloatSpec pan { ids::OSC1PAN, names::OSC1PAN, -1.0f, 1.0f, 0.01f, 1.0f, 0.0f };
    const FloatSpec unisonDetune { ids::OSC1UNISONDETUNE, names::OSC1UNISONDETUNE, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f };
    const FloatSpec unisonSpread { ids::OSC1UNISONSPREAD, names::OSC1UNISONSPREAD, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f };

    for (int k = 1; k <= numOscillators; ++k)
    {
        const auto derived = [k] (const juce::String& s) { return makeParameterId (s, k); };
        parameters.push_back (std::make_unique<WaveChoiceParameter> (idOf (derived (ids::OSC1TYPE)), derived (names::OSC1TYPE), waveChoices));
        parameters.push_back (makeInt (derived (ids::OSC1DETUNE), derived (names::OSC1DETUNE), -99, 99, 0));
        parameters.push_back (makeFloat (semi, k));
        parameters.push_back (makeFloat (gain, k));
        parameters.push_back (makeFloat (pan, k));
        parameters.push_back (makeInt (derived (ids::OSC1UNISONVOICES), derived (names::OSC1UNISONVOICES), 1, 8, 1));
        parameters.push_back (makeFloat (unisonDetune, k));
        parameters.push_back (makeFloat (unisonSpread, k));
        parameters.push_back (makeBool (derived (ids::OSC1BYPASS), derived (names::OSC1BYPASS), k == 1));
    }
}

void ParameterLayout::addLFOParameters (ParameterList& parameters)
{
    const FloatSpec phase { ids::LFO1PHASE, names::LFO1PHASE, 0.0f, twoPi, 0.001f, 1.0f, 0.0f, phaseToText, textToPhase };
    const FloatSpec frequency { ids::LFO1FREQ, names::LFO1FREQ, 0.001f, 40.0f, 0.001f, 0.3f, 1.0f };
    const FloatSpec depth { ids::LFO1DEPTH, names::LFO1DEPTH, 0.0f, 1.0f, 0.01f, 1.0f, 1.0f, depthToText, textToPercent };

    for (int k = 1; k <= numLFOs; ++k)
    {
        const auto derived = [k] (const juce::String& s) { return makeParameterId (s, k); };
        parameters.push_back (makeFloat (phase, k));
        parameters.push_back (makeBool (derived (ids::LFO1POLARITY), derived (names::LFO1POLARITY), false));
        parameters.push_back (std::make_unique<juce::AudioParameterChoice> (idOf (derived (ids::LFO1WAVE)), derived (names::LFO1WAVE), lfoWaveNames, 0));
        parameters.push_back (makeFloat (frequency, k));
        parameters.push_back (makeFloat (depth, k));
    }
}

void ParameterLayout::addFilterParameters (ParameterList& parameters)
{
    struct FilterIds
    {
        const juce::String &bypass, &bypassName;
        FloatSpec resonance, drive, cutoff;
    };

    const FilterIds filters[] = {
        { ids::FILTER1BYPASS, names::FILTER1BYPASS,
          { ids::FILTER1RESONANCE, names::FILTER1RESONANCE, 0.0f, 1.0f, 0.01f, 1.0f, 0.2f },
          { ids::FILTER1DRIVE, names::FILTER1DRIVE, 1.0f, 8.0f, 0.01f, 1.0f, 1.0f },
          { ids::FILTER1CUTOFF, names::FILTER1CUTOFF, 20.0f, 10000.0f, 0.01f, 0.4f, 500.0f, frequencyToText, textToFrequency } },
        { ids::FILTER2BYPASS, names::FILTER2BYPASS,
          { ids::FILTER2RESONANCE, names::FILTER2RESONANCE, 0.0f, 1.0f, 0.01f, 1.0f, 0.2f },
          { ids::FILTER2DRIVE, names::FILTER2DRIVE, 1.0f, 8.0f, 0.01f, 1.0f, 1.0f },
          { ids::FILTER2CUTOFF, names::FILTER2CUTOFF, 20.0f, 10000.0f, 0.01f, 0.4f, 500.0f, frequencyToText, textToFrequency } },
    };

    // The filter constants are taken as they stand, so index 1 leaves them unchanged.
    for (const auto& filter : filters)
    {
        parameters.push_back (makeBool (filter.bypass, filter.bypassName, false));
        parameters.push_back (makeFloat (filter.resonance, 1));
        parameters.push_back (makeFloat (filter.drive, 1));
        parameters.push_back (makeFloat (filter.cutoff, 1));
    }
}

juce::AudioProcessorValueTreeState::ParameterLayout ParameterLayout::create (const juce::StringArray& waveChoices)
{
    ParameterList parameters;
    addEnvelopeParameters (parameters);
    addOscillatorParameters (parameters, waveChoices);
    addLFOParameters (parameters);
    addFilterParameters (parameters);
    parameters.push_back (makeBool (ids::MPEON, names::MPEON, true));
    jassert ((int) parameters.size() == numParameters);
    return { std::make_move_iterator (parameters.begin()), std::make_move_iterator (parameters.end()) };
}
