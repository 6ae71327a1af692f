#pragma once

#include <csignal>

// What the tools do on the signals that end a program (SIGINT, SIGTERM, SIGHUP,
// SIGPIPE): remove the temporary files and new folders they have made and not yet
// handed over, then end as the signal asks, by its default action. A signal that was
// ignored when the tool started stays ignored, as the shell asked. SIGXFSZ is ignored,
// so that a write past the file-size limit fails with EFBIG and is reported, instead
// of ending the tool without a word.
//
// The handler only removes paths copied beforehand into fixed buffers, and takes
// nothing else: it is async-signal-safe. The tools run on one thread, so holding the
// signals back on it makes making a file and arming its removal one step; arming,
// disarming and holding back are asserted to happen on the thread that installed it.
class SignalGuard
{
public:
    static constexpr int maxPaths = 64;

    // Once, first thing in main.
    static void install();

    enum class Kind
    {
        file,
        folder
    };

    // The path is removed on a signal until it is disarmed; paths go newest first, so
    // a file goes before the folder it is in. Gives its slot, or -1 when all are taken
    // or the path is too long (it is then left on a signal).
    static int arm (const char* path, Kind kind);
    static void disarm (int slot);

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
