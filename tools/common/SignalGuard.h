#pragma once

#include <csignal>

// What the tools do on the signals that end a program (SIGINT, SIGTERM, SIGHUP, SIGPIPE,
// SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF): undo what they have
// not yet handed over, newest first (temporary files and new folders go, a file put in
// place goes back to the old one), then end as the signal asks, by its default action.
// A signal that was ignored when the tool started stays ignored, as the shell asked.
// SIGXFSZ is ignored, so that a write past the file-size limit fails with EFBIG and is
// reported, instead of ending the tool without a word.
//
// Each undo is one call relative to a folder's descriptor, with names copied
// beforehand into fixed buffers: the handler is async-signal-safe. The tools run on
// one thread, so holding the signals back on it makes each step and arming its undo
// one; arming, disarming and holding back are asserted to happen on the thread that
// installed the guard.
class SignalGuard
{
public:
    static constexpr int maxSlots = 64;

    // Once, first thing in main.
    static void install();

    enum class Undo
    {
        removeFile,   // unlink the name
        removeFolder, // rmdir the name
        putBack       // rename `aside` back over the name
    };

    // Until it is disarmed, the undo is done on a signal; folder is a descriptor that
    // stays open meanwhile. Gives its slot, or -1 when all are taken or a name is too
    // long (it is then left undone on a signal).
    static int arm (int folder, const char* name, Undo undo, const char* aside = nullptr);
    static void disarm (int slot);

    // What the handler does for one slot, for a tool's own undoing: async-signal-safe.
    static int perform (int folder, const char* name, Undo undo, const char* aside = nullptr);

    // Holds the signals above back for the rest of the run: once a tool's change stands,
    // it ends as it says, and a signal that comes meanwhile ends nothing.
    static void holdForGood();

    // Holds the signals above back while it lives; one that comes meanwhile is handled
    // when it ends.
    class Blocked
    {
    public:
        Blocked();
        ~Blocked();

    private:
        sigset_t previous;
    };
};
