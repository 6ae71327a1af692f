#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

// Which thread, if any, is rendering a block of the synthesiser. The audio thread is
// whichever thread renders: an audio device's, or the message thread of an offline
// render (the renderer's, the tests'). The synthesiser marks each block; the engine's
// thread checks read the mark. Lock-free, so that the audio thread may set it.
class RenderingThread
{
public:
    // Audio thread, around every block of the synthesiser.
    void blockStarts() noexcept { thread.store (juce::Thread::getCurrentThreadId()); }
    void blockEnds() noexcept { thread.store (nullptr); }

    // Any thread: true while a block renders (on another thread the answer may be out
    // of date as soon as it is given, which a check of a misuse can accept).
    bool isRenderingABlock() const noexcept { return thread.load() != nullptr; }

    // Any thread: true while the calling thread renders a block.
    bool isThisThreadRendering() const noexcept { return thread.load() == juce::Thread::getCurrentThreadId(); }

private:
    std::atomic<juce::Thread::ThreadID> thread { nullptr };
};
