#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

// The last finished output block, handed from the audio thread to the editor
// without locks or allocation: a triple buffer whose slots are sized in prepare().
class OutputSnapshot
{
public:
    // Message thread, never while publish() may run (the processor's prepareToPlay,
    // which checks that no block renders).
    void prepare (int numChannels, int maxSamples);

    // Audio thread. Samples past the prepared size are left out rather than allocated.
    void publish (const juce::AudioBuffer<float>& block) noexcept;

    // Message thread. Copies the newest complete block into dest and returns true,
    // or returns false (dest untouched) when nothing was ever published.
    bool copyLatest (juce::AudioBuffer<float>& dest);

private:
    struct Slot
    {
        juce::AudioBuffer<float> samples;
        int numChannels = 0;
        int numSamples = 0;
    };

    static constexpr int freshFlag = 4;
    std::array<Slot, 3> slots;
    int writeIndex = 0;
    int readIndex = 1;
    std::atomic<int> middle { 2 }; // slot index, plus freshFlag when it holds an unread block
    bool everRead = false;
};
