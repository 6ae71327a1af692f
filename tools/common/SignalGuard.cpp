#include "tools/common/SignalGuard.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace
{
constexpr int handledSignals[] = { SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF };

// Armed slots stand in the order they were armed: a slot is taken on top of the
// last armed one, and the top comes down as the slots under it are disarmed.
struct Slot
{
    int folder;
    char name[NAME_MAX + 1];
    char aside[NAME_MAX + 1];
    SignalGuard::Undo undo;
    volatile sig_atomic_t armed;
};
Slot slots[SignalGuard::maxSlots];
int top = 0;

// Holding the signals back works for the thread that does it alone: the tools make
// their files on the thread that installed the guard.
juce::Thread::ThreadID guardedThread = nullptr;
[[maybe_unused]] bool onGuardedThread() { return guardedThread == nullptr || guardedThread == juce::Thread::getCurrentThreadId(); }

sigset_t handledSet()
{
    sigset_t set;
    sigemptyset (&set);
    for (const int signal : handledSignals)
        sigaddset (&set, signal);
    return set;
}

bool copyName (char (&into)[NAME_MAX + 1], const char* name)
{
    const auto size = name != nullptr ? std::strlen (name) : 0;
    if (size > NAME_MAX)
        return false;
    std::memcpy (into, name != nullptr ? name : "", size);
    into[size] = 0;
    return true;
}

void undoArmedAndEnd (int signal)
{
    for (int i = SignalGuard::maxSlots; --i >= 0;)
        if (slots[i].armed != 0)
            (void) SignalGuard::perform (slots[i].folder, slots[i].name, slots[i].undo, slots[i].aside);

    // SA_RESETHAND has put the default action back, and the signal is held back while
    // this runs: it ends the program as soon as the handler returns.
    ::raise (signal);
}
} // namespace

void SignalGuard::install()
{
    guardedThread = juce::Thread::getCurrentThreadId();
    ::signal (SIGXFSZ, SIG_IGN);

    struct sigaction action
    {
    };
    action.sa_handler = undoArmedAndEnd;
    action.sa_mask = handledSet();
    action.sa_flags = (int) SA_RESETHAND;
    for (const int signal : handledSignals)
    {
        struct sigaction current
        {
        };
        if (::sigaction (signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
            ::sigaction (signal, &action, nullptr);
    }
}

int SignalGuard::perform (int folder, const char* name, Undo undo, const char* aside)
{
    switch (undo)
    {
        case Undo::removeFile: return ::unlinkat (folder, name, 0);
        case Undo::removeFolder: return ::unlinkat (folder, name, AT_REMOVEDIR);
        case Undo::putBack: return ::renameat (folder, aside, folder, name);
    }
    return -1;
}

int SignalGuard::arm (int folder, const char* name, Undo undo, const char* aside)
{
    jassert (onGuardedThread());
    jassert (top < maxSlots);
    if (top == maxSlots)
        return -1;

    auto& slot = slots[top];
    const bool copied = copyName (slot.name, name) && copyName (slot.aside, aside);
    jassert (copied);
    if (! copied)
        return -1;
    slot.folder = folder;
    slot.undo = undo;
    std::atomic_signal_fence (std::memory_order_release); // the slot is whole before the handler may read it
    slot.armed = 1;
    return top++;
}

void SignalGuard::disarm (int slot)
{
    jassert (onGuardedThread());
    if (slot < 0)
        return;
    slots[slot].armed = 0;
    while (top > 0 && slots[top - 1].armed == 0)
        --top;
}

void SignalGuard::holdForGood()
{
    jassert (onGuardedThread());
    const auto set = handledSet();
    pthread_sigmask (SIG_BLOCK, &set, nullptr);
}

SignalGuard::Blocked::Blocked()
{
    jassert (onGuardedThread());
    const auto set = handledSet();
    pthread_sigmask (SIG_BLOCK, &set, &previous);
}

SignalGuard::Blocked::~Blocked() { pthread_sigmask (SIG_SETMASK, &previous, nullptr); }
