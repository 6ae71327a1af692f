#pragma once

#include "tools/common/HeldFolder.h"

// Whether a tool may put a new file in a folder under a name, replacing what is there,
// as the kernel will judge the rename at the end: asked before any work, so that a
// render is not wasted on a file that could never take its place. Refused are a
// read-only file system, a folder that is immutable or append-only, and a file that is
// immutable, append-only, mounted over (a bind mount), or another user's in a sticky
// folder the tool's user does not own.
class Replaceable
{
public:
    // A problem says why not, for the file named `shown`.
    static Problem check (const juce::String& shown, const HeldFolder& folder, const juce::String& name);
};
