// Parameters moved while a note sounds: the voices keep the values they last read, so
// a move must reach the sound, end where the same setting from the start ends, and do
// so alike whatever the host's block size.
#include "tests/support/SignalMeasures.h"
#include "tests/support/SynthTestRig.h"

#include <gtest/gtest.h>

using namespace SynthTest;
using namespace SignalMeasures;

namespace
{
constexpr double rate = 48000.0;
constexpr int half = 12288; // a multiple of both block sizes

struct Change
{
    const char* id;
    float from, to;
};

struct Patch
{
    std::vector<Change> fixed; // set before the note
    Change moved;
};

enum class Move
{
    halfway,  // from its first value to its second after the first half
    never,    // at its first value throughout
    fromStart // at its second value throughout
};

// Note 69 for 2 x half samples.
std::unique_ptr<Rig> play (const Patch& patch, int blockSize, Move move)
{
    auto rig = std::make_unique<Rig> (rate, blockSize);
    for (const auto& c : patch.fixed)
        rig->set (c.id, c.to);
    rig->set (patch.moved.id, move == Move::fromStart ? patch.moved.to : patch.moved.from);
    rig->noteOn (2, 69, 100, 0);
    rig->render (half);
    if (move == Move::halfway)
        rig->set (patch.moved.id, patch.moved.to);
    rig->render (half);
    return rig;
}
} // namespace

TEST (ParameterChange, MovesDuringANoteEndWhereTheSettingFromTheStartEnds)
{
    const Patch patches[] {
        { {}, { "OSC1GAIN", 0.0f, -12.0f } },
        { {}, { "ENV1SUSTAIN", 1.0f, 0.4f } },
        { { { "OSC1UNISONVOICES", 0.0f, 2.0f } }, { "OSC1SEMI", 0.0f, 7.0f } }, // unison copies follow the pitch
        { { { "OSC1UNISONVOICES", 0.0f, 3.0f } }, { "OSC1UNISONSPREAD", 0.0f, 1.0f } },
        { { { "FILTER1BYPASS", 0.0f, 1.0f } }, { "FILTER1CUTOFF", 300.0f, 3000.0f } },
        { { { "FILTER1BYPASS", 0.0f, 1.0f } }, { "FILTER1DRIVE", 1.0f, 6.0f } },
        { {}, { "OSC1DETUNE", 0.0f, 50.0f } },
    };

    for (const auto& patch : patches)
    {
        SCOPED_TRACE (patch.moved.id);
        const auto moved = play (patch, 512, Move::halfway);
        const auto steady = play (patch, 512, Move::fromStart);
        const int end = 2 * half, tail = end - 4800;

        // The move is heard, and the sound settles where the final setting plays.
        EXPECT_NE (moved->channel (0, half, end), play (patch, 512, Move::never)->channel (0, half, end));
        for (int ch = 0; ch < 2; ++ch)
        {
            const auto got = moved->channel (ch, tail, end), expected = steady->channel (ch, tail, end);
            EXPECT_NEAR (peak (got), peak (expected), 0.002 * peak (expected) + 1.0e-6) << ch;
            EXPECT_NEAR (cents (zeroCrossingFrequency (got, rate), zeroCrossingFrequency (expected, rate)), 0.0, 0.1) << ch;
        }

        // Read once per chunk of the voice, not per host block.
        const auto small = play (patch, 64, Move::halfway);
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (small->channel (ch, 0, end), moved->channel (ch, 0, end)) << ch;
    }
}
