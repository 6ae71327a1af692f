/*
 * Keeps one array of atomic depths per registered parameter, one slot per modulation source, plus
 * a list of routes naming the target and source pairs in use. addTarget builds the table entry and
 * appends to two parallel vectors, so depths can be fetched by position as well as by target.
 * setDepth and addRoute add a route the first time a pair is used, and removeRoute drops it and
 * zeroes its depth. The route list is asserted to be touched only on the message thread, while
 * depths are read and written through atomics.
 */
#include "engine/ModulationMatrix.h"

#include <algorithm>
#include <cmath>

namespace
{
// A source counts only if its index lies in 0 to numModulationSources - 1; slotOf, getDepth and
// addRoute reject any other.
bool isKnown (ModulationSource source) noexcept { return juce::isPositiveAndBelow (toIndex (source), numModulationSources); }
} // namespace

void ModulationMatrix::addTarget (juce::RangedAudioParameter* target)
{
    jassert (target != nullptr);
    // A null or already added target is ignored, so adding one twice keeps its index and depths.
    if (target == nullptr || entries.count (target) != 0)
        return;

    // Reserved up front so that the table never rehashes once built.
    if (entries.empty())
        entries.reserve (numTargets);

    auto& entry = entries[target];
    // The index is the target's position in targets and depthsByIndex, which grow together: the
    // third target added gets index 2.
    entry.index = (int) targets.size();
    for (auto& depth : entry.depths)
        depth.store (0.0f);

    targets.push_back (target);
    // Points into the map's node, which std::unordered_map keeps at the same address when it
    // grows, so this pointer stays valid.
    depthsByIndex.push_back (&entry.depths);

    // One route per slot at most, so listing one never allocates.
    routes.reserve (targets.size() * (size_t) numModulationSources);
}

const ModulationMatrix::Depths* ModulationMatrix::getDepths (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, (int) depthsByIndex.size()) ? depthsByIndex[(size_t) index] : nullptr;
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

std::atomic<float>* ModulationMatrix::slotOf (const juce::RangedAudioParameter* target, ModulationSource source) noexcept
{
    const auto found = entries.find (target);
    if (found == entries.end() || ! isKnown (source))
        return nullptr;

    return &found->second.depths[(size_t) toIndex (source)];
}

bool ModulationMatrix::setDepth (const juce::RangedAudioParameter* target, ModulationSource source, float depth) noexcept
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto* slot = slotOf (target, source);
    if (slot == nullptr)
        return false;

    // NaN or infinity store 0; finite values are clamped, so 1.7 stores 1.0 and -3 stores -1.0.
    const float stored = std::isfinite (depth) ? juce::jlimit (-1.0f, 1.0f, depth) : 0.0f;
    // A zero depth never adds a route, and setting an existing route to zero keeps it listed.
    if (stored != 0.0f && indexOfRoute (target, source) < 0)
        routes.push_back ({ target, source });

    slot->store (stored);
    return true;
}

float ModulationMatrix::getDepth (const juce::RangedAudioParameter* target, ModulationSource source) const noexcept
{
    const auto* depths = find (target);
    return depths != nullptr && isKnown (source) ? (*depths)[(size_t) toIndex (source)].load() : 0.0f;
}

bool ModulationMatrix::addRoute (const juce::RangedAudioParameter* target, ModulationSource source) noexcept
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (find (target) == nullptr || ! isKnown (source) || indexOfRoute (target, source) >= 0)
        return false;

    routes.push_back ({ target, source });
    return true;
}

void ModulationMatrix::removeRoute (int index) noexcept
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (! juce::isPositiveAndBelow (index, (int) routes.size()))
        return;

    const auto route = routes[(size_t) index];
    routes.erase (routes.begin() + index);
    // Zeroing the slot stops the removed pair from modulating; with a depth of zero, setDepth adds
    // no route back.
    setDepth (route.target, route.source, 0.0f);
}

const std::vector<ModulationMatrix::Route>& ModulationMatrix::getRoutes() const noexcept
{
    JUCE_ASSERT_MESSAGE_THREAD
    return routes;
}

int ModulationMatrix::indexOfRoute (const juce::RangedAudioParameter* target, ModulationSource source) const noexcept
{
    JUCE_ASSERT_MESSAGE_THREAD
    const auto found =
        std::find_if (routes.begin(), routes.end(), [&] (const Route& r) { return r.target == target && r.source == source; });
    // Linear search; -1 when the pair has no route.
    return found != routes.end() ? (int) std::distance (routes.begin(), found) : -1;
}
