#pragma once

#include "tools/common/HeldFolder.h"

#include <vector>

// The folders a tool makes on a path's way, as mkdir -p makes them: one name at a
// time, each made in the folder held before it (HeldFolder), so that ".." after a link
// goes where the link leads. Unless kept, the folders it made are removed again,
// newest first, when it ends or on a signal: a tool that fails leaves no empty
// folders behind.
class NewFolders
{
public:
    NewFolders() = default;
    ~NewFolders();

    // Makes the folder that `path` leads to and those on its way, and holds it. A
    // relative path starts from `from`, or from the working folder when that is null.
    // A problem names the step that fails and why.
    Problem make (const juce::String& path, HeldFolder& folder, const HeldFolder* from = nullptr);

    // Each made folder's parent synced, so that a power cut keeps the folders and what
    // goes into them; a problem names the folder and why.
    Problem syncParents() const;

    // The folders made stay.
    void keep();

private:
    struct Made
    {
        HeldFolder parent;
        juce::String name;
        int slot; // the signal guard's
    };
    std::vector<Made> made;

    JUCE_DECLARE_NON_COPYABLE (NewFolders)
};
