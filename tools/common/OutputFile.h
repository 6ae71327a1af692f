#pragma once

#include "tools/common/Problem.h"

// The file that a path given for writing names, as the kernel reads the path. A
// symbolic link is followed, as other tools follow it: the file it leads to is
// replaced and the link stays. Anything that is not a regular file (a folder, a
// device, a FIFO, a socket), and a path that names a folder (it ends in "/", "." or
// ".."), is refused and left as it is.
class OutputFile
{
public:
    static constexpr int maxLinks = 40; // as many as the kernel follows in one path

    // The file that `path` names, through its links, when it may be replaced: a regular
    // file, or nothing yet in a folder that exists. A problem begins with `name`, how
    // the caller shows the path.
    static Problem resolve (const juce::String& name, const juce::String& path, juce::File& target);
};
