#pragma once

#include "tools/common/Problem.h"

#include <vector>

// The folders a tool makes on a path's way, as mkdir -p makes them: one step of the
// path at a time, each read by the kernel, so that ".." after a link goes where the
// link leads. Unless kept, the folders it made are removed again, newest first, when
// it ends or on a signal: a tool that fails leaves no empty folders behind.
class NewFolders
{
public:
    NewFolders() = default;
    ~NewFolders();

    // Makes the folder and those on its way; a problem names the step that fails and
    // why.
    Problem make (const juce::String& path);

    // The folders made stay.
    void keep();

private:
    struct Made
    {
        juce::String path;
        int slot; // the signal guard's
    };
    std::vector<Made> made;

    JUCE_DECLARE_NON_COPYABLE (NewFolders)
};
