#include "engine/dsp/UnisonVoice.h"

#include <cmath>

#if JUCE_USE_SSE_INTRINSICS
#include <emmintrin.h>
#endif

namespace
{
constexpr std::uint32_t fractionMask (int bits) { return (std::uint32_t (1) << bits) - 1; }

// The plain form of the inner loop of every oscillator, for any count of samples.
// Locals only, and no aliasing between the table and the destination, so that the
// compiler may vectorise it.
template <int fractionBits>
std::uint32_t addReads (const float* __restrict table, float* __restrict destination, int numSamples, std::uint32_t position,
                        std::uint32_t increment, float gain) noexcept
{
    constexpr auto mask = fractionMask (fractionBits);
    constexpr float fractionScale = 1.0f / (float) (std::uint64_t (1) << fractionBits);

    // Branch-free: the guard sample after the table's end stands for sample 0.
    for (int i = 0; i < numSamples; ++i)
    {
        // Signed 32-bit values: both fit, and they convert and index without widening.
        const auto index = (std::int32_t) (position >> fractionBits);
        const float frac = (float) (std::int32_t) (position & mask) * fractionScale;
        const float cur = table[index];
        const float next = table[index + 1];
        destination[i] += (cur + (next - cur) * frac) * gain;
        position += increment;
    }
    return position;
}

#if JUCE_USE_SSE_INTRINSICS
// Four samples at a time. A sample and its neighbour sit side by side in the table,
// so one 64-bit load fetches both, and two shuffles sort four such pairs into the
// current and the next values. The table positions are counted in a scalar register
// as well, which spares the vector unit the extraction of the indices. The same
// arithmetic as the plain form, lane by lane.
template <int fractionBits>
std::uint32_t addInterpolatedReads (const float* table, float* destination, int numSamples, std::uint32_t position, std::uint32_t increment,
                                    float gain) noexcept
{
    const int numVectors = numSamples / 4;
    if (numVectors > 0)
    {
        const __m128i mask = _mm_set1_epi32 ((int) fractionMask (fractionBits));
        const __m128 fractionScale = _mm_set1_ps (1.0f / (float) (std::uint64_t (1) << fractionBits));
        const __m128 gains = _mm_set1_ps (gain);
        const __m128i step = _mm_set1_epi32 ((int) (increment * 4u));
        __m128i positions = _mm_set_epi32 ((int) (position + 3u * increment), (int) (position + 2u * increment),
                                           (int) (position + increment), (int) position);

        const auto pairAt = [table] (std::uint32_t p) { return reinterpret_cast<const __m64*> (table + (p >> fractionBits)); };

        for (int v = 0; v < numVectors; ++v)
        {
            const __m128 frac = _mm_mul_ps (_mm_cvtepi32_ps (_mm_and_si128 (positions, mask)), fractionScale);
            const __m128 pairs01 = _mm_loadh_pi (_mm_loadl_pi (_mm_setzero_ps(), pairAt (position)), pairAt (position + increment));
            const __m128 pairs23 =
                _mm_loadh_pi (_mm_loadl_pi (_mm_setzero_ps(), pairAt (position + 2u * increment)), pairAt (position + 3u * increment));
            const __m128 cur = _mm_shuffle_ps (pairs01, pairs23, _MM_SHUFFLE (2, 0, 2, 0));
            const __m128 next = _mm_shuffle_ps (pairs01, pairs23, _MM_SHUFFLE (3, 1, 3, 1));

            const __m128 value = _mm_mul_ps (_mm_add_ps (cur, _mm_mul_ps (_mm_sub_ps (next, cur), frac)), gains);
            float* out = destination + 4 * v;
            _mm_storeu_ps (out, _mm_add_ps (_mm_loadu_ps (out), value));
            positions = _mm_add_epi32 (positions, step);
            position += 4u * increment;
        }
    }

    const int done = 4 * numVectors;
    return addReads<fractionBits> (table, destination + done, numSamples - done, position, increment, gain);
}
#else
template <int fractionBits>
std::uint32_t addInterpolatedReads (const float* table, float* destination, int numSamples, std::uint32_t position, std::uint32_t increment,
                                    float gain) noexcept
{
    return addReads<fractionBits> (table, destination, numSamples, position, increment, gain);
}
#endif
} // namespace

void UnisonVoice::setNote (float noteNumber) noexcept
{
    // Most chunks repeat the last note; a NaN never compares equal and is redone.
    if (! (noteNumber == lastNote))
    {
        lastNote = noteNumber;
        const float fromA = noteNumber - 69.0f;
        lastNoteFrequency = (float) (440.0 * std::exp2 ((double) fromA / 12.0));
    }
    setFrequency (lastNoteFrequency);
}

void UnisonVoice::setTableSet (const WavetableSet* newSet) noexcept
{
    tableSet = newSet;
    updatePlayingTable();
}

void UnisonVoice::updatePlayingTable() noexcept { playingTable = tableSet != nullptr ? tableSet->getBand (currentBand) : nullptr; }

void UnisonVoice::changeFrequency (float newFrequency) noexcept
{
    if (sampleRate != lastSampleRate)
    {
        lastSampleRate = sampleRate;
        tablePerSecond = (double) tableSize / (double) sampleRate;
    }
    frequency = newFrequency;
    currentBand = WavetableSet::chooseBand (frequency, sampleRate);
    increment = currentBand >= 0 ? phaseIncrement() : 0;
    updatePlayingTable();
}

float UnisonVoice::getPhase() const noexcept { return (float) ((double) phase / (double) (std::uint64_t (1) << fractionBits)); }

std::uint32_t UnisonVoice::phaseIncrement() const noexcept
{
    // Whole table turns change nothing, so only the remainder is kept; the fixed-point
    // conversion is then in range however far above the audible range the note lies.
    double samplesPerOutput = (double) frequency * tablePerSecond;
    if (! (samplesPerOutput >= 0.0 && samplesPerOutput < (double) tableSize))
    {
        if (! std::isfinite (samplesPerOutput))
            return 0;
        samplesPerOutput -= (double) tableSize * std::floor (samplesPerOutput / tableSize);
    }
    constexpr double scale = (double) (std::uint64_t (1) << fractionBits);
    return (std::uint32_t) (std::uint64_t) (samplesPerOutput * scale + 0.5);
}

void UnisonVoice::render (float* destination, int numSamples) noexcept
{
    const float* table = playingTable;
    if (table == nullptr || numSamples <= 0)
        return;

    // A silent copy (a full spread, a gain of 0) only moves on.
    if (gain == 0.0f)
        phase += increment * (std::uint32_t) numSamples;
    else
        phase = addInterpolatedReads<fractionBits> (table, destination, numSamples, phase, increment, gain);
}

void UnisonVoice::render (juce::AudioBuffer<float>& target, int numSamples) noexcept
{
    numSamples = juce::jmin (numSamples, target.getNumSamples());

    const auto start = phase;
    for (int channel = 0; channel < target.getNumChannels(); ++channel)
    {
        phase = start; // every channel carries the same samples
        render (target.getWritePointer (channel), numSamples);
    }
}
