// Whole-engine figures: real-time factors of three patches at 48 kHz in 512-sample
// blocks, one oscillator's table read beside the plainest read this machine runs,
// and the costs of construction, the drawn-table hand-over and state save and restore.
#include "engine/parameters/ParameterIds.h"
#include "engine/Synth.h"
#include "engine/TavrelSynthAudioProcessor.h"
#include "engine/dsp/WavetableOscillator.h"

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// Builds one 1024-sample cycle by summing harmonics 1..harmonics, each a sine at amplitude 1/(2h):
// harmonic 1 at 0.5, harmonic 2 at 0.25. With harmonics of 0 or less the result is all zeros.
std::vector<float> cycle (int harmonics)
{
    // Starts at zero so the inner loop can accumulate with +=.
    std::vector<float> wave (1024);
    for (size_t i = 0; i < wave.size(); ++i)
        for (int h = 1; h <= harmonics; ++h)
            wave[i] += (float) (std::sin (juce::MathConstants<double>::twoPi * h * (double) i / 1024.0) / h / 2.0);
    return wave;
}

// A waveform folder of a given number of waves, named by TAVREL_WAVEFORM_DIR.
struct WaveFolder
{
    // Writes numWaves mono 32-bit WAV files, 16 per folder "SetN", so 64 waves fill Set0..Set3.
    // Wave w carries 1 + w % 40 harmonics. The constructor then points TAVREL_WAVEFORM_DIR at the
    // root.
    explicit WaveFolder (int numWaves)
    {
        // createTempFile only names a fresh path in the temp directory; this call turns that path
        // into a folder.
        root.createDirectory();
        for (int w = 0; w < numWaves; ++w)
        {
            const auto wave = cycle (1 + w % 40);
            auto file = root.getChildFile ("Set" + juce::String (w / 16)).getChildFile ("Wave" + juce::String (w) + ".wav");
            // Creates the SetN folder on the first wave of each set; for later waves it already
            // exists.
            file.getParentDirectory().createDirectory();
            juce::WavAudioFormat format;
            // The file is complete only once writer is destroyed at the end of this pass.
            std::unique_ptr<juce::AudioFormatWriter> writer (
                format.createWriterFor (new juce::FileOutputStream (file), 48000.0, 1, 32, {}, 0));
            const float* channels[] = { wave.data() };
            writer->writeFromFloatArrays (channels, 1, (int) wave.size());
        }
        // Set after every file is written, with overwrite 1 so it replaces the path a previous
        // folder left. Each benchmark builds its folder before its processor.
        setenv ("TAVREL_WAVEFORM_DIR", root.getFullPathName().toRawUTF8(), 1);
    }
    // Removes the folder when the benchmark returns; the environment variable still names the
    // removed path.
    ~WaveFolder() { root.deleteRecursively(); }

    juce::File root { juce::File::createTempFile ("bench-waves") };
};

void set (TavrelSynthAudioProcessor& p, const juce::String& id, float value)
{
    auto* parameter = p.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// 0: one note of the default patch; 1: sixteen; 2: the full load.
void configure (TavrelSynthAudioProcessor& p, int patch)
{
    // Patches 0 and 1 keep the defaults; they differ only in the note count that realTimeFactor
    // chooses.
    if (patch < 2)
        return;
    // k from 1 to 4 picks one of the four numbered variants of each OSC1 id; OSC1TYPE receives k
    // itself, so the four take types 1, 2, 3 and 4.
    for (int k = 1; k <= 4; ++k)
    {
        set (p, makeParameterId (ParameterIds::OSC1BYPASS, k), 1.0f);
        set (p, makeParameterId (ParameterIds::OSC1UNISONVOICES, k), 8.0f);
        set (p, makeParameterId (ParameterIds::OSC1UNISONDETUNE, k), 0.3f);
        set (p, makeParameterId (ParameterIds::OSC1UNISONSPREAD, k), 0.7f);
        set (p, makeParameterId (ParameterIds::OSC1TYPE, k), (float) k);
    }
    set (p, ParameterIds::FILTER1BYPASS, 1.0f);
    set (p, ParameterIds::FILTER1CUTOFF, 2000.0f);

    auto& synth = p.getSynth();
    auto& matrix = synth.modulationMatrix;
    // Each route gives one parameter a depth of 0.2 from one LFO; the four routes use four
    // different LFOs.
    const auto route = [&] (const juce::String& id, ModulationSource lfo) { matrix.setDepth (p.apvts.getParameter (id), lfo, 0.2f); };
    route (ParameterIds::OSC1SEMI, ModulationSource::lfo1);
    route (ParameterIds::OSC1PAN, ModulationSource::lfo2);
    route (ParameterIds::OSC1GAIN, ModulationSource::lfo3);
    route (ParameterIds::FILTER1CUTOFF, ModulationSource::lfo4);
}

// range(0) selects the patch. Each iteration processes one 512-sample block, about 10.67 ms of
// audio at 48 kHz.
void realTimeFactor (benchmark::State& state)
{
    const int patch = (int) state.range (0);
    WaveFolder folder (8);
    TavrelSynthAudioProcessor processor;
    configure (processor, patch);
    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    // Patch 0 plays one note; patches 1 and 2 play sixteen.
    const int notes = patch == 0 ? 1 : 16;
    for (int n = 0; n < notes; ++n)
        midi.addEvent (juce::MidiMessage::noteOn (2 + n % 15, 40 + 3 * n, (juce::uint8) 100), 0);
    // One untimed block delivers the note-ons. Clearing midi afterwards means the timed blocks
    // only sustain the notes and never retrigger them.
    processor.processBlock (buffer, midi);
    midi.clear();

    for (auto _ : state)
    {
        processor.processBlock (buffer, midi);
        // Keeps the output observable so the compiler cannot drop the block's work.
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    // Seconds of audio per second of work.
    state.counters["realtime_factor"] = benchmark::Counter ((double) blockSize / sampleRate, benchmark::Counter::kIsIterationInvariantRate);
}

// One oscillator of 8 unison voices (16 table readers), 64 samples per render.
void oscillatorTableRead (benchmark::State& state)
{
    // A 40-harmonic cycle, built into a table set that the oscillator reads.
    const auto wave = cycle (40);
    const auto set = WavetableSet::fromSamples (wave.data(), (int) wave.size());
    WavetableOscillator osc;
    osc.setTableSet (set.get());
    osc.setSampleRate ((float) sampleRate);
    osc.numUnisonVoices = 8;
    osc.unisonDetune = 0.3f;
    osc.gain = 0.5f;
    osc.pitch = 57.0f;
    juce::AudioBuffer<float> chunk (2, 64);
    for (auto _ : state)
    {
        // Cleared each pass so every render starts from the same empty buffer rather than from the
        // previous output.
        chunk.clear();
        osc.render (chunk, 64);
        benchmark::DoNotOptimize (chunk.getReadPointer (0));
        benchmark::ClobberMemory();
    }
    // 16 readers times 64 samples gives 1024 reads per iteration; the inverted rate reports
    // seconds per read. For example, 2 µs per iteration gives about 1.95 ns per read.
    state.counters["ns_per_read"] =
        benchmark::Counter (16.0 * 64.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The reference: the plain linear-interpolation read of 16 phases over one table in L1.
void referenceTableRead (benchmark::State& state)
{
    const auto wave = cycle (40);
    std::vector<float> table (wave.begin(), wave.end());
    // A guard sample equal to the first lets index 1023 read index + 1 at 1024 without wrapping.
    table.push_back (table.front());
    float phases[16], increments[16], out[64] = {};
    for (int v = 0; v < 16; ++v)
    {
        // The readers start 37 samples apart, from 0 to 555.
        phases[v] = 37.0f * (float) v;
        // The step in samples is 1024 × 220 × (1 + 0.001v) / 48000, about 4.693 for v=0 and 4.764
        // for v=15.
        increments[v] = 1024.0f * 220.0f * (1.0f + 0.001f * (float) v) / (float) sampleRate;
    }
    // Phases innermost and the wrap without a branch, so the compiler may vectorise.
    for (auto _ : state)
    {
        for (int i = 0; i < 64; ++i)
        {
            float sum = 0.0f;
            for (int v = 0; v < 16; ++v)
            {
                const float phase = phases[v];
                const int index = (int) phase;
                const float frac = phase - (float) index;
                sum += table[(size_t) index] + frac * (table[(size_t) index + 1] - table[(size_t) index]);
                const float next = phase + increments[v];
                // Every step is far below 1024, so one conditional subtraction keeps the phase in
                // [0, 1024) and the index in 0..1023.
                phases[v] = next - (next >= 1024.0f ? 1024.0f : 0.0f);
            }
            out[i] = sum;
        }
        benchmark::DoNotOptimize (out);
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_read"] =
        benchmark::Counter (16.0 * 64.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Each iteration constructs and destroys a fresh processor while 64 waves in four folders are
// present.
void constructionWith64Waves (benchmark::State& state)
{
    WaveFolder folder (64);
    for (auto _ : state)
    {
        TavrelSynthAudioProcessor processor;
        benchmark::DoNotOptimize (&processor);
    }
}

// Only setCustomWavetable is timed; the processBlock between calls runs with timing paused.
void customTableHandOver (benchmark::State& state)
{
    WaveFolder folder (8);
    TavrelSynthAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> drawn (1, 1024);
    // A 30-harmonic cycle copied into the one-channel, 1024-sample drawn buffer.
    const auto wave = cycle (30);
    drawn.copyFrom (0, 0, wave.data(), 1024);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        processor.setCustomWavetable (drawn);
        state.PauseTiming();
        processor.processBlock (block, midi); // lets the replaced set retire
        state.ResumeTiming();
    }
}

// Times a full round trip: the state is saved to a fresh block and restored from it. The processor
// is never prepared here.
void stateSaveAndRestore (benchmark::State& state)
{
    WaveFolder folder (8);
    TavrelSynthAudioProcessor processor;
    for (auto _ : state)
    {
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        processor.setStateInformation (saved.getData(), (int) saved.getSize());
    }
}
} // namespace

// Runs once for each patch, 0, 1 and 2, reported in microseconds.
BENCHMARK (realTimeFactor)->ArgName ("patch")->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (oscillatorTableRead);
BENCHMARK (referenceTableRead);
BENCHMARK (constructionWith64Waves)->Unit (benchmark::kMillisecond);
BENCHMARK (customTableHandOver)->Unit (benchmark::kMicrosecond);
BENCHMARK (stateSaveAndRestore)->Unit (benchmark::kMicrosecond);

// Supplies main with the default console reporter.
BENCHMARK_MAIN();
