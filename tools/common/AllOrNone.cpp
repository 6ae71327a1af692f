/*
 * Files are placed in the order they were added, and `placed` counts how many are in place.
 * `putBack` and `settle` both walk that count down, newest first, so each acts only on files
 * actually placed. `syncFolders` syncs each distinct folder once, by device and inode.
 */
#include "tools/common/AllOrNone.h"

#include "tools/common/FileIdentity.h"

#include <algorithm>

WholeFile& AllOrNone::add (OutputFile::Target target) { return *files.emplace_back (std::make_unique<WholeFile> (std::move (target))); }

AllOrNone::Outcome AllOrNone::place()
{
    jassert (placed == 0);
    // Every file is finished before any is placed, so a failure here leaves nothing to put back.
    for (const auto& file : files)
        if (auto failure = file->finish())
            return FileFailure { file->getTarget().getPath(), *failure };

    for (const auto& file : files)
    {
        if (auto failure = file->place())
        {
            putBack();
            return FileFailure { file->getTarget().getPath(), *failure };
        }
        // Counted only after success, so a file whose own placing failed is not put back.
        ++placed;
    }
    if (auto failure = syncFolders())
    {
        putBack();
        return failure;
    }
    return {};
}

void AllOrNone::putBack()
{
    // Newest first, as the signal guard undoes them.
    for (; placed > 0; --placed)
        (void) files[placed - 1]->putBack();
}

AllOrNone::Outcome AllOrNone::settle()
{
    Outcome outcome;
    {
        const SignalGuard::Blocked blocked; // all of them, or a signal would put some back
        // This drains `placed` to 0, so a later `putBack` (on a failure or at destruction) finds
        // nothing to undo.
        for (; placed > 0; --placed)
            if (auto failure = files[placed - 1]->settle(); failure && ! outcome)
                outcome = FileFailure { files[placed - 1]->getTarget().getPath(), *failure };
    }
    if (auto failure = syncFolders(); failure && ! outcome)
        outcome = failure;
    return outcome;
}

AllOrNone::Outcome AllOrNone::syncFolders() const
{
    std::vector<FileIdentity> synced;
    for (const auto& file : files)
    {
        struct stat info
        {
        };
        const auto& folder = file->getTarget().folder;
        // A folder is skipped only when its stat succeeds and it was synced already. Three files
        // in two folders give two syncs. A folder whose stat fails is synced anyway.
        if (! folder.stat (info) && std::find (synced.begin(), synced.end(), FileIdentity (info)) != synced.end())
            continue;
        if (auto failure = file->syncFolder())
            return FileFailure { folder.getPath(), *failure };
        synced.push_back (FileIdentity (info));
    }
    return {};
}
