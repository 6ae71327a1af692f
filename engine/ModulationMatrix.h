#pragma once

#include "engine/ModulationSource.h"
#include "engine/parameters/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <unordered_map>
#include <vector>

// Per target parameter one depth for each modulation source. The set of targets is
// fixed when the synthesiser is built; afterwards only the depths change, so any
// thread may look entries up without a lock. The voices load depths once per chunk.
//
// The matrix also keeps the list of routes the user made, so that any editor, however
// late it is built, shows every route that sounds. The list and every depth write
// belong to the message thread; the audio thread reads only the atomic depths.
class ModulationMatrix
{
public:
    using Depths = std::array<std::atomic<float>, numModulationSources>;

    // One source joined to one target; its depth is the target's slot for the source.
    struct Route
    {
        const juce::RangedAudioParameter* target = nullptr;
        ModulationSource source = ModulationSource::lfo1;
    };

    static constexpr int numTargets = ParameterTable::numModulationTargets();

    // Construction only: adds a target with every depth 0 (a second add is ignored).
    void addTarget (juce::RangedAudioParameter* target);

    // nullptr when the parameter is no target. Never inserts.
    const Depths* find (const juce::RangedAudioParameter* target) const noexcept;

    // The target's position in creation order, or -1 when it is no target.
    int indexOf (const juce::RangedAudioParameter* target) const noexcept;

    // Message thread. Depths are limited to -1..+1; a non-finite depth is stored as 0.
    // A depth other than 0 on a route not yet listed appends it to the routes, so the
    // list holds every route that sounds. Returns false (and changes nothing) when the
    // parameter is no target or the source is unknown. Never allocates.
    bool setDepth (const juce::RangedAudioParameter* target, ModulationSource source, float depth) noexcept;

    // Any thread: the depth stored last; 0 for an unknown target or source.
    float getDepth (const juce::RangedAudioParameter* target, ModulationSource source) const noexcept;

    // The depths of the target at a creation-order index; nullptr outside.
    const Depths* getDepths (int index) const noexcept;

    // The targets in creation order.
    const std::vector<juce::RangedAudioParameter*>& getTargets() const noexcept { return targets; }
    int size() const noexcept { return (int) targets.size(); }

    //==============================================================================
    // The routes, message thread only, in the order they were made.

    // Appends a route at the depth it has (0, since every sounding route is listed).
    // Returns false when the parameter is no target or the route is listed already.
    bool addRoute (const juce::RangedAudioParameter* target, ModulationSource source) noexcept;

    // Silences the route at a list position and takes it off the list; the routes
    // behind it move up and keep their depths. Positions outside do nothing.
    void removeRoute (int index) noexcept;

    const std::vector<Route>& getRoutes() const noexcept;
    int indexOfRoute (const juce::RangedAudioParameter* target, ModulationSource source) const noexcept;

private:
    struct Entry
    {
        int index = 0;
        Depths depths;
    };

    // The depth of a source on a target; nullptr when either is unknown.
    std::atomic<float>* slotOf (const juce::RangedAudioParameter* target, ModulationSource source) noexcept;

    std::unordered_map<const juce::RangedAudioParameter*, Entry> entries;
    std::vector<juce::RangedAudioParameter*> targets;
    std::vector<const Depths*> depthsByIndex; // map nodes never move
    std::vector<Route> routes;                // room for every slot, reserved as targets are added
};
