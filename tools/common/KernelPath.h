#pragma once

#include "tools/common/Problem.h"

// Input paths as the kernel reads them. The framework's File works on text: it expands
// a leading "~", takes ".." out without looking at the links before it, drops a
// trailing "/", and its getChildFile takes a name starting with "~" for an absolute
// path. Here the folders on a path's way go through realpath, and only its last name,
// which the kernel reads as it stands when the file is opened, is kept as text; a File
// is built only from such a resolved folder and a plain name, text that the framework
// leaves alone. (What the tools write goes through HeldFolder instead.)
class KernelPath
{
public:
    // The path's text made absolute for messages: the working folder, "/" and the path
    // when it is relative; nothing else changes.
    static juce::String absolute (const juce::String& path);

    // Whether the kernel takes the last name for a folder: "", "." or "..".
    static bool isFolderName (const juce::String& name);

    // The file an input path names: its folders resolved and its last name kept, so
    // that opening it follows a last link as the kernel does (/dev/stdin among them).
    // A problem holds the system's reason.
    static Problem locate (const juce::String& path, juce::File& file);
};
