/*
 * Turns each ParameterTable entry into a JUCE parameter object. create adds the groups in a fixed
 * order (envelope, oscillator, LFO, filter, MPE), and makeParameter picks the parameter class from
 * the row's type. Only the oscillator group receives the wave choice list; the other groups get an
 * empty one.
 */
#include "engine/parameters/ParameterLayout.h"

#include "engine/parameters/SafeFloatParameter.h"
#include "engine/parameters/WaveChoiceParameter.h"

namespace
{
using ParameterTable::Type;

// The row supplies the type and limits, and the entry supplies the ID, name and default. Every ID
// carries version hint 1.
std::unique_ptr<juce::RangedAudioParameter> makeParameter (const ParameterTable::Entry& entry, const juce::StringArray& waveChoices)
{
    const juce::ParameterID id { entry.id, 1 };
    const auto& row = *entry.row;
    switch (row.type)
    {
        case Type::floating:
            return std::make_unique<SafeFloatParameter> (id, entry.name, ParameterLayout::rangeOf (row), entry.defaultValue(),
                                                         row.texts.toText, row.texts.fromText);
        case Type::integer:
            // The int cast cuts a fractional default toward zero; for example, 2.7 becomes 2. The
            // same cast is used for the choice index.
            return std::make_unique<juce::AudioParameterInt> (id, entry.name, (int) row.start, (int) row.end, (int) entry.defaultValue());
        case Type::toggle: return std::make_unique<juce::AudioParameterBool> (id, entry.name, entry.defaultValue() > 0.5f);
        case Type::choice:
            return std::make_unique<juce::AudioParameterChoice> (id, entry.name, ParameterTable::choicesOf (row),
                                                                 (int) entry.defaultValue());
        // Uses neither the row's range nor the entry's default, only the choice list.
        case Type::waveChoice: return std::make_unique<WaveChoiceParameter> (id, entry.name, waveChoices);
    }

    jassertfalse;
    return nullptr;
}
} // namespace

juce::NormalisableRange<float> ParameterLayout::rangeOf (const ParameterTable::Row& row)
{
    // The plain skew factor is set first. A centred skew then replaces it with the factor that
    // places row.skew.centre at the middle of the normalised range.
    juce::NormalisableRange<float> range (row.start, row.end, row.interval, row.skew.factor);
    if (row.skew.centred)
        range.setSkewForCentre (row.skew.centre);
    return range;
}

void ParameterLayout::addGroup (ParameterList& parameters, ParameterTable::Group group, const juce::StringArray& waveChoices)
{
    // Scans the whole table for each group, so a group's parameters keep their table order.
    for (const auto& entry : ParameterTable::parameters())
        if (entry.group() == group)
            parameters.push_back (makeParameter (entry, waveChoices));
}

void ParameterLayout::addEnvelopeParameters (ParameterList& parameters) { addGroup (parameters, ParameterTable::Group::envelope, {}); }

void ParameterLayout::addOscillatorParameters (ParameterList& parameters, const juce::StringArray& waveChoices)
{
    addGroup (parameters, ParameterTable::Group::oscillator, waveChoices);
}

void ParameterLayout::addLFOParameters (ParameterList& parameters) { addGroup (parameters, ParameterTable::Group::lfo, {}); }

void ParameterLayout::addFilterParameters (ParameterList& parameters) { addGroup (parameters, ParameterTable::Group::filter, {}); }

juce::AudioProcessorValueTreeState::ParameterLayout ParameterLayout::create (const juce::StringArray& waveChoices)
{
    ParameterList parameters;
    addEnvelopeParameters (parameters);
    addOscillatorParameters (parameters, waveChoices);
    addLFOParameters (parameters);
    addFilterParameters (parameters);
    addGroup (parameters, ParameterTable::Group::mpe, {});
    // Holds only if every table entry belongs to one of the five groups added above.
    jassert ((int) parameters.size() == ParameterTable::numParameters());
    // Move iterators are needed because the list holds unique_ptrs, which cannot be copied.
    return { std::make_move_iterator (parameters.begin()), std::make_move_iterator (parameters.end()) };
}
