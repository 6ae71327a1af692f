// How a note starts: from silence at the settings of the moment, whatever the voice
// played before; on a voice still sounding, with its ramps and glides.
#include "tests/support/SignalMeasures.h"
#include "tests/support/SynthTestRig.h"

#include <gtest/gtest.h>

#include <complex>
#include <tuple>

using namespace SynthTest;
using namespace SignalMeasures;

namespace
{
constexpr double rate = 48000.0;
constexpr int millisecond = 48;
constexpr int newNote = 96; // about 2.1 cycles in a millisecond: a level per window that ignores phase

// A parameter in its own units, or with a source the depth of a route to it.
struct Setting
{
    const char* id;
    float value;
    int routeFrom = -1;
};

void apply (Rig& rig, const std::vector<Setting>& settings)
{
    for (const auto& s : settings)
    {
        if (s.routeFrom < 0)
            rig.set (s.id, s.value);
        else
            rig.synth().modulationMatrix.setDepth (&rig.parameter (s.id), (ModulationSource) s.routeFrom, s.value);
    }
}

std::vector<float> mid (const Rig& rig, int from, int to)
{
    auto left = rig.channel (0, from, to);
    const auto right = rig.channel (1, from, to);
    for (size_t i = 0; i < left.size(); ++i)
        left[i] += right[i];
    return left;
}
} // namespace

TEST (NoteStart, FromSilenceMatchesAFreshProcessorWhateverChangedBetweenNotes)
{
    struct Case
    {
        const char* name;
        std::vector<Setting> fixed, before, after;
    };
    const int strike = toIndex (ModulationSource::mpeStrike), lfo1 = toIndex (ModulationSource::lfo1);
    const Case cases[] = {
        { "attack", {}, { { "ENV1ATTACK", 2.0f } }, { { "ENV1ATTACK", 0.001f } } },
        { "sustain", { { "ENV1DECAY", 0.002f } }, { { "ENV1SUSTAIN", 0.1f } }, { { "ENV1SUSTAIN", 0.8f } } },
        { "gain", {}, { { "OSC1GAIN", -30.0f } }, { { "OSC1GAIN", 6.0f } } },
        { "pan", {}, { { "OSC1PAN", -1.0f } }, { { "OSC1PAN", 0.7f } } },
        { "detune", {}, { { "OSC1DETUNE", -99.0f } }, { { "OSC1DETUNE", 50.0f } } },
        { "semitones", {}, { { "OSC1SEMI", -12.0f } }, { { "OSC1SEMI", 7.0f } } },
        { "cutoff", { { "FILTER1BYPASS", 1.0f } }, { { "FILTER1CUTOFF", 100.0f } }, { { "FILTER1CUTOFF", 3000.0f } } },
        { "resonance",
          { { "FILTER1BYPASS", 1.0f }, { "FILTER1CUTOFF", 4000.0f } },
          { { "FILTER1RESONANCE", 0.0f } },
          { { "FILTER1RESONANCE", 0.8f } } },
        { "route depth", {}, { { "OSC1GAIN", 0.0f, strike } }, { { "OSC1GAIN", -0.4f, strike } } },
        { "velocity through a route", { { "FILTER1BYPASS", 1.0f }, { "FILTER1CUTOFF", 0.5f, strike } }, {}, {} },
        { "LFO depth",
          { { "LFO1POLARITY", 1.0f }, { "LFO1PHASE", 0.5f }, { "LFO1FREQ", 5.0f }, { "OSC1PAN", 0.25f, lfo1 } },
          { { "LFO1DEPTH", 0.0f } },
          { { "LFO1DEPTH", 1.0f } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // The voice plays note 72 at velocity 127 and falls silent; then the settings
        // change and note 96 starts at velocity 60, on the same voice.
        Rig reused;
        apply (reused, c.fixed);
        apply (reused, c.before);
        reused.noteOn (2, 72, 127, 0);
        reused.noteOff (2, 72, 12288);
        reused.render (36864);
        ASSERT_EQ (reused.synth().getLastActiveVoiceIndex(), -1);
        apply (reused, c.after);
        reused.render (4608);
        const int start = reused.getPosition();
        reused.noteOn (2, newNote, 60, start);
        reused.render (9600);

        Rig fresh;
        apply (fresh, c.fixed);
        apply (fresh, c.after);
        fresh.noteOn (2, newNote, 60, 0);
        fresh.render (9600);

        // The worst 1 ms window of level and 2 ms window of pitch, against the fresh note.
        const double f = noteFrequency (newNote);
        double worstLevel = 0.0, worstCents = 0.0;
        int worstLevelWindow = -1, worstPitchWindow = -1;
        for (int w = 0; w < 100; ++w)
        {
            const int from = w * millisecond, to = from + millisecond;
            for (int ch = 0; ch < 2; ++ch)
            {
                const double got = toneAmplitude (reused.channel (ch, start + from, start + to), f, rate);
                const double expected = toneAmplitude (fresh.channel (ch, from, to), f, rate);
                const double error = std::abs (got - expected) / (expected + 1.0e-6);
                if (error > worstLevel)
                    std::tie (worstLevel, worstLevelWindow) = std::tuple (error, w);
            }
        }
        // Same pitch throughout: the phase between the two notes stays where it started.
        // Between windows 2 ms apart, a drift of d radians is a pitch error of
        // d / (2 pi f 2 ms) of the frequency.
        double lastPhase = 0.0;
        for (int w = 0; w < 25; ++w)
        {
            const int from = w * 2 * millisecond, to = from + 2 * millisecond;
            // Hann-weighted, the phase ignores the envelope.
            const double phase = std::arg (tonePhasor (mid (reused, start + from, start + to), f, rate)
                                           * std::conj (tonePhasor (mid (fresh, from, to), f, rate)));
            const double drift = std::remainder (phase - lastPhase, juce::MathConstants<double>::twoPi);
            const double error = 1200.0 * std::log2 (1.0 + drift / (juce::MathConstants<double>::twoPi * f * 0.002));
            if (w > 0 && std::abs (error) > std::abs (worstCents))
                std::tie (worstCents, worstPitchWindow) = std::tuple (error, w);
            lastPhase = phase;
        }
        EXPECT_LT (worstLevel, 0.02) << "level, millisecond " << worstLevelWindow;
        EXPECT_LT (std::abs (worstCents), 1.0) << "pitch, 2 ms window " << worstPitchWindow;
    }
}

TEST (NoteStart, AStolenVoiceStillGlidesFromItsNotesPitch)
{
    // Sixteen notes that fall silent but hold their voices; the seventeenth takes the
    // voice of note 41 (the oldest, not the lowest or highest) and glides up from it.
    Rig rig;
    rig.set ("ENV1DECAY", 0.001f);
    rig.set ("ENV1SUSTAIN", 0.0f);
    for (int i = 0; i < 16; ++i)
        rig.noteOn (2 + i % 15, 40 + i, 100, 0);
    rig.render (4608);
    ASSERT_EQ (peak (rig.channel (0, 4096, 4608)), 0.0);

    const int start = rig.getPosition();
    rig.noteOn (5, newNote, 100, start);
    rig.render (4608);

    const double early = zeroCrossingFrequency (mid (rig, start, start + 2 * millisecond), rate);
    const double late = zeroCrossingFrequency (mid (rig, start + 6 * millisecond, start + 10 * millisecond), rate);
    EXPECT_LT (cents (early, noteFrequency (newNote)), -300.0);
    EXPECT_NEAR (cents (late, noteFrequency (newNote)), 0.0, 1.0);
}

TEST (NoteStart, GainStagesRampOverTenMilliseconds)
{
    // Pressure halves the level of a held note; the first gain stage takes it over
    // N samples. Against the same note without pressure, sample k of the ramp holds
    // 1 + (k + 1) (r - 1) / N of it, r being the final ratio.
    for (const auto& rateAndSteps : { std::pair { 44100.0, 441 }, std::pair { 48000.0, 480 } })
    {
        const double sampleRate = rateAndSteps.first;
        const int steps = rateAndSteps.second;
        const int at = 16384;
        const auto play = [&] (bool press) {
            auto rig = std::make_unique<Rig> (sampleRate, 512);
            rig->noteOn (2, 69, 127, 0);
            if (press)
                rig->add (juce::MidiMessage::channelPressureChange (2, 64), at);
            rig->render (at + 2048);
            return rig;
        };
        const auto pressed = play (true), steady = play (false);
        const auto p = pressed->channel (0, at, at + 2048), s = steady->channel (0, at, at + 2048);

        size_t loudest = 1000;
        for (size_t k = 1000; k < 2000; ++k)
            loudest = std::abs (s[k]) > std::abs (s[loudest]) ? k : loudest;
        const double finalRatio = p[loudest] / s[loudest];
        ASSERT_NEAR (finalRatio, juce::MPEValue::from7BitInt (64).asUnsignedFloat(), 1.0e-4);
        double sum = 0.0;
        int count = 0;
        for (int k = 50; k < 400; ++k)
        {
            if (std::abs (s[(size_t) k]) < 0.01f)
                continue;
            sum += (k + 1) * (finalRatio - 1.0) / (p[(size_t) k] / s[(size_t) k] - 1.0);
            ++count;
        }
        EXPECT_NEAR (sum / count, steps, 0.05) << sampleRate;
    }
}
