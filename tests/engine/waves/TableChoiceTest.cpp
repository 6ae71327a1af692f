// Whatever happened last, a wave choice or a drawn table handed over, decides what an
// oscillator plays, whether a voice sounded at the time or not; measured on the sound.
#include "tests/support/SignalMeasures.h"
#include "tests/support/SynthTestRig.h"
#include "tests/support/TestWaves.h"

#include <gtest/gtest.h>

#include <limits>

using namespace SynthTest;
using namespace SignalMeasures;

namespace
{
constexpr double rate = 48000.0;
constexpr int tenth = 4800;
constexpr int note = 48;
constexpr double fullLevel = 0.075; // velocity 127, oscillator gain 0 dB

// The fixture folder's waves, in choice order; "Custom" follows them.
enum Choice
{
    sine1,
    sine2,
    unloadable,
    custom
};

std::unique_ptr<Rig> makeRig()
{
    auto broken = TestWaves::sineCycle();
    broken[7] = std::numeric_limits<float>::quiet_NaN();
    return std::make_unique<Rig> (rate, 512,
                                  std::vector<std::vector<float>> { TestWaves::sineCycle (1), TestWaves::sineCycle (2), broken });
}

// A choice of wave, or a drawn table holding one harmonic handed over.
struct Step
{
    enum Kind
    {
        choose,
        draw
    } kind;
    int value;
};

void apply (Rig& rig, const Step& step)
{
    if (step.kind == Step::choose)
    {
        rig.set ("OSC1TYPE", (float) step.value);
        return;
    }
    rig.processor().setCustomWavetable (TestWaves::drawnTable (TestWaves::sineCycle (step.value)));
}

// Which of harmonics 1 to 3 holds more than half of fullScale while the other two stay
// below a tenth of it; 0 when none stands out so (silence among them).
template <typename Amplitude>
int harmonicHeld (Amplitude&& amplitudeOf, double fullScale)
{
    int held = 0;
    for (int h = 1; h <= 3; ++h)
    {
        const double amplitude = amplitudeOf (h);
        if (amplitude > 0.5 * fullScale)
            held = held == 0 ? h : -1;
        else if (amplitude > 0.1 * fullScale)
            return 0;
    }
    return juce::jmax (0, held);
}

int harmonicShown (TavrelSynthAudioProcessor& processor)
{
    const auto table = processor.getWavetable (0);
    if (table.getNumSamples() != TestWaves::tableSize)
        return -1;
    return harmonicHeld ([&] (int h) { return std::abs (harmonic (table.getReadPointer (0), h)); }, 1.0);
}

int harmonicPlayed (const Rig& rig)
{
    const int end = rig.getPosition();
    const auto played = rig.channel (0, end - tenth, end);
    return harmonicHeld ([&] (int h) { return toneAmplitude (played, h * noteFrequency (note), rate); }, fullLevel);
}

struct Case
{
    const char* name;
    std::vector<Step> steps;
    int expected; // harmonic played and shown; 0 for silence
};

const Case cases[] {
    { "drawn table after a choice", { { Step::choose, sine1 }, { Step::draw, 3 } }, 3 },
    { "choice after a drawn table", { { Step::choose, sine1 }, { Step::draw, 3 }, { Step::choose, sine2 } }, 2 },
    { "choice away and back after a drawn table",
      { { Step::choose, sine2 }, { Step::draw, 3 }, { Step::choose, sine1 }, { Step::choose, sine2 } },
      2 },
    { "drawn table after a drawn table", { { Step::draw, 2 }, { Step::draw, 3 } }, 3 },
    { "custom, then a drawn table", { { Step::choose, custom }, { Step::draw, 3 } }, 3 },
    { "custom before any drawn table", { { Step::choose, sine1 }, { Step::choose, custom } }, 0 },
    { "unloadable wave after a file", { { Step::choose, sine2 }, { Step::choose, unloadable } }, 2 },
    { "unloadable wave after a drawn table", { { Step::choose, sine1 }, { Step::draw, 3 }, { Step::choose, unloadable } }, 3 },
    { "unloadable wave, then custom", { { Step::draw, 2 }, { Step::choose, unloadable }, { Step::choose, custom } }, 2 },
};

enum class When
{
    beforeAudioStarts, // no block has run yet
    voicesIdle,        // blocks run, and the note played before them has ended
    noteSounding
};
} // namespace

TEST (TableChoice, LastChoiceOrHandOverDecidesWhatPlaysAndWhatTheEditorSees)
{
    for (const auto when : { When::beforeAudioStarts, When::voicesIdle, When::noteSounding })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (c.name)
                          + (when == When::noteSounding ? ", sounding"
                             : when == When::voicesIdle ? ", idle"
                                                        : ", before audio"));
            auto rig = makeRig();
            if (when != When::beforeAudioStarts)
            {
                rig->noteOn (2, note, 127, 0);
                if (when == When::voicesIdle)
                    rig->noteOff (2, note, tenth);
                rig->render (4 * tenth);
                ASSERT_EQ (rig->synth().getLastActiveVoiceIndex(), when == When::voicesIdle ? -1 : 0);
            }

            for (const auto& step : c.steps)
            {
                apply (*rig, step);
                if (when != When::beforeAudioStarts)
                    rig->render (tenth);
            }

            EXPECT_EQ (harmonicShown (rig->processor()), c.expected) << "shown at once";

            if (when != When::noteSounding)
                rig->noteOn (2, note, 127, rig->getPosition());
            rig->render (2 * tenth);
            EXPECT_EQ (harmonicPlayed (*rig), c.expected) << "played";
            EXPECT_EQ (harmonicShown (rig->processor()), c.expected) << "shown while playing";
        }
}

TEST (TableChoice, HandOversWhileNoBlockRunsKeepOnlyTheNewestAndTheOnePlaying)
{
    for (const bool audioHasRun : { false, true })
    {
        SCOPED_TRACE (audioHasRun ? "after audio ran" : "before audio starts");
        auto rig = makeRig();
        if (audioHasRun)
        {
            apply (*rig, { Step::draw, 1 });
            rig->render (512); // the audio thread takes it
        }

        const int before = WavetableSet::getNumLive();
        for (int i = 0; i < 2000; ++i)
            apply (*rig, { Step::draw, 1 + i % 3 });
        EXPECT_EQ (WavetableSet::getNumLive(), before + 1) << "the newest, pending, beside the one playing";

        rig->noteOn (2, note, 127, rig->getPosition());
        rig->render (2 * tenth);
        EXPECT_EQ (harmonicPlayed (*rig), 2) << "the newest plays";
        EXPECT_EQ (harmonicShown (rig->processor()), 2);
        EXPECT_EQ (WavetableSet::getNumLive(), before + 1) << "the query frees nothing";
        rig->processor().releaseRetiredWavetables(); // as the oscillator panel's timer does
        EXPECT_EQ (WavetableSet::getNumLive(), audioHasRun ? before : before + 1) << "the one played before is freed";
    }
}
