// The oscillator's own costs: one oscillator chunk (8 unison voices, 16 table readers,
// 64 samples), in ns per table read, beside a reference kernel that does only the plain
// work of a read. The whole engine's figures are TavrelEngineBench's.
#include "engine/dsp/WavetableOscillator.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace
{
constexpr int chunkSize = 64;

std::vector<float> sawCycle()
{
    std::vector<float> saw (WavetableSet::tableSize);
    for (size_t i = 0; i < saw.size(); ++i)
        saw[i] = 2.0f * (float) i / (float) saw.size() - 1.0f;
    return saw;
}

std::shared_ptr<const WavetableSet> sawSet()
{
    const auto saw = sawCycle();
    return WavetableSet::fromSamples (saw.data(), (int) saw.size());
}

void countReads (benchmark::State& state, std::int64_t readsPerIteration)
{
    state.counters["ns_per_read"] =
        benchmark::Counter ((double) readsPerIteration, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed (state.iterations() * readsPerIteration);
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
    countReads (state, 2 * state.range (0) * chunkSize);
}

// The reference: the plain linear-interpolation read, 16 fixed-point phases over one
// table in L1, alternate readers into the two channels, each reader's loop over the
// chunk left to the compiler's vectoriser (the fastest plain form on this machine).
// No pitch update, no band choice, no settings: only the reads.
template <int fractionBits>
void addReads (const float* __restrict table, float* __restrict out, std::uint32_t& phase, std::uint32_t increment, float gain)
{
    auto p = phase;
    for (int i = 0; i < chunkSize; ++i)
    {
        const auto index = (std::int32_t) (p >> fractionBits);
        const float frac = (float) (std::int32_t) (p & ((1u << fractionBits) - 1)) * (1.0f / (float) (1u << fractionBits));
        const float cur = table[index];
        out[i] += (cur + (table[index + 1] - cur) * frac) * gain;
        p += increment;
    }
    phase = p;
}

void referenceKernel (benchmark::State& state)
{
    constexpr int readers = 16, fractionBits = 22;
    const auto set = sawSet();
    const float* table = set->getBand (3);

    std::array<std::uint32_t, readers> phase {}, increment {};
    for (int r = 0; r < readers; ++r)
    {
        increment[(size_t) r] = (std::uint32_t) ((1024.0 * (220.0 + r) / 48000.0) * (1 << fractionBits));
        phase[(size_t) r] = (std::uint32_t) r * 0x10000000u;
    }

    alignas (16) float channels[2][chunkSize] {};
    for (auto _ : state)
    {
        for (int r = 0; r < readers; ++r)
            addReads<fractionBits> (table, channels[r & 1], phase[(size_t) r], increment[(size_t) r], 0.05f);
        benchmark::DoNotOptimize (channels);
        benchmark::ClobberMemory();
    }
    countReads (state, readers * chunkSize);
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
    countReads (state, chunkSize);
}

} // namespace

BENCHMARK (oscillatorChunk)->ArgNames ({ "voices", "gliding" })->Args ({ 8, 0 })->Args ({ 8, 1 })->Args ({ 1, 0 });
BENCHMARK (referenceKernel);
BENCHMARK (unisonVoiceRender);

namespace
{
// The console table, then the oscillator's cost per read against the reference's.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    RatioReporter() : ConsoleReporter (OO_Tabular) {}

    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);
        for (const auto& run : runs)
        {
            const auto counter = run.counters.find ("ns_per_read");
            if (run.run_type != Run::RT_Iteration || counter == run.counters.end())
                continue;
            const auto name = run.benchmark_name();
            if (name == "referenceKernel")
                reference = counter->second.value;
            else if (name == "oscillatorChunk/voices:8/gliding:0")
                oscillator = counter->second.value;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (reference > 0.0 && oscillator > 0.0)
            std::printf ("table read: oscillator (8 unison voices) %.3f ns, reference kernel %.3f ns, ratio %.2f\n", oscillator * 1.0e9,
                         reference * 1.0e9, oscillator / reference);
    }

private:
    double reference = 0.0, oscillator = 0.0;
};
} // namespace

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
