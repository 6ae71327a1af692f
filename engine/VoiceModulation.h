#pragma once

#include "engine/ModulationMatrix.h"
#include "engine/ModulationSource.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <limits>
#include <vector>

// One voice's modulation: the source values of its current chunk, the sum of depth x
// source that the matrix adds to each target parameter, and one smoother per target.
// Targets are addressed by their matrix index, which the voice finds once. The voice
// drives it on the audio thread; the editor's query reads only the published sources,
// the depths and the parameters.
class VoiceModulation
{
public:
    using SourceValues = std::array<float, numModulationSources>;

    // While the voice is built; the matrix outlives it.
    explicit VoiceModulation (const ModulationMatrix& matrix);

    // Never while a block renders (the voice's prepareToPlay): every smoother ramps
    // over 0.01 s at this rate and stands at its target.
    void prepare (double sampleRate);

    // Audio thread: the chunk's source values, also published for the editor's query.
    void setSources (const SourceValues& values) noexcept;

    // Audio thread: aims the target's smoother at the parameter's modulated value and
    // returns the smoothed value in the parameter's units, as it stands at the chunk's
    // start. A parameter that is no target (index -1) gives its own value.
    float smoothedValue (const juce::RangedAudioParameter* parameter, int targetIndex) noexcept;

    // Audio thread: every smoother stands at its modulated value at once (a note that
    // starts from silence glides in from nothing).
    void settle() noexcept;

    // Audio thread: every smoother moves on by a chunk.
    void advance (int numSamples) noexcept;

    // Any thread, reads only: the target's normalised value with the published
    // modulation added, limited to 0..1. Moves no smoother.
    float modulatedNormalised (const juce::RangedAudioParameter* parameter, int targetIndex) const noexcept;

private:
    // Most targets hold still from chunk to chunk, and converting between a value and
    // its normalised form (a power for skewed ranges) is the dearest part of reading
    // them. So each target keeps its last stored value with its normalised form, and
    // its last smoothed value with that value in its units; both are redone on change.
    struct TargetCache
    {
        const juce::AudioParameterFloat* floatParameter = nullptr;
        const juce::AudioParameterInt* intParameter = nullptr;
        const ModulationMatrix::Depths* depths = nullptr;
        float stored = std::numeric_limits<float>::quiet_NaN();
        float base = 0.0f;
        float normalised = -1.0f; // no value yet
        float value = 0.0f;
    };

    static float normalisedBase (const juce::RangedAudioParameter* parameter, TargetCache& cache) noexcept;
    // The modulated normalised value the smoother of the target is aimed at.
    float modulatedTarget (const juce::RangedAudioParameter* parameter, int targetIndex) noexcept;

    const ModulationMatrix& matrix;
    std::array<std::atomic<float>, numModulationSources> modulationSources; // published for the editor
    SourceValues sourceValues {};                                           // the audio thread's copy
    std::vector<juce::SmoothedValue<float>> parameterSmoothers;             // by modulation target index
    std::vector<TargetCache> targetCaches;                                  // by modulation target index

    JUCE_DECLARE_NON_COPYABLE (VoiceModulation)
};
