// MIDI in, audio out: each behaviour measured on the processor's rendered output.
#include "tests/support/SignalMeasures.h"
#include "tests/support/SynthTestRig.h"
#include "tests/support/TestWaves.h"

#include "engine/parameters/ParameterIds.h"

#include <gtest/gtest.h>

using namespace SynthTest;
using namespace SignalMeasures;
using namespace TestWaves;

namespace
{
constexpr double rate = 48000.0;
// Every sample position in these tests is counted at 48 kHz, so `second` samples make one second
// of output and second / 10 is 4800 samples.
constexpr int second = 48000;

// Amplitude of the single sine a note plays, on the left channel.
double heldAmplitude (Rig& rig, int from, int to) { return peak (rig.channel (0, from, to)); }

// The framework maps a 7-bit value onto 14 bits before dividing by 16383. So 127 gives exactly
// 1.0, 64 gives 8192 / 16383 and 32 gives 4096 / 16383, and the expected levels below use the same
// mapping.
double velocityLevel (int velocity) { return juce::MPEValue::from7BitInt (velocity).asUnsignedFloat(); }

// Pitch-wheel values run from 0 to 16383 with 8192 at rest, so 16383 is full bend up and 0 is full
// bend down.
juce::MidiMessage bend (int channel, int value) { return juce::MidiMessage::pitchWheel (channel, value); }
} // namespace

TEST (SynthEndToEnd, LevelIsLinearInVelocityAndPressureTakesOver)
{
    for (int velocity : { 1, 32, 64, 100, 127 })
    {
        Rig rig;
        rig.noteOn (2, 69, velocity, 0);
        rig.render (second / 4);
        // The window from 1/8 to 1/4 second lies past the attack, so a velocity of 64 must give
        // 0.075 times 8192 / 16383, about 0.0375, within 0.2 %.
        EXPECT_NEAR (heldAmplitude (rig, second / 8, second / 4), 0.075 * velocityLevel (velocity), 0.075 * 0.002) << velocity;
    }

    Rig rig;
    rig.noteOn (2, 69, 127, 0);
    // Pressure 64 arrives on the note's channel at a quarter second. Before it the level is the
    // full 0.075 of velocity 127; after it the level is 0.075 times the pressure's 8192 / 16383.
    rig.add (juce::MidiMessage::channelPressureChange (2, 64), second / 4);
    rig.render (second / 2);
    EXPECT_NEAR (heldAmplitude (rig, second / 8, second / 4), 0.075, 0.075 * 0.002);
    EXPECT_NEAR (heldAmplitude (rig, second * 3 / 8, second / 2), 0.075 * velocityLevel (64), 0.075 * 0.002);
}

TEST (SynthEndToEnd, NotesAndBendsAreInTuneWithinATenthOfACent)
{
    struct Case
    {
        const char* name;
        int channel, note, bendChannel, bendValue;
        double expectedNote;
    };
    const Case cases[] = {
        { "note 60", 2, 60, 0, 8192, 60.0 },
        { "note 69", 2, 69, 0, 8192, 69.0 },
        { "master bend up 2", 2, 60, 1, 16383, 62.0 },
        { "master bend down 2", 3, 69, 1, 0, 67.0 },
        { "member bend up 48", 2, 60, 2, 16383, 108.0 },
        { "member bend down 48", 4, 72, 4, 0, 24.0 },
    };

    for (const auto& c : cases)
    {
        Rig rig;
        rig.noteOn (c.channel, c.note, 100, 0);
        if (c.bendChannel != 0)
            rig.add (bend (c.bendChannel, c.bendValue), 64);
        rig.render (second + second / 10);

        // The window starts at 0.1 s, after the attack and after the bend at sample 64, and spans
        // one second of zero crossings.
        const double f = zeroCrossingFrequency (rig.channel (0, second / 10, second + second / 10), rate);
        EXPECT_NEAR (cents (f, noteFrequency (c.expectedNote)), 0.0, 0.1) << c.name << ": " << f << " Hz";
    }
}

TEST (SynthEndToEnd, MemberBendMovesOnlyTheLatestNoteOfItsChannel)
{
    Rig rig;
    rig.noteOn (2, 60, 100, 0);
    // Notes 60 and 64 share channel 2, and 64 starts later. The full bend at 0.1 s must move only
    // 64, up 48 semitones to 112, while 60 and the note 67 on channel 3 keep their pitch.
    rig.noteOn (2, 64, 100, 64);
    rig.noteOn (3, 67, 100, 128);
    rig.add (bend (2, 16383), 4800);
    rig.render (second);

    const auto after = rig.channel (0, second / 2, second);
    EXPECT_NEAR (toneAmplitude (after, noteFrequency (60), rate), 0.075 * velocityLevel (100), 0.002);
    EXPECT_NEAR (toneAmplitude (after, noteFrequency (67), rate), 0.075 * velocityLevel (100), 0.002);
    EXPECT_NEAR (toneAmplitude (after, noteFrequency (64 + 48), rate), 0.075 * velocityLevel (100), 0.002);
    // Nothing may be left at 64's unbent pitch.
    EXPECT_LT (toneAmplitude (after, noteFrequency (64), rate), 0.001);
}

TEST (SynthEndToEnd, SixteenVoicesSoundAndASeventeenthStealsTheOldestUnprotected)
{
    Rig rig;
    for (int i = 0; i < 16; ++i)
        rig.noteOn (2 + i % 15, 40 + 2 * i, 100, 64 * i);
    rig.render (second);
    // A last active index of 15 means all sixteen voices are in use.
    EXPECT_EQ (rig.synth().getLastActiveVoiceIndex(), 15);

    const auto sixteen = rig.channel (0, second / 4, second);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR (toneAmplitude (sixteen, noteFrequency (40 + 2 * i), rate), 0.075 * velocityLevel (100), 0.003) << i;

    // The lowest (40) and the highest (70) are protected; the oldest other is 42.
    rig.noteOn (5, 72, 100, rig.getPosition());
    rig.render (second);
    const auto seventeen = rig.channel (0, second + second / 4, 2 * second);
    EXPECT_NEAR (toneAmplitude (seventeen, noteFrequency (72), rate), 0.075 * velocityLevel (100), 0.003);
    // Note 42, at index 1, is the one taken for 72.
    EXPECT_LT (toneAmplitude (seventeen, noteFrequency (42), rate), 0.002);
    for (int i = 0; i < 16; ++i)
    {
        // Every other note must keep its full level after the steal.
        if (i != 1)
        {
            EXPECT_NEAR (toneAmplitude (seventeen, noteFrequency (40 + 2 * i), rate), 0.075 * velocityLevel (100), 0.003) << i;
        }
    }
}

TEST (SynthEndToEnd, EnvelopeTimesHoldToAChunkAndTheVoiceFreesAfterItsLastEnvelope)
{
    struct Case
    {
        float sustain, release;
        int heldSamples;
    };
    // Sustain 1 and sustain 0 (released mid-decay): both releases take their time.
    for (const Case c : { Case { 1.0f, 0.3f, second / 2 }, Case { 0.0f, 0.3f, second / 5 } })
    {
        Rig rig;
        rig.set ("ENV1ATTACK", 0.1f);
        rig.set ("ENV1DECAY", 1.0f);
        rig.set ("ENV1SUSTAIN", c.sustain);
        rig.set ("ENV1RELEASE", c.release);
        // A short release on envelope 2 keeps it from holding the voice past envelope 1's release,
        // which the voice-free check below depends on.
        rig.set ("ENV2RELEASE", 0.001f);
        rig.noteOn (2, 69, 127, 0);
        rig.noteOff (2, 69, c.heldSamples);
        rig.render (2 * second);

        // Attack: 98 % of the level is reached 98 % into the 0.1 s attack, to within a
        // chunk and a cycle of the tone.
        const auto left = rig.channel (0, 0, 2 * second);
        int reached = 0;
        // Finds the first sample that reaches 98 % of the full 0.075 level.
        while (reached < (int) left.size() && std::abs (left[(size_t) reached]) < 0.98f * 0.075f)
            ++reached;
        // 0.098 s is 4704 samples. The slack is a 64-sample chunk plus about 110 samples, one
        // cycle of 440 Hz at 48 kHz.
        EXPECT_NEAR (reached, 0.098 * second, 64 + 110) << c.sustain;

        // Release: silent within a chunk of note-off + release time, not before.
        const int releaseEnd = c.heldSamples + (int) (c.release * second);
        // Sound must remain from 600 to 64 samples before the end, and must be exactly zero from
        // 64 to 2000 samples after it.
        EXPECT_GT (peak (rig.channel (0, releaseEnd - 600, releaseEnd - 64)), 0.0) << c.sustain;
        EXPECT_EQ (peak (rig.channel (0, releaseEnd + 64, releaseEnd + 2000)), 0.0) << c.sustain;
        // An index of -1 means no voice is active, so the voice was freed once its release ended.
        EXPECT_EQ (rig.synth().getLastActiveVoiceIndex(), -1) << c.sustain;
    }

    // A modulation envelope that releases longer keeps the voice busy, and silent.
    Rig rig;
    rig.set ("ENV1RELEASE", 0.01f);
    // Envelope 1 ends 0.01 s after the note-off at 0.1 s, but envelope 3 runs on to about 0.6 s.
    rig.set ("ENV3RELEASE", 0.5f);
    rig.noteOn (2, 69, 127, 0);
    rig.noteOff (2, 69, second / 10);
    rig.render (second / 2);
    // At 0.5 s the voice is still active, yet the output from 0.25 s on is exactly zero. Another
    // 0.2 s, to 0.7 s, frees the voice.
    EXPECT_EQ (rig.synth().getLastActiveVoiceIndex(), 0);
    EXPECT_EQ (peak (rig.channel (0, second / 4, second / 2)), 0.0);
    rig.render (second / 5);
    EXPECT_EQ (rig.synth().getLastActiveVoiceIndex(), -1);
}

TEST (SynthEndToEnd, FirstNoteStartsAtItsPitchAndLevelWithoutSwoop)
{
    Rig rig;
    // Oscillator 1 is set to gain 0, centred, with a 1 ms attack, so each channel is expected at
    // the plain 0.075 level.
    rig.set ("OSC1GAIN", 0.0f);
    rig.set ("OSC1PAN", 0.0f);
    rig.set ("ENV1ATTACK", 0.001f);
    rig.noteOn (2, 69, 127, 0);
    rig.render (second / 10);

    // From the second millisecond on the note is at full level in both channels and at
    // its pitch: no glide from -24 semitones, hard left, -42 dB or a 20 Hz cutoff.
    const auto early = rig.channel (0, 96, 96 + 480);
    EXPECT_NEAR (peak (early), 0.075, 0.075 * 0.01);
    EXPECT_NEAR (peak (rig.channel (1, 96, 96 + 480)), 0.075, 0.075 * 0.01);
    EXPECT_NEAR (cents (zeroCrossingFrequency (early, rate), 440.0), 0.0, 1.0);
}

TEST (SynthEndToEnd, FilterOneCutsTwentyFourDecibelsPerOctaveAndOffChangesNothing)
{
    const auto renderSaw = [] (bool filterOn, const std::vector<std::pair<const char*, float>>& settings) {
        auto rig = std::make_unique<Rig>();
        rig->set ("OSC1TYPE", 1.0f); // the saw
        // FILTER1BYPASS at 1 gives the filtered render and 0 gives the dry one. The note is 36,
        // about 65.4 Hz.
        rig->set ("FILTER1BYPASS", filterOn ? 1.0f : 0.0f);
        rig->set ("FILTER1CUTOFF", 500.0f);
        rig->set ("FILTER1RESONANCE", 0.0f);
        for (const auto& [id, value] : settings)
            rig->set (id, value);
        rig->noteOn (2, 36, 127, 0);
        rig->render (second);
        return rig;
    };

    const auto dry = renderSaw (false, {});
    const auto wet = renderSaw (true, {});
    const auto dryTail = dry->channel (0, second / 4, second);
    const auto wetTail = wet->channel (0, second / 4, second);
    const double f0 = noteFrequency (36);

    // Ratio in dB of a harmonic's amplitude with filter 1 to its amplitude without, both measured
    // from 0.25 s to 1 s.
    const auto attenuation = [&] (int harmonic) {
        return juce::Decibels::gainToDecibels (toneAmplitude (wetTail, f0 * harmonic, rate) / toneAmplitude (dryTail, f0 * harmonic, rate));
    };
    const double octaveSlope = attenuation (31) - attenuation (62); // about 2 kHz to 4 kHz
    // The checks ask for a 24 dB per octave slope and for 4 kHz to sit below -40 dB. The 65 Hz
    // fundamental, far under the 500 Hz cutoff, must stay within 3 dB.
    EXPECT_NEAR (octaveSlope, 24.0, 3.0);
    EXPECT_LT (attenuation (62), -40.0);
    EXPECT_NEAR (attenuation (1), 0.0, 3.0);

    // Filter 1 off, filter 2 and MPEON in any state, routes to filter 2: bit-identical.
    const std::vector<std::vector<std::pair<const char*, float>>> changes {
        { { "FILTER1CUTOFF", 20.0f }, { "FILTER1RESONANCE", 1.0f }, { "FILTER1DRIVE", 8.0f } },
        { { "FILTER2BYPASS", 1.0f }, { "FILTER2CUTOFF", 20.0f }, { "FILTER2RESONANCE", 1.0f }, { "FILTER2DRIVE", 8.0f } },
        { { "MPEON", 0.0f } },
    };
    for (size_t i = 0; i < changes.size(); ++i)
    {
        const auto changed = renderSaw (false, changes[i]);
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (changed->channel (ch, 0, second), dry->channel (ch, 0, second)) << i;
    }

    // FILTER1BYPASS is not set here, and LFO 1 sweeps filter 2's cutoff, drive and resonance at
    // full depth. The left channel must still equal the dry render.
    Rig routed;
    routed.set ("OSC1TYPE", 1.0f);
    routed.set ("FILTER1CUTOFF", 500.0f);
    routed.set ("FILTER1RESONANCE", 0.0f);
    for (const auto* id : { "FILTER2CUTOFF", "FILTER2DRIVE", "FILTER2RESONANCE" })
        routed.synth().modulationMatrix.setDepth (&routed.parameter (id), ModulationSource::lfo1, 1.0f);
    routed.noteOn (2, 36, 127, 0);
    routed.render (second);
    EXPECT_EQ (routed.channel (0, 0, second), dry->channel (0, 0, second));
}

TEST (SynthEndToEnd, LfoRoutesModulateAtTheirRateAndDepthsClampAtTheRangeEnds)
{
    // LFO 1 at 4 Hz on the semitones (depth 0.05 of 48 semitones: +-2.4).
    Rig pitch;
    pitch.set ("LFO1FREQ", 4.0f);
    pitch.set ("LFO1POLARITY", 1.0f);
    pitch.synth().modulationMatrix.setDepth (&pitch.parameter ("OSC1SEMI"), ModulationSource::lfo1, 0.05f);
    pitch.noteOn (2, 69, 127, 0);
    pitch.render (second);
    std::vector<double> track;
    // Pitch, in cents from 440 Hz, of 25 ms windows taken every 10 ms across the second.
    for (int at = 0; at + 1200 <= second; at += 480)
        track.push_back (cents (zeroCrossingFrequency (pitch.channel (0, at, at + 1200), rate), 440.0));
    const auto [low, high] = std::minmax_element (track.begin(), track.end());
    // ±2.4 semitones is ±240 cents, allowed 25 cents either way.
    EXPECT_NEAR (*high, 240.0, 25.0);
    EXPECT_NEAR (*low, -240.0, 25.0);
    int upwardCrossings = 0;
    for (size_t i = 1; i < track.size(); ++i)
        upwardCrossings += track[i - 1] < 0.0 && track[i] >= 0.0;
    // Each cycle of the 4 Hz LFO crosses upward through 440 Hz once, so one second holds about
    // four upward crossings.
    EXPECT_NEAR (upwardCrossings, 4, 1);

    // LFO 2 as a square at 5 Hz on the gain: two levels, switching 10 times a second.
    Rig level;
    level.set ("LFO2FREQ", 5.0f);
    level.set ("LFO2WAVE", 4.0f);
    level.synth().modulationMatrix.setDepth (&level.parameter ("OSC1GAIN"), ModulationSource::lfo2, -0.2f);
    level.noteOn (2, 69, 127, 0);
    level.render (second);
    int switches = 0;
    bool loud = false; // the square starts high, which lowers the gain
    // These are 10 ms windows from sample 480 on. A window counts as loud when its peak passes
    // 0.06, just under the full 0.075.
    for (int at = 480; at + 480 <= second; at += 480)
    {
        const bool nowLoud = peak (level.channel (0, at, at + 480)) > 0.06;
        switches += nowLoud != loud;
        loud = nowLoud;
    }
    // With the first half-cycle quiet, a 5 Hz square switches at 0.1, 0.2 and so on through 0.9 s
    // within the windows, nine times in all.
    EXPECT_NEAR (switches, 9, 1);

    // Strike (1.0 at velocity 127) routed twice: the gain holds at +12 dB or -42 dB.
    for (const float depth : { 1.0f, -1.0f })
    {
        Rig clamped;
        auto& matrix = clamped.synth().modulationMatrix;
        matrix.setDepth (&clamped.parameter ("OSC1GAIN"), ModulationSource::mpeStrike, depth);
        // The bend, about 0.5 at rest, adds a second route to the same gain, so the pair can push
        // past either end of its range.
        matrix.setDepth (&clamped.parameter ("OSC1GAIN"), ModulationSource::mpePitchbend, depth);
        clamped.noteOn (2, 69, 127, 0);
        clamped.render (second / 4);
        const double dB = juce::Decibels::gainToDecibels (peak (clamped.channel (0, second / 8, second / 4)) / 0.075);
        EXPECT_NEAR (dB, depth > 0 ? 12.0 : -42.0, 0.05) << depth;
    }
}

TEST (SynthEndToEnd, EditorQueryReturnsTheModulatedTargetAndChangesNothing)
{
    const auto play = [] (bool query) {
        auto rig = std::make_unique<Rig>();
        auto& pan = rig->parameter ("OSC1PAN");
        rig->synth().modulationMatrix.setDepth (&pan, ModulationSource::mpePitchbend, 0.5f);
        rig->noteOn (2, 69, 127, 0);
        rig->render (4800);
        // With one note playing, this is the voice holding it.
        auto* voice = rig->synth().synthVoices[(size_t) rig->synth().getLastActiveVoiceIndex()];
        float value = 0.0f;
        // The query runs 100 times between two renders. Rendering afterwards and comparing with an
        // unqueried run shows whether the queries touched the voice.
        for (int i = 0; i < (query ? 100 : 0); ++i)
            value = voice->getModulatedValue (&pan, false);
        rig->render (4800);
        return std::make_pair (std::move (rig), value);
    };

    const auto [queried, value] = play (true);
    const auto [untouched, unused] = play (false);
    juce::ignoreUnused (unused);
    // 0.5 plus the route's depth 0.5 times the resting bend 8192 / 16383 gives about 0.750015.
    EXPECT_NEAR (value, 0.5f + 0.5f * (8192.0f / 16383.0f), 1e-5f);
    EXPECT_EQ (queried->channel (0, 0, 9600), untouched->channel (0, 0, 9600));
    EXPECT_EQ (queried->channel (1, 0, 9600), untouched->channel (1, 0, 9600));
}

TEST (SynthEndToEnd, OutputIsTheSameAtBlockSizes64And512)
{
    const auto play = [] (int blockSize) {
        auto rig = std::make_unique<Rig> (rate, blockSize);
        rig->set ("OSC2BYPASS", 1.0f);
        rig->set ("OSC2UNISONVOICES", 4.0f);
        rig->set ("OSC2UNISONDETUNE", 0.3f);
        rig->set ("FILTER1BYPASS", 1.0f);
        rig->synth().modulationMatrix.setDepth (&rig->parameter ("FILTER1CUTOFF"), ModulationSource::lfo1, 0.3f);
        rig->synth().modulationMatrix.setDepth (&rig->parameter ("OSC1PAN"), ModulationSource::modEnvelope1, 0.5f);
        // All event times are multiples of 64: notes start 448 samples apart, the bend lands at
        // 2560, pressure at 3200 and the note-off at 19200.
        for (int i = 0; i < 6; ++i)
            rig->noteOn (2 + i, 48 + 5 * i, 60 + 10 * i, 64 * 7 * i);
        rig->add (bend (3, 12000), 64 * 40);
        rig->add (juce::MidiMessage::channelPressureChange (4, 90), 64 * 50);
        rig->noteOff (2, 48, 64 * 300);
        rig->render (second);
        return rig;
    };

    const auto small = play (64);
    const auto large = play (512);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (small->channel (ch, 0, second), large->channel (ch, 0, second)) << ch;
}

TEST (SynthEndToEnd, MonoOutputCarriesHalfOfEachVoiceChannel)
{
    Rig rig;
    rig.setMono();
    rig.set ("OSC1PAN", -1.0f);
    rig.noteOn (2, 69, 127, 0);
    rig.render (second / 4);
    ASSERT_EQ (rig.output().getNumChannels(), 1);
    // Panned hard left, a voice puts twice 0.075 on the left and nothing on the right. The mono
    // output takes half of the sum, 0.075.
    EXPECT_NEAR (peak (rig.channel (0, second / 8, second / 4)), 0.5 * 2.0 * 0.075, 0.075 * 0.002);
}

TEST (SynthEndToEnd, DrawnTableReachesEveryOscillatorOfEveryVoice)
{
    Rig rig;
    const float octaves[] = { 0.0f, 12.0f, 24.0f, -12.0f };
    for (int k = 0; k < 4; ++k)
    {
        // The same settings go to oscillators 1 to 4, tuned 0, +12, +24 and -12 semitones, each at
        // -12 dB.
        const auto id = [k] (const char* name) { return makeParameterId (name, k + 1); };
        rig.set (id ("OSC1BYPASS"), 1.0f);
        rig.set (id ("OSC1SEMI"), octaves[k]);
        rig.set (id ("OSC1GAIN"), -12.0f);
    }
    for (int i = 0; i < 16; ++i)
        rig.noteOn (2 + i % 15, 30 + 2 * i, 127, 0);
    rig.render (second);

    // A table holding only the third harmonic.
    rig.processor().setCustomWavetable (drawnTable (sineCycle (3)));
    // The table is swapped while all sixteen notes hold, and the next second shows the result.
    rig.render (second);

    const auto before = rig.channel (0, second / 4, second);
    const auto after = rig.channel (0, second + second / 4, 2 * second);
    const double oscLevel = 0.075 * juce::Decibels::decibelsToGain (-12.0);
    for (int i = 0; i < 16; ++i)
        for (int k = 0; k < 4; ++k)
        {
            const double f = noteFrequency (30.0 + 2.0 * i + octaves[k]);
            if (f * 3 > 20000.0)
                continue;
            EXPECT_GT (toneAmplitude (before, f, rate), oscLevel * 0.5) << i << " " << k; // octaves may add up
            // After the swap, each oscillator's own fundamental must fall under 5 % of its level,
            // so no oscillator of any voice kept the old table.
            EXPECT_LT (toneAmplitude (after, f, rate), oscLevel * 0.05) << i << " " << k;
        }
    for (int i = 0; i < 16; ++i)
        EXPECT_GT (toneAmplitude (after, 3 * noteFrequency (30 + 2 * i), rate), oscLevel * 0.5) << i;

    // The editor sees the drawn table; choosing a file again brings the file back.
    const auto shown = rig.processor().getWavetable (2);
    // Analysed as if tableSize samples were one second, a table holding three cycles reads as a 3
    // Hz tone of amplitude 1.
    EXPECT_NEAR (toneAmplitude ({ shown.getReadPointer (0), shown.getReadPointer (0) + tableSize }, 3.0, tableSize), 1.0, 0.01);
    rig.set ("OSC1TYPE", 1.0f);
    // Oscillator 1 is switched to type 1 for one 512-sample render and then back to 0. The window
    // from 2.125 s to 2.5 s must then hold note 30's pitch at one oscillator's level again.
    rig.render (512);
    rig.set ("OSC1TYPE", 0.0f);
    rig.render (second / 2 - 512);
    EXPECT_NEAR (toneAmplitude (rig.channel (0, 2 * second + second / 8, 2 * second + second / 2), noteFrequency (30), rate), oscLevel,
                 oscLevel * 0.1);
}

TEST (SynthEndToEnd, ShortOrOddlyShapedDrawnTablesArePaddedOrCut)
{
    for (const int length : { 0, 10, 600, 1024, 4096 })
    {
        Rig rig;
        rig.set ("OSC1TYPE", (float) rig.processor().apvts.getParameterRange ("OSC1TYPE").end); // "Custom"
        juce::AudioBuffer<float> drawn (2, length);
        for (int i = 0; i < length; ++i)
        {
            // One sine cycle spans tableSize samples, so only lengths of at least tableSize hold
            // the whole cycle.
            drawn.setSample (0, i, (float) std::sin (juce::MathConstants<double>::twoPi * i / tableSize));
            // The second channel is filled with 100s. The shown table keeps one channel, and the
            // full-level check below would fail if these samples sounded.
            drawn.setSample (1, i, 100.0f);
        }
        rig.processor().setCustomWavetable (drawn);
        rig.noteOn (2, 69, 127, 0);
        rig.render (second / 4);

        const auto shown = rig.processor().getWavetable (0);
        // Whatever length arrives, the shown table is one channel of exactly tableSize samples.
        ASSERT_EQ (shown.getNumChannels(), 1);
        ASSERT_EQ (shown.getNumSamples(), tableSize);
        const double level = peak (rig.channel (0, second / 8, second / 4));
        EXPECT_TRUE (std::isfinite (level)) << length;
        // Shorter tables only need to give a finite level, and an empty table must give silence.
        if (length >= tableSize)
        {
            EXPECT_NEAR (level, 0.075, 0.075 * 0.01) << length;
        }
        if (length == 0)
        {
            EXPECT_EQ (level, 0.0) << length;
        }
    }
}

TEST (SynthEndToEnd, DrawnTableWithANonFiniteSampleIsIgnored)
{
    Rig rig;
    rig.set ("OSC1TYPE", (float) rig.processor().apvts.getParameterRange ("OSC1TYPE").end); // "Custom"
    auto drawn = drawnTable (sineCycle());
    rig.processor().setCustomWavetable (drawn);

    // Only the second table has an infinite sample, at index 100. The note must still play the
    // first table at full level.
    drawn.setSample (0, 100, std::numeric_limits<float>::infinity());
    rig.processor().setCustomWavetable (drawn);
    rig.noteOn (2, 69, 127, 0);
    rig.render (second / 4);
    EXPECT_NEAR (peak (rig.channel (0, second / 8, second / 4)), 0.075, 0.075 * 0.01);
}

TEST (SynthEndToEnd, NoteDimensionsAndModulationEnvelopesDriveTheirRoutes)
{
    // Each source routed at depth 0.5 to the pan: the pan then equals the source
    // value s, so the left channel carries (1 - s) and the right (1 + s) times 0.075.
    struct Case
    {
        const char* name;
        ModulationSource source;
        juce::MidiMessage message;
        double expected;
    };
    const Case cases[] = {
        { "timbre at rest", ModulationSource::mpeTimbre, juce::MidiMessage::controllerEvent (2, 1, 0), 8192.0 / 16383.0 },
        { "timbre up", ModulationSource::mpeTimbre, juce::MidiMessage::controllerEvent (2, 74, 127), 1.0 },
        { "pressure", ModulationSource::mpePressure, juce::MidiMessage::channelPressureChange (2, 32), 4096.0 / 16383.0 },
        { "bend", ModulationSource::mpePitchbend, juce::MidiMessage::pitchWheel (2, 12288), 12288.0 / 16383.0 },
        { "strike", ModulationSource::mpeStrike, juce::MidiMessage::controllerEvent (2, 1, 0), velocityLevel (127) },
        { "mod envelope 1", ModulationSource::modEnvelope1, juce::MidiMessage::controllerEvent (2, 1, 0), 1.0 },
        { "mod envelope 3", ModulationSource::modEnvelope3, juce::MidiMessage::controllerEvent (2, 1, 0), 1.0 },
    };

    for (const auto& c : cases)
    {
        Rig rig;
        rig.synth().modulationMatrix.setDepth (&rig.parameter ("OSC1PAN"), c.source, 0.5f);
        rig.noteOn (2, 69, 127, 0);
        rig.add (c.message, 64);
        rig.render (second / 4);

        // The pressure also sets the level: compare the channels with each other.
        const double left = peak (rig.channel (0, second / 8, second / 4));
        const double right = peak (rig.channel (1, second / 8, second / 4));
        // With the left at (1 - s) and the right at (1 + s) times a common level, the difference
        // over the sum is s. For s = 0.75 that is (1.75 - 0.25) / 2 = 0.75.
        EXPECT_NEAR ((right - left) / (right + left), c.expected, 0.01) << c.name;
    }
}

TEST (SynthEndToEnd, EveryVoiceParameterIsAudible)
{
    // Four oscillators, the filter, every LFO and modulation envelope routed, a note
    // that is released: moving any one parameter of the voices changes the output.
    const auto play = [] (bool unison, const juce::String& changedId) {
        Rig rig;
        auto& matrix = rig.synth().modulationMatrix;
        for (int k = 1; k <= 4; ++k)
        {
            const auto id = [k] (const char* name) { return makeParameterId (name, k); };
            rig.set (id ("OSC1BYPASS"), 1.0f);
            // The oscillators are tuned 0, 7, 14 and 21 semitones, each with its envelope's
            // sustain at 0.5.
            rig.set (id ("OSC1SEMI"), 7.0f * (float) (k - 1));
            rig.set (id ("OSC1UNISONVOICES"), unison ? 2.0f : 1.0f);
            rig.set (id ("OSC1UNISONDETUNE"), unison ? 0.2f : 0.0f);
            rig.set (id ("ENV1SUSTAIN"), 0.5f);
            // Oscillator k's gain is routed from the source at index k - 1. Oscillator k - 1's
            // semitones are routed from the modulation envelope k - 2 places after modEnvelope1.
            matrix.setDepth (&rig.parameter (id ("OSC1GAIN")), (ModulationSource) (k - 1), 0.2f);
            if (k > 1)
                matrix.setDepth (&rig.parameter (makeParameterId ("OSC1SEMI", k - 1)),
                                 (ModulationSource) (toIndex (ModulationSource::modEnvelope1) + k - 2), 0.1f);
        }
        rig.set ("FILTER1BYPASS", 1.0f);
        rig.set ("FILTER1CUTOFF", 2000.0f);

        if (changedId.isNotEmpty())
        {
            auto& p = rig.parameter (changedId);
            // The normalised value moves to 0.8 or 0.2, whichever lies across 0.5 from the current
            // value.
            p.setValueNotifyingHost (p.getValue() < 0.5f ? 0.8f : 0.2f);
        }

        rig.noteOn (2, 57, 100, 0);
        rig.noteOff (2, 57, second / 5);
        rig.render (second / 2);
        // Only the left channel's first half second is compared.
        return std::vector<float> (rig.output().getReadPointer (0), rig.output().getReadPointer (0) + second / 2);
    };

    // These are baselines without and with unison, matched below to each changed parameter.
    const std::vector<float> base[] = { play (false, {}), play (true, {}) };

    Rig layout;
    for (auto* parameter : layout.processor().getParameters())
    {
        const auto id = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter)->paramID;
        // Filter 2 and MPEON are skipped because the filter test shows they leave the output
        // bit-identical.
        if (id.startsWith ("FILTER2") || id == "MPEON")
            continue;

        // The pan acts on single copies, detune and spread on unison copies.
        const bool unison = id.contains ("UNISONDETUNE") || id.contains ("UNISONSPREAD");
        EXPECT_NE (play (unison, id), base[unison ? 1 : 0]) << id;
    }
}

TEST (SynthEndToEnd, PrepareToPlaySilencesEveryNoteAndTheMidiPassesUnchanged)
{
    Rig rig;
    rig.noteOn (2, 60, 100, 0);
    rig.noteOn (3, 64, 100, 0);
    rig.render (second / 10);
    ASSERT_EQ (rig.synth().getLastActiveVoiceIndex(), 1);

    rig.prepare(); // same rate: still every note stops at once
    EXPECT_EQ (rig.synth().getLastActiveVoiceIndex(), -1);
    rig.noteOff (2, 60, rig.getPosition()); // for a note that is gone already
    rig.render (second / 10);
    // The window covers the render after prepare, which must be exactly silent.
    EXPECT_EQ (peak (rig.channel (0, second / 10, second / 5)), 0.0);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100), 3);
    midi.addEvent (juce::MidiMessage::pitchWheel (2, 100), 9);
    const juce::MidiBuffer copy (midi);
    juce::AudioBuffer<float> block (2, 512);
    // The processor is called directly, with a note-on at sample 3 and a bend at sample 9.
    rig.processor().processBlock (block, midi);
    EXPECT_GT (block.getMagnitude (0, 512), 0.0f);
    // The MIDI buffer must come back with the same events at the same positions.
    ASSERT_EQ (midi.getNumEvents(), copy.getNumEvents());
    for (auto a = midi.begin(), b = copy.begin(); a != midi.end(); ++a, ++b)
    {
        EXPECT_EQ ((*a).samplePosition, (*b).samplePosition);
        EXPECT_EQ ((*a).getMessage().getDescription(), (*b).getMessage().getDescription());
    }
}
