#pragma once

#include "tools/common/Problem.h"

#include <sys/stat.h>

// Which symbolic links the tools follow. Anyone may put a link in a sticky folder that
// everyone may write (/tmp), so a link there is followed only when it belongs to the
// user running the tool or to the folder's owner: another user's link could lead the
// tool to replace a file of that user's choosing. The kernel has this rule too
// (fs.protected_symlinks, on in every current distribution), but it may be switched
// off; the tools keep it whatever the setting.
class LinkRule
{
public:
    // Nothing when the link in the folder may be followed; else why not, naming the
    // link by `linkName` and the folder by `folderName`.
    static Problem check (const struct stat& folder, const struct stat& link, const juce::String& linkName, const juce::String& folderName);

    // Whether a folder of this mode is such a shared folder.
    static bool isShared (mode_t folderMode);
};
