#pragma once

#include <juce_core/juce_core.h>

// Which file a path leads to, through its links: its device and inode, so that two
// names of one file (a hard link, a symbolic link, the same path written otherwise)
// are known for one.
class FileIdentity
{
public:
    // False when either path leads to nothing.
    static bool same (const juce::File& a, const juce::File& b);
};
