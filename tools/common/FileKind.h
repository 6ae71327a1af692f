#pragma once

#include <juce_core/juce_core.h>

// What a path names, through its symbolic links. The framework tells files from folders
// only, and takes a socket for a folder (it tests the folder bit of a socket's mode).
class FileKind
{
public:
    enum Kind
    {
        missing, // nothing there, or a path through something that is no folder
        regular,
        folder,
        device,
        fifo,
        socket,
        unreachable // stat failed otherwise (no permission, a loop of links)
    };

    // error, when given, gets the system's words for an unreachable file.
    static Kind of (const juce::File& file, juce::String* error = nullptr);

    // The kind a mode from stat gives.
    static Kind ofMode (unsigned int mode);

    // "a folder", "a device", ... for messages.
    static juce::String describe (Kind kind);
};
