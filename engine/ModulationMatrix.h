#pragma once

#include "engine/ModulationSource.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <unordered_map>
#include <vector>

// Per target parameter one depth for each modulation source. The set of targets is
// fixed when the synthesiser is built; afterwards only the depths change, so any
// thread may look entries up without a lock. The editor stores depths, the voices
// load them once per chunk.
class ModulationMatrix
{
public:
    using Depths = std::array<std::atomic<float>, numModulationSources>;

    static constexpr int numTargets = 62;

    // Construction only: adds a target with every depth 0 (a second add is ignored).
    void addTarget (juce::RangedAudioParameter* target);

    // nullptr when the parameter is no target. Never inserts.
    Depths* find (const juce::RangedAudioParameter* target) noexcept;
    const Depths* find (const juce::RangedAudioParameter* target) const noexcept;

    // The target's position in creation order, or -1 when it is no target.
    int indexOf (const juce::RangedAudioParameter* target) const noexcept;

    // Depths are limited to -1..+1; a non-finite depth is stored as 0. Returns false
    // (and changes nothing) when the parameter is no target.
    bool setDepth (const juce::RangedAudioParameter* target, ModulationSource source, float depth) noexcept;
    float getDepth (const juce::RangedAudioParameter* target, ModulationSource source) const noexcept;

    // The depths of the target at a creation-order index; nullptr outside.
    const Depths* getDepths (int index) const noexcept;

    // The targets in creation order.
    const std::vector<juce::RangedAudioParameter*>& getTargets() const noexcept { return targets; }
    int size() const noexcept { return (int) targets.size(); }

private:
    struct Entry
    {
        int index = 0;
        Depths depths;
    };

    std::unordered_map<const juce::RangedAudioParameter*, Entry> entries;
    std::vector<juce::RangedAudioParameter*> targets;
    std::vector<const Depths*> depthsByIndex; // map nodes never move
};
