/*
 * Reads one input file named by a command-line option. FileKind first sorts out a missing,
 * unreachable, folder or socket path with its own message. Then the file is read through a stream,
 * one byte past the cap, with every problem prefixed by name.
 */
#include "tools/common/InputFile.h"

#include "tools/common/FileKind.h"

juce::String InputFile::name (const juce::String& option, const juce::File& file) { return option + " " + file.getFullPathName(); }

Problem InputFile::read (const juce::String& option, const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& data)
{
    juce::String error;
    const auto kind = FileKind::of (file, &error);
    if (kind == FileKind::missing)
        return name (option, file) + ": no such file";
    if (kind == FileKind::unreachable)
        return name (option, file) + ": " + error;
    // Devices and FIFOs pass this test and are read like files.
    if (kind == FileKind::folder || kind == FileKind::socket)
        return name (option, file) + ": is " + FileKind::describe (kind) + ", not a file";

    // Opening a FIFO waits for its writer, as any reader of one does.
    juce::FileInputStream in (file);
    if (in.failedToOpen())
        return name (option, file) + ": cannot be read (" + in.getStatus().getErrorMessage() + ")";

    // The block is emptied so that nothing from a previous use stays before the new bytes.
    data.reset();
    // One byte beyond the cap tells a file at the cap from a larger one: with maxBytes 1048576, a
    // read of 1048577 bytes is refused below.
    in.readIntoMemoryBlock (data, (ssize_t) maxBytes + 1);
    if (in.getStatus().failed())
        return name (option, file) + ": cannot be read (" + in.getStatus().getErrorMessage() + ")";
    if ((juce::int64) data.getSize() > maxBytes)
        return name (option, file) + ": larger than " + juce::String (maxBytes >> 20) + " MB";
    return {};
}
