#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <sys/types.h>

// Running the built tools as a user runs them, and reading what they leave.
namespace ToolRunner
{
struct Outcome
{
    int exitCode = -1;       // 128 and its number when a signal ended the tool, as a shell shows it
    int signal = 0;          // the signal that ended it
    juce::StringArray lines; // stdout and stderr, without the framework's debug banner
};

// Runs a command and collects its output. A framework assertion or leak report in the
// tool's output fails the calling test, as one in the test's own output does.
Outcome run (const juce::StringArray& command);

// A command running on its own while the test looks on. It starts with the signals
// that end a program at their default actions and none held back, whatever the
// test's own are (a shell ignores SIGINT for a job it starts in the background), and
// with its input from `input` (a file descriptor), or from /dev/null.
struct Started
{
    pid_t process = -1;
    int output = -1; // the reading end of its stdout and stderr
    juce::StringArray command;
};
Started start (const juce::StringArray& command, int input = -1);

// Collects its output and waits for it to end, killing it after `seconds`; its output
// is checked as run checks it.
Outcome finish (Started& started, double seconds = 60.0);

// The same with the given working directory.
Outcome runIn (const juce::File& directory, const juce::StringArray& command);

// The same with one more argument last, made by the shell's printf from escapes such as
// \377, so that it can hold bytes that are not UTF-8.
Outcome runWithRawArgument (const juce::File& directory, const juce::StringArray& command, const char* printfBytes);

// The same while the shell copies source into the FIFO fifo (made here), as a pipe
// feeds a tool.
Outcome runFeedingFifo (const juce::File& fifo, const juce::String& source, const juce::StringArray& command);

// A file's bytes; none when it cannot be read.
juce::MemoryBlock bytesOf (const juce::File& file);

// Every file and folder under directory, hidden ones too, as sorted relative paths.
juce::StringArray namesIn (const juce::File& directory);

// Through the program's own reader, so what the tools write is what it accepts; empty
// for a file it refuses.
juce::AudioBuffer<float> readWave (const juce::File& file);

double rms (const juce::AudioBuffer<float>& audio, double fromSeconds, double toSeconds, double rate);

// A file of the MIDI fuzzer's seed corpus, which the renderer's tests play too.
juce::File midiSeed (const char* name);
} // namespace ToolRunner
