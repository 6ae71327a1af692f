#include "engine/ModulationMatrix.h"

#include <cmath>

void ModulationMatrix::addTarget (juce::RangedAudioParameter* target)
{
    jassert (target != nullptr);
    if (target == nullptr || entries.count (target) != 0)
        return;

    // Reserved up front so that the table never rehashes once built.
    if (entries.empty())
        entries.reserve (numTargets);

    auto& entry = entries[target];
    entry.index = (int) targets.size();
    for (auto& depth : entry.depths)
        depth.store (0.0f);

    targets.push_back (target);
    depthsByIndex.push_back (&entry.depths);
}

const ModulationMatrix::Depths* ModulationMatrix::getDepths (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, (int) depthsByIndex.size()) ? depthsByIndex[(size_t) index] : nullptr;
}

ModulationMatrix::Depths* ModulationMatrix::find (const juce::RangedAudioParameter* target) noexcept
{
    const auto found = entries.find (target);
    return found != entries.end() ? &found->second.depths : nullptr;
}

const ModulationMatrix::Depths* ModulationMatrix::find (const juce::RangedAudioParameter* target) const noexcept
{
    const auto found = entries.find (target);
    return found != entries.end() ? &found->second.depths : nullptr;
}

int ModulationMatrix::indexOf (const juce::RangedAudioParameter* target) const noexcept
{
    const auto found = entries.find (target);
    return found != entries.end() ? found->second.index : -1;
}

bool ModulationMatrix::setDepth (const juce::RangedAudioParameter* target, ModulationSource source, float depth) noexcept
{
    auto* depths = find (target);
    if (depths == nullptr)
        return false;

    (*depths)[(size_t) toIndex (source)].store (std::isfinite (depth) ? juce::jlimit (-1.0f, 1.0f, depth) : 0.0f);
    return true;
}

float ModulationMatrix::getDepth (const juce::RangedAudioParameter* target, ModulationSource source) const noexcept
{
    const auto* depths = find (target);
    return depths != nullptr ? (*depths)[(size_t) toIndex (source)].load() : 0.0f;
}
