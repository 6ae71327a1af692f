#include "tests/tools/ToolRunner.h"

#include "engine/waves/WavFileReader.h"

#include <gtest/gtest.h>

namespace ToolRunner
{
Outcome run (const juce::StringArray& command)
{
    Outcome outcome;
    juce::ChildProcess process;
    if (! process.start (command))
        return outcome;
    outcome.lines.addLines (process.readAllProcessOutput().trimEnd());
    for (int i = outcome.lines.size(); --i >= 0;)
        if (outcome.lines[i].startsWith ("JUCE v"))
            outcome.lines.remove (i);
    if (process.waitForProcessToFinish (60000))
        outcome.exitCode = (int) process.getExitCode();

    for (const auto& line : outcome.lines)
        if (line.contains ("JUCE Assertion failure") || line.contains ("Leaked objects"))
            ADD_FAILURE() << "the tool reported: " << line << "\n  running: " << command.joinIntoString (" ");
    return outcome;
}

Outcome runIn (const juce::File& directory, const juce::StringArray& command)
{
    juce::StringArray shell { "/bin/sh", "-c", "cd \"$1\" && shift && exec \"$@\"", "sh", directory.getFullPathName() };
    shell.addArray (command);
    return run (shell);
}

Outcome runWithRawArgument (const juce::File& directory, const juce::StringArray& command, const char* printfBytes)
{
    juce::StringArray shell {
        "/bin/sh",  "-c", "cd \"$1\" && raw=$(printf \"$2\") && shift 2 && exec \"$@\" \"$raw\"", "sh", directory.getFullPathName(),
        printfBytes
    };
    shell.addArray (command);
    return run (shell);
}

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

juce::StringArray namesIn (const juce::File& directory)
{
    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator (directory, true, "*", juce::File::findFilesAndDirectories))
        names.add (entry.getFile().getRelativePathFrom (directory));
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
    const int from = (int) (fromSeconds * rate), to = juce::jmin (audio.getNumSamples(), (int) (toSeconds * rate));
    return to > from ? audio.getRMSLevel (0, from, to - from) : 0.0;
}

juce::File midiSeed (const char* name) { return juce::File (TAVREL_FUZZ_CORPUS_DIR).getChildFile ("midifile").getChildFile (name); }
} // namespace ToolRunner
