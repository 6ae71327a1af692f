// How long a released note is still heard, against the sound the processor makes.
#include "tests/support/SynthTestRig.h"

#include "engine/ReleaseTail.h"

#include <gtest/gtest.h>

using namespace SynthTest;

namespace
{
// Seconds from sample `from` to the last sample of the left channel above a whisper.
double soundingAfter (const Rig& rig, int from)
{
    const auto samples = rig.channel (0, from, rig.getPosition());
    // Walks backwards so the first sample above 1e-5 is the last audible one. Counting i + 1
    // samples means a lone loud sample at index 23999 of a 48 kHz render reads as 0.5 s. Returns 0
    // when nothing rises above the threshold.
    for (size_t i = samples.size(); i-- > 0;)
        if (std::abs (samples[i]) > 1e-5f)
            return (double) (i + 1) / rig.sampleRate;
    return 0.0;
}
} // namespace

TEST (ReleaseTail, CoversTheAmplitudeReleaseAndTheRoutesOntoIt)
{
    struct Case
    {
        const char* name;
        float release, strikeDepth, modulationRelease;
    };
    const Case cases[] = {
        { "the release as set", 0.5f, 0.0f, 0.1f },
        { "a modulation envelope's longer release keeps the voice busy, not sounding", 0.3f, 0.0f, 2.0f },
        { "a velocity route lengthens it", 0.3f, 0.2f, 0.1f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig;
        rig.set ("ENV1RELEASE", c.release);
        rig.set ("ENV2RELEASE", c.modulationRelease);
        rig.synth().modulationMatrix.setDepth (&rig.parameter ("ENV1RELEASE"), ModulationSource::mpeStrike, c.strikeDepth);

        // The prediction comes from the settings alone, before any note exists. The render then
        // runs 0.3 s past it so that a measured tail longer than the prediction would still show
        // up.
        const double tail = ReleaseTail::longestAudibleSeconds (rig.synth().getVoiceContext());
        const int noteOff = (int) (0.2 * rig.sampleRate);
        rig.noteOn (2, 69, 127, 0);
        rig.noteOff (2, 69, noteOff);
        rig.render (noteOff + (int) ((tail + 0.3) * rig.sampleRate));

        const double heard = soundingAfter (rig, noteOff);
        // The measured tail may pass the prediction by 2 ms and fall short of it by at most 20 ms.
        EXPECT_LE (heard, tail + 0.002) << "never cut";
        EXPECT_GE (heard, tail - 0.02) << "and not padded";
    }
}
