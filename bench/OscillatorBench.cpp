// Cost of one oscillator chunk: 8 unison voices (16 table readers) over 64 samples.
#include "engine/WavetableOscillator.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int chunkSize = 64;

std::shared_ptr<const WavetableSet> sawSet()
{
    std::vector<float> saw (WavetableSet::tableSize);
    for (size_t i = 0; i < saw.size(); ++i)
        saw[i] = 2.0f * (float) i / (float) saw.size() - 1.0f;
    return WavetableSet::fromSamples (saw.data(), (int) saw.size());
}

// range(0): unison voices; range(1): 1 when the pitch moves every chunk (a glide or
// vibrato), which redoes every reader's pitch update.
void oscillatorChunk (benchmark::State& state)
{
    const auto set = sawSet();
    WavetableOscillator osc;
    osc.setTableSet (set.get());
    osc.setSampleRate (48000.0f);
    osc.numUnisonVoices = (int) state.range (0);
    osc.unisonDetune = 0.3f;
    osc.unisonSpread = 0.5f;
    osc.gain = 0.5f;
    osc.pitch = 57.0f;

    const bool gliding = state.range (1) != 0;
    juce::AudioBuffer<float> chunk (2, chunkSize);
    for (auto _ : state)
    {
        if (gliding)
            osc.pitch = osc.pitch < 69.0f ? osc.pitch + 0.01f : 57.0f;
        chunk.clear();
        osc.render (chunk, chunkSize);
        benchmark::DoNotOptimize (chunk.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    // Every unison voice reads the table twice per sample: once per channel copy.
    const auto readsPerChunk = 2 * state.range (0) * chunkSize;
    state.counters["ns_per_read"] = benchmark::Counter ((double) readsPerChunk,
                                                        benchmark::Counter::kIsIterationInvariantRate
                                                            | benchmark::Counter::kInvert);
    state.SetItemsProcessed (state.iterations() * readsPerChunk);
}
// The table reading alone, for one reader, without the per-chunk pitch update.
void unisonVoiceRender (benchmark::State& state)
{
    const auto set = sawSet();
    UnisonVoice voice;
    voice.setTableSet (set.get());
    voice.sampleRate = 48000.0f;
    voice.gain = 0.5f;
    voice.setNote (57.0f);

    std::vector<float> chunk (chunkSize);
    for (auto _ : state)
    {
        voice.render (chunk.data(), chunkSize);
        benchmark::DoNotOptimize (chunk.data());
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_read"] = benchmark::Counter ((double) chunkSize,
                                                        benchmark::Counter::kIsIterationInvariantRate
                                                            | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (oscillatorChunk)->ArgNames ({ "voices", "gliding" })->Args ({ 8, 0 })->Args ({ 8, 1 })->Args ({ 1, 0 });
BENCHMARK (unisonVoiceRender);

BENCHMARK_MAIN();
