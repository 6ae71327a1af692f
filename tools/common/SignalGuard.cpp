#include "tools/common/SignalGuard.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

namespace
{
constexpr int handledSignals[] = { SIGINT, SIGTERM, SIGHUP, SIGPIPE };

// Armed slots stand in the order they were armed: a slot is taken on top of the
// last armed one, and the top comes down as the slots under it are disarmed.
struct Slot
{
    char path[PATH_MAX];
    SignalGuard::Kind kind;
    volatile sig_atomic_t armed;
};
Slot slots[SignalGuard::maxPaths];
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

void removeArmedAndEnd (int signal)
{
    for (int i = SignalGuard::maxPaths; --i >= 0;)
        if (slots[i].armed != 0)
            (void) (slots[i].kind == SignalGuard::Kind::file ? ::unlink (slots[i].path) : ::rmdir (slots[i].path));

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
    action.sa_handler = removeArmedAndEnd;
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

int SignalGuard::arm (const char* path, Kind kind)
{
    jassert (onGuardedThread());
    const auto size = std::strlen (path);
    jassert (size < PATH_MAX && top < maxPaths);
    if (size >= PATH_MAX || top == maxPaths)
        return -1;

    auto& slot = slots[top];
    std::memcpy (slot.path, path, size + 1);
    slot.kind = kind;
    std::atomic_signal_fence (std::memory_order_release); // the path is whole before the handler may read it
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

SignalGuard::Blocked::Blocked()
{
    jassert (onGuardedThread());
    const auto set = handledSet();
    pthread_sigmask (SIG_BLOCK, &set, &previous);
}

SignalGuard::Blocked::~Blocked() { pthread_sigmask (SIG_SETMASK, &previous, nullptr); }
