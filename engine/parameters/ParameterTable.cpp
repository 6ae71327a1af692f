/*
 * Builds the list of every parameter on first use, one entry per row per instance. It also builds
 * the modulation targets as pointers into that list and answers ID lookups over it. Both lists are
 * static and never change, so the target pointers stay valid.
 */
#include "engine/parameters/ParameterTable.h"

namespace ParameterTable
{
namespace
{
std::vector<Entry> expand()
{
    std::vector<Entry> all;
    // Entries come group by group, then instance, then row: all of Envelope 1's rows, then
    // Envelope 2's. ENV1ATTACK at k = 2 becomes ENV2ATTACK.
    for (const auto& group : groups)
        for (int k = 1; k <= group.instances; ++k)
            for (const auto& row : rows)
                if (row.group == group.group)
                    all.push_back ({ makeParameterId (row.id, k), makeParameterId (row.name, k), &row, k });

    jassert ((int) all.size() == numParameters());
    return all;
}

std::vector<const Entry*> collectTargets()
{
    // This is one past the highest target place: 7, from the oscillators' place 6. Rows without a
    // target (-1) never match a place from 0 up.
    int mostPlaces = 0;
    for (const auto& row : rows)
        mostPlaces = juce::jmax (mostPlaces, row.targetPlace + 1);

    std::vector<const Entry*> targets;
    for (const auto group : targetOrder)
        for (int k = 1; k <= instancesOf (group); ++k)
            for (int place = 0; place < mostPlaces; ++place)
                for (const auto& entry : parameters())
                    if (entry.group() == group && entry.instance == k && entry.row->targetPlace == place)
                        targets.push_back (&entry);

    jassert ((int) targets.size() == numModulationTargets());
    return targets;
}
} // namespace

float Entry::defaultValue() const noexcept
{
    if (row->type != Type::toggle)
        return row->defaultValue;

    // A toggle takes its default from its switch: an oscillator bypass is 1 at instance 1 and 0 at
    // instances 2 to 4.
    switch (row->switchDefault)
    {
        case Switch::on: return 1.0f;
        case Switch::onForInstance1: return instance == 1 ? 1.0f : 0.0f;
        case Switch::off: break;
    }
    return 0.0f;
}

const std::vector<Entry>& parameters()
{
    static const std::vector<Entry> all = expand();
    return all;
}

const std::vector<const Entry*>& modulationTargets()
{
    static const std::vector<const Entry*> targets = collectTargets();
    return targets;
}

const Entry* find (const juce::String& id)
{
    for (const auto& entry : parameters())
        if (entry.id == id)
            return &entry;
    return nullptr;
}

const Row& rowOf (const juce::String& id)
{
    const auto* entry = find (id);
    jassert (entry != nullptr);
    return entry != nullptr ? *entry->row : rows[0];
}

juce::StringArray choicesOf (const Row& row)
{
    juce::StringArray choices;
    // Reading stops at the null terminator, and a row without choices gives an empty array.
    for (auto* choice = row.choices; choice != nullptr && *choice != nullptr; ++choice)
        choices.add (*choice);
    return choices;
}
} // namespace ParameterTable
