#pragma once

#include "tools/common/HeldFolder.h"

// The file that a path given for writing names, found as the kernel finds it. A
// symbolic link is followed as other tools follow it (the file it leads to is replaced
// and the link stays), under LinkRule. What the kernel itself opens there must be that
// file, or nothing: a link in /proc/self/fd is judged by what it holds, not by its
// text. Anything that is not a regular file (a folder, a device, a FIFO, a socket), a
// path that names a folder (it ends in "/", "." or ".."), and a file the tool could not
// replace (Replaceable), is refused and left as it is.
class OutputFile
{
public:
    // The file to write: a name in a folder held open.
    struct Target
    {
        HeldFolder folder;
        juce::String name;

        // Its path now, for messages.
        juce::String getPath() const { return folder.pathOf (name); }
    };

    // The file that `path` names, through its links, when it may be replaced: a regular
    // file, or nothing yet in a folder that exists. A relative path starts from `from`,
    // or from the working folder when that is null. A problem begins with `shown`, how
    // the caller names the path.
    static Problem resolve (const juce::String& shown, const juce::String& path, Target& target, const HeldFolder* from = nullptr);
};
