/*
 * Builds identities from stat results. Both lookups give nothing whenever the stat call fails.
 */
#include "tools/common/FileIdentity.h"

#include <fcntl.h>

std::optional<FileIdentity> FileIdentity::of (const juce::File& file)
{
    struct stat info
    {
    };
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return {};
    return FileIdentity (info);
}

std::optional<FileIdentity> FileIdentity::of (int folder, const juce::String& name)
{
    struct stat info
    {
    };
    // A symbolic link gives its own identity, not that of the file it points to.
    if (::fstatat (folder, name.toRawUTF8(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return {};
    return FileIdentity (info);
}
