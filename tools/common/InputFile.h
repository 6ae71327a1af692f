#pragma once

#include "tools/common/Problem.h"

// The one way the tools read an input file. A file's reported size is 0 for a device
// or a pipe, so it is not trusted: the bytes are read through the stream until it ends
// or until one byte past the cap, so that /dev/zero, a FIFO or a growing file costs at
// most the cap in time and memory.
class InputFile
{
public:
    // The whole content of file into data, or a problem naming the option and the file:
    // no such file, a folder or socket, a read that fails, more than maxBytes.
    static Problem read (const juce::String& option, const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& data);

    // "--option /full/path", how every problem with the file begins.
    static juce::String name (const juce::String& option, const juce::File& file);
};
