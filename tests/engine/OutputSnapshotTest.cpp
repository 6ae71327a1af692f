#include "engine/OutputSnapshot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST (OutputSnapshot, KeepsTheNewestBlockAndCutsOversizedOnes)
{
    OutputSnapshot snapshot;
    snapshot.prepare (2, 64);
    juce::AudioBuffer<float> block (2, 100), copy;

    for (float level : { 0.1f, 0.2f, 0.3f })
    {
        block.setSize (2, level < 0.25f ? 32 : 100, false, false, true);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (block.getWritePointer (ch), level + (float) ch, block.getNumSamples());
        snapshot.publish (block);
    }

    ASSERT_TRUE (snapshot.copyLatest (copy));
    EXPECT_EQ (copy.getNumSamples(), 64) << "a block longer than announced is cut, never allocated";
    EXPECT_FLOAT_EQ (copy.getSample (0, 63), 0.3f);
    EXPECT_FLOAT_EQ (copy.getSample (1, 0), 1.3f);

    // Without a new block the reader keeps the last one.
    ASSERT_TRUE (snapshot.copyLatest (copy));
    EXPECT_FLOAT_EQ (copy.getSample (0, 0), 0.3f);
}

TEST (OutputSnapshot, ReaderNeverSeesATornBlock)
{
    OutputSnapshot snapshot;
    snapshot.prepare (1, 512);
    std::atomic<bool> done { false };
    std::atomic<int> reads { 0 };

    // The writer keeps going until the reader has had plenty of chances to catch it mid-block.
    std::thread writer ([&] {
        juce::AudioBuffer<float> block (1, 512);
        for (int i = 1; reads < 2000 && i < 50000000; ++i)
        {
            juce::FloatVectorOperations::fill (block.getWritePointer (0), (float) i, 512);
            snapshot.publish (block);
        }
        done = true;
    });

    juce::AudioBuffer<float> copy;
    int torn = 0;
    float last = 0.0f;
    bool wentBack = false;
    // At least one read even when the writer finishes before this loop first runs.
    while (! done || reads == 0)
    {
        if (! snapshot.copyLatest (copy))
            continue;
        ++reads;
        const auto range = juce::FloatVectorOperations::findMinAndMax (copy.getReadPointer (0), copy.getNumSamples());
        torn += range.getStart() != range.getEnd();
        wentBack |= range.getStart() < last;
        last = range.getStart();
    }
    writer.join();

    EXPECT_GE (reads.load(), 2000);
    EXPECT_EQ (torn, 0);
    EXPECT_FALSE (wentBack);
}
