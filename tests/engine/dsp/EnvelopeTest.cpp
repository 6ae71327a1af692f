#include "engine/dsp/Envelope.h"

#include <gtest/gtest.h>

namespace
{
// Samples from note-off until the envelope is idle, with the parameters set again
// every 64 samples as the voices do.
int releaseLength (float sustain, int heldSamples)
{
    Envelope envelope;
    envelope.setSampleRate (48000.0);
    const Envelope::Parameters parameters { 0.001f, 0.5f, sustain, 0.2f };
    envelope.setParameters (parameters);
    envelope.noteOn();
    for (int i = 0; i < heldSamples; ++i)
        envelope.getNextSample();

    envelope.noteOff();
    int n = 0;
    while (envelope.isActive() && n < 480000)
    {
        if (n % 64 == 0)
            envelope.setParameters (parameters);
        envelope.getNextSample();
        ++n;
    }
    return n;
}
} // namespace

TEST (Envelope, ReleaseRunsItsWholeTimeWhateverTheSustainLevel)
{
    // Held past the decay with sustain 1, and mid-decay with sustain 0 (level about
    // 0.6): both releases last the release time, 9600 samples, to within a chunk.
    EXPECT_NEAR (releaseLength (1.0f, 48000), 9600, 64);
    EXPECT_NEAR (releaseLength (0.0f, 9600), 9600, 64);
}

TEST (Envelope, StagesFollowTheirTimesAndARetriggerAttacksFromTheCurrentLevel)
{
    Envelope envelope;
    envelope.setSampleRate (1000.0);
    envelope.setParameters ({ 0.1f, 0.1f, 0.5f, 0.1f });
    envelope.noteOn();

    float level = 0.0f;
    for (int i = 0; i < 100; ++i)
        level = envelope.getNextSample();
    EXPECT_NEAR (level, 1.0f, 1e-4f);
    for (int i = 0; i < 101; ++i)
        level = envelope.getNextSample();
    EXPECT_NEAR (level, 0.5f, 1e-4f);

    envelope.noteOff();
    for (int i = 0; i < 50; ++i)
        level = envelope.getNextSample();
    EXPECT_NEAR (level, 0.25f, 1e-3f);

    envelope.noteOn();
    EXPECT_NEAR (envelope.getNextSample(), 0.26f, 1e-3f);
}
