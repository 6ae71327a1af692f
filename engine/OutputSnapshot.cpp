/*
 * Hands finished blocks from the audio thread to the message thread through three slots: publish
 * swaps its filled slot into the middle and marks it fresh, and copyLatest swaps a fresh middle
 * for its own, so neither side touches the other's slot.
 */
#include "engine/OutputSnapshot.h"

#include <juce_events/juce_events.h>

void OutputSnapshot::prepare (int numChannels, int maxSamples)
{
    JUCE_ASSERT_MESSAGE_THREAD
    for (auto& slot : slots)
    {
        slot.samples.setSize (juce::jmax (0, numChannels), juce::jmax (0, maxSamples), false, true, false);
        slot.numChannels = slot.numSamples = 0;
    }
    writeIndex = 0;
    readIndex = 1;
    middle.store (2);
    everRead = false;
}

void OutputSnapshot::publish (const juce::AudioBuffer<float>& block) noexcept
{
    auto& slot = slots[(size_t) writeIndex];
    slot.numChannels = juce::jmin (block.getNumChannels(), slot.samples.getNumChannels());
    slot.numSamples = juce::jmin (block.getNumSamples(), slot.samples.getNumSamples());
    for (int ch = 0; ch < slot.numChannels; ++ch)
        slot.samples.copyFrom (ch, 0, block, ch, 0, slot.numSamples);

    // The old middle, with the fresh flag masked off, is the next write slot, whether or not the
    // reader took it.
    writeIndex = middle.exchange (writeIndex | freshFlag, std::memory_order_acq_rel) & ~freshFlag;
}

bool OutputSnapshot::copyLatest (juce::AudioBuffer<float>& dest)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if ((middle.load (std::memory_order_acquire) & freshFlag) != 0)
    {
        // Swapping its old slot back without the flag marks that slot free for publish.
        readIndex = middle.exchange (readIndex, std::memory_order_acq_rel) & ~freshFlag;
        everRead = true;
    }

    if (! everRead)
        return false;

    const auto& slot = slots[(size_t) readIndex];
    dest.setSize (slot.numChannels, slot.numSamples, false, false, true);
    for (int ch = 0; ch < slot.numChannels; ++ch)
        dest.copyFrom (ch, 0, slot.samples, ch, 0, slot.numSamples);
    return true;
}
