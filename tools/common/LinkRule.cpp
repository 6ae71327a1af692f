/*
 * Decides whether a symbolic link found in a folder may be followed, refusing only links of other
 * users in a sticky, world-writable folder.
 */
#include "tools/common/LinkRule.h"

#include "tools/common/ToolMessage.h"

#include <unistd.h>

// Both bits are required: mode 01777 is shared, but 0777 and 01755 are not.
bool LinkRule::isShared (mode_t folderMode) { return (folderMode & S_ISVTX) != 0 && (folderMode & S_IWOTH) != 0; }

Problem LinkRule::check (const struct stat& folder, const struct stat& link, const juce::String& linkName, const juce::String& folderName)
{
    const auto user = ::geteuid();
    // The effective user id is compared, so the owner seen is the one the process acts as.
    if (! isShared (folder.st_mode) || link.st_uid == user || link.st_uid == folder.st_uid)
        return {};
    return "the symbolic link " + linkName + " belongs to " + ToolMessage::userName (link.st_uid) + " in the shared folder " + folderName
           + ", where only the links of the user running the tool and of the folder's owner are followed";
}
