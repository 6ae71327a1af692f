/*
 * Keeps one voice's modulation state. The constructor makes one cache and one smoother per matrix
 * target. Each chunk, the audio thread calls setSources, then smoothedValue for each target it
 * reads, then advance. addRoutes adds depth times source to the target's normalised base and
 * limits the result to 0..1. Each target's cache saves the parameter conversions while values hold
 * still. The editor's modulatedNormalised does the same sum from the atomic copies of the sources,
 * so it never touches the smoothers or caches.
 */
#include "engine/VoiceModulation.h"

#include <cmath>

namespace
{
constexpr float smoothingSeconds = 0.01f; // 440 steps at 44.1 kHz, as the parameters always had

// base plus the sum of depth x source over the sources, limited to 0..1. The products
// are summed in four independent rows (in the same order on every thread), which keeps
// the chain of dependent additions short.
template <typename SourceValue>
float addRoutes (float base, const ModulationMatrix::Depths& depths, SourceValue&& source) noexcept
{
    static_assert (numModulationSources == 12, "three groups of four sources");
    const auto product = [&] (int i) { return depths[(size_t) i].load (std::memory_order_relaxed) * source (i); };
    const float a = product (0) + product (4) + product (8);
    const float b = product (1) + product (5) + product (9);
    const float c = product (2) + product (6) + product (10);
    const float d = product (3) + product (7) + product (11);

    const float v = base + ((a + b) + (c + d));
    // A NaN or infinite depth or source falls back to the unmodulated base, so no smoother is ever
    // aimed at a non-finite value. For example, base 0.8 with routes summing to 0.5 gives 1.0.
    return std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, v) : juce::jlimit (0.0f, 1.0f, base);
}
} // namespace

VoiceModulation::VoiceModulation (const ModulationMatrix& m) : matrix (m)
{
    // The atomics in a std::array start without a value, so they are stored as 0 before any editor
    // query can read them.
    for (auto& source : modulationSources)
        source.store (0.0f);

    parameterSmoothers.resize ((size_t) matrix.size());
    for (auto* target : matrix.getTargets())
    {
        TargetCache cache;
        // Cast once here, so normalisedBase can read the stored value directly. A parameter of
        // neither kind leaves both null and is normalised on every read.
        cache.floatParameter = dynamic_cast<const juce::AudioParameterFloat*> (target);
        cache.intParameter = dynamic_cast<const juce::AudioParameterInt*> (target);
        // The count of caches so far is this target's position in getTargets, so cache i holds the
        // depths of target i.
        cache.depths = matrix.getDepths ((int) targetCaches.size());
        targetCaches.push_back (cache);
    }
}

void VoiceModulation::prepare (double sampleRate)
{
    for (auto& smoother : parameterSmoothers)
        smoother.reset (sampleRate, smoothingSeconds);
}

void VoiceModulation::setSources (const SourceValues& values) noexcept
{
    // Published whole, so the editor's query reads each value untorn.
    for (size_t i = 0; i < values.size(); ++i)
    {
        // The audio thread reads the plain copy; the atomic is only for other threads.
        sourceValues[i] = values[i];
        modulationSources[i].store (values[i], std::memory_order_relaxed);
    }
}

void VoiceModulation::settle() noexcept
{
    const auto& targets = matrix.getTargets();
    for (size_t i = 0; i < parameterSmoothers.size(); ++i)
        parameterSmoothers[i].setCurrentAndTargetValue (modulatedTarget (targets[i], (int) i));
}

void VoiceModulation::advance (int numSamples) noexcept
{
    // Moves each ramp by the chunk's length, so the next smoothedValue reads the value at the next
    // chunk's start.
    for (auto& smoother : parameterSmoothers)
        smoother.skip (numSamples);
}

//==============================================================================
float VoiceModulation::normalisedBase (const juce::RangedAudioParameter* parameter, TargetCache& cache) noexcept
{
    // The stored value decides the normalised one; a NaN never matches and is redone.
    float stored;
    if (cache.floatParameter != nullptr)
        stored = cache.floatParameter->get();
    else if (cache.intParameter != nullptr)
        stored = (float) cache.intParameter->get();
    else
        return parameter->getValue();

    if (! (stored == cache.stored))
    {
        cache.stored = stored;
        // getValue does the possibly costly normalising conversion, so it runs only when the
        // stored value changes.
        cache.base = parameter->getValue();
    }
    return cache.base;
}

float VoiceModulation::modulatedTarget (const juce::RangedAudioParameter* parameter, int targetIndex) noexcept
{
    auto& cache = targetCaches[(size_t) targetIndex];
    const float base = normalisedBase (parameter, cache);
    const auto* depths = cache.depths;
    // A target without depths plays its base unmodulated.
    return depths != nullptr ? addRoutes (base, *depths, [this] (int i) { return sourceValues[(size_t) i]; }) : base;
}

float VoiceModulation::smoothedValue (const juce::RangedAudioParameter* parameter, int targetIndex) noexcept
{
    // A parameter that is not a target is neither smoothed nor cached, and is converted on every
    // call.
    if (targetIndex < 0)
        return parameter->convertFrom0to1 (parameter->getValue());

    auto& cache = targetCaches[(size_t) targetIndex];
    auto& smoother = parameterSmoothers[(size_t) targetIndex];
    smoother.setTargetValue (modulatedTarget (parameter, targetIndex));
    // Limited again so that convertFrom0to1 only ever sees values from 0 to 1.
    const float normalised = juce::jlimit (0.0f, 1.0f, smoother.getCurrentValue());

    // A limited value is never -1, so the first call always converts.
    if (normalised != cache.normalised)
    {
        cache.normalised = normalised;
        cache.value = parameter->convertFrom0to1 (normalised);
    }
    return cache.value;
}

float VoiceModulation::modulatedNormalised (const juce::RangedAudioParameter* parameter, int targetIndex) const noexcept
{
    // Reads the parameter and the matrix directly rather than the cache, because the cache belongs
    // to the audio thread.
    const float base = parameter->getValue();
    const auto* depths = matrix.getDepths (targetIndex);
    if (depths == nullptr)
        return base;

    return addRoutes (base, *depths, [this] (int i) { return modulationSources[(size_t) i].load (std::memory_order_relaxed); });
}
