/*
 * Runs the built tools as child processes with stdout and stderr joined on one pipe, reads that
 * pipe until end of file or a deadline, then reaps the child and turns its wait status into an
 * Outcome. Calls to start must be paired with finish: start gives the pipe's read end to Started,
 * and finish closes it and waits for the process. The run variants wrap the command in /bin/sh -c
 * scripts that take directories, bytes or paths as positional parameters rather than as script
 * text.
 */
#include "tests/tools/ToolRunner.h"

#include "engine/waves/WavFileReader.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ToolRunner
{
namespace
{
// The framework's child process reports a tool that a signal ended as one that exited
// with 0; this tells them apart.
bool spawn (const juce::StringArray& command, int input, int output, pid_t& process)
{
    // These actions run in the child before exec: stdin comes from input or /dev/null, and stdout
    // and stderr both go to the write end, so the two streams arrive interleaved on one read end.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init (&files);
    if (input >= 0)
        posix_spawn_file_actions_adddup2 (&files, input, 0);
    else
        posix_spawn_file_actions_addopen (&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2 (&files, output, 1);
    posix_spawn_file_actions_adddup2 (&files, output, 2);

    posix_spawnattr_t attributes;
    posix_spawnattr_init (&attributes);
    // SETSIGDEF resets every signal in defaults to its default action in the child; the empty mask
    // leaves no signal blocked.
    sigset_t defaults, none;
    sigemptyset (&defaults);
    for (const int signal : { SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2, SIGXFSZ })
        sigaddset (&defaults, signal);
    sigemptyset (&none);
    posix_spawnattr_setsigdefault (&attributes, &defaults);
    posix_spawnattr_setsigmask (&attributes, &none);
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    // argv points into the strings held by arguments, so arguments must outlive posix_spawnp; the
    // trailing nullptr ends the list as exec requires.
    std::vector<std::string> arguments;
    for (const auto& argument : command)
        arguments.push_back (argument.toStdString());
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back (argument.data());
    argv.push_back (nullptr);

    const bool started = posix_spawnp (&process, argv[0], &files, &attributes, argv.data(), environ) == 0;
    posix_spawnattr_destroy (&attributes);
    posix_spawn_file_actions_destroy (&files);
    return started;
}
} // namespace

Started start (const juce::StringArray& command, int input)
{
    Started started;
    started.command = command;
    int pipe[2];
    // O_CLOEXEC keeps both ends out of the child except through the dup2 copies on fds 1 and 2, so
    // no stray write end holds the pipe open.
    if (::pipe2 (pipe, O_CLOEXEC) != 0)
        return started;
    if (! spawn (command, input, pipe[1], started.process))
        started.process = -1;
    ::close (pipe[1]);
    started.output = pipe[0];
    return started;
}

Outcome finish (Started& started, double seconds)
{
    Outcome outcome;
    if (started.process < 0)
    {
        ADD_FAILURE() << "cannot start: " << started.command.joinIntoString (" ");
        ::close (started.output);
        return outcome;
    }

    juce::MemoryOutputStream text;
    // A deadline in milliseconds; the default 60 s gives now plus 60000.
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
    for (bool open = true; open;)
    {
        pollfd waiting { started.output, POLLIN, 0 };
        // Clamped at 0, so once the deadline passes poll returns at once instead of getting a
        // negative timeout, which would wait forever.
        const auto left = (int) juce::jmax (0.0, deadline - juce::Time::getMillisecondCounterHiRes());
        if (::poll (&waiting, 1, left) <= 0)
        {
            ADD_FAILURE() << "still running after " << seconds << " s: " << started.command.joinIntoString (" ");
            ::kill (started.process, SIGKILL);
            break;
        }
        char bytes[4096];
        const auto size = ::read (started.output, bytes, sizeof (bytes));
        // Reading goes on while data arrives or a read was interrupted; 0 means every writer has
        // closed.
        open = size > 0 || (size < 0 && errno == EINTR);
        if (size > 0)
            text.write (bytes, (size_t) size);
    }
    ::close (started.output);

    int status = 0;
    // Retried on EINTR; the wait also reaps the child, including one just killed above.
    while (::waitpid (started.process, &status, 0) < 0 && errno == EINTR)
        ;
    // A tool ended by SIGKILL (9) gives signal 9 and exitCode 137, as a shell's $? shows.
    outcome.signal = WIFSIGNALED (status) ? WTERMSIG (status) : 0;
    outcome.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + outcome.signal;

    // trimEnd drops the final newline, so no empty last line is added.
    outcome.lines.addLines (text.toUTF8().trimEnd());
    // Walks backwards so removing a line does not skip the one after it.
    for (int i = outcome.lines.size(); --i >= 0;)
        if (outcome.lines[i].startsWith ("JUCE v"))
            outcome.lines.remove (i);
    for (const auto& line : outcome.lines)
        if (line.contains ("JUCE Assertion failure") || line.contains ("Leaked objects"))
            ADD_FAILURE() << "the tool reported: " << line << "\n  running: " << started.command.joinIntoString (" ");
    return outcome;
}

Outcome run (const juce::StringArray& command)
{
    auto started = start (command);
    return finish (started);
}

Outcome runIn (const juce::File& directory, const juce::StringArray& command)
{
    // "sh" fills $0 and the directory is $1; after shift, "$@" is the command. exec replaces the
    // shell, so the exit status and signals are the tool's own.
    juce::StringArray shell { "/bin/sh", "-c", "cd \"$1\" && shift && exec \"$@\"", "sh", directory.getFullPathName() };
    shell.addArray (command);
    return run (shell);
}

// printf expands the escapes in $2; command substitution strips trailing newlines; "$raw" is
// quoted so it stays one argument.
Outcome runWithRawArgument (const juce::File& directory, const juce::StringArray& command, const char* printfBytes)
{
    juce::StringArray shell {
        "/bin/sh",  "-c", "cd \"$1\" && raw=$(printf \"$2\") && shift 2 && exec \"$@\" \"$raw\"", "sh", directory.getFullPathName(),
        printfBytes
    };
    shell.addArray (command);
    return run (shell);
}

// Here $1 is source and $2 the FIFO; mkfifo fails on an existing path, which ends the script
// before the tool runs.
Outcome runFeedingFifo (const juce::File& fifo, const juce::String& source, const juce::StringArray& command)
{
    // The writer's errors go nowhere: a reader that stops early breaks its pipe, and its
    // output must not hold the collected pipe open. It gives up after a minute.
    juce::StringArray shell {
        "/bin/sh", "-c",   "mkfifo \"$2\" && { timeout 60 cat \"$1\" > \"$2\" 2>/dev/null & } && shift 2 && exec \"$@\"",
        "sh",      source, fifo.getFullPathName()
    };
    shell.addArray (command);
    return run (shell);
}

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

juce::StringArray namesIn (const juce::File& directory)
{
    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator (directory, true, "*", juce::File::findFilesAndDirectories))
        names.add (entry.getFile().getRelativePathFrom (directory));
    // The false argument makes the sort case-sensitive.
    names.sort (false);
    return names;
}

juce::AudioBuffer<float> readWave (const juce::File& file)
{
    auto samples = WavFileReader::read (file, std::numeric_limits<int>::max(), WavFileReader::maxChannels);
    return samples.has_value() ? std::move (*samples) : juce::AudioBuffer<float>();
}

double rms (const juce::AudioBuffer<float>& audio, double fromSeconds, double toSeconds, double rate)
{
    // Seconds become sample indices by truncation, with the end clamped to the buffer's length,
    // and only channel 0 is measured; 0.5 to 1.0 s at 48000 covers samples 24000 to 48000. An
    // empty or reversed range gives 0.
    const int from = (int) (fromSeconds * rate), to = juce::jmin (audio.getNumSamples(), (int) (toSeconds * rate));
    return to > from ? audio.getRMSLevel (0, from, to - from) : 0.0;
}

juce::File midiSeed (const char* name) { return juce::File (TAVREL_FUZZ_CORPUS_DIR).getChildFile ("midifile").getChildFile (name); }
} // namespace ToolRunner
