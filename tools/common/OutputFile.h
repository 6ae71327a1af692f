#pragma once

#include "tools/common/Problem.h"

// The file a render replaces, and the temporary file it is written to first. A
// symbolic link is followed, as other tools follow it: the file it leads to is replaced
// and the link stays. Anything that is not a regular file (a folder, a device, a FIFO,
// a socket) is refused and left as it is.
class OutputFile
{
public:
    static constexpr int maxLinks = 40; // as many as the kernel follows in one path

    // The file that `out` names, through its links, when the render may replace it: a
    // regular file, or nothing yet in a folder that exists.
    static Problem resolve (const juce::File& out, juce::File& target);

    // A hidden name beside the target that nothing holds now, no longer in UTF-8 bytes
    // than the target's own name (than 16 bytes, for a shorter one), so that it fits
    // wherever the target's name fits.
    static juce::File temporaryBeside (const juce::File& target);
};
