#pragma once

#include "tools/common/WholeFile.h"

#include <vector>

// Files that take their places together or not at all. Each is written whole beside
// its place (WholeFile); only when every one is complete and synced do they take their
// places, and their folders are synced. Until the change is settled, a failure, the
// end of this object or a signal puts every old file back and takes every new one
// away; settling removes the old files and syncs the folders once more, so that a
// power cut brings none of them back.
class AllOrNone
{
public:
    // One more file of the set, written through the WholeFile it gives.
    WholeFile& add (OutputFile::Target target);

    // What failed, for which file.
    struct FileFailure
    {
        juce::String path;
        SystemError error;
    };
    using Outcome = std::optional<FileFailure>;

    // Every file finished, then each in its place and every folder synced; after a
    // failure every file is as it was.
    Outcome place();

    // The change stands. A failure here (an old file that cannot be removed, a folder
    // that cannot be synced) leaves every new file in its place.
    Outcome settle();

    const std::vector<std::unique_ptr<WholeFile>>& getFiles() const { return files; }

private:
    // Every file placed as it was before.
    void putBack();
    Outcome syncFolders() const;

    std::vector<std::unique_ptr<WholeFile>> files;
    size_t placed = 0;
};
