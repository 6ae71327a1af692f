#include "tools/common/Replaceable.h"

#include "tools/common/ToolMessage.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
// What statx says of a name in a folder (a link not followed), or of the folder
// itself for an empty name; false when it cannot say.
bool statxOf (int folder, const juce::String& name, struct statx& info)
{
    const int flags = name.isEmpty() ? AT_EMPTY_PATH : AT_SYMLINK_NOFOLLOW;
    return ::statx (folder, name.toRawUTF8(), flags, STATX_BASIC_STATS, &info) == 0;
}

bool has (const struct statx& info, juce::uint64 attribute) { return (info.stx_attributes_mask & info.stx_attributes & attribute) != 0; }

// Whether the process may remove other users' files from sticky folders: root's
// CAP_FOWNER, which a process running as root may also lack.
bool overridesStickyFolders()
{
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] {};
    if (::syscall (SYS_capget, &header, data) != 0)
        return ::geteuid() == 0;
    return (data[CAP_FOWNER / 32].effective & (1u << (CAP_FOWNER % 32))) != 0;
}
} // namespace

Problem Replaceable::check (const juce::String& shown, const HeldFolder& folder, const juce::String& name)
{
    struct statvfs volume
    {
    };
    if (::fstatvfs (folder.descriptor(), &volume) == 0 && (volume.f_flag & ST_RDONLY) != 0)
        return shown + ": is on a read-only file system";

    struct statx here
    {
    }, there {};
    if (statxOf (folder.descriptor(), {}, here))
    {
        if (has (here, STATX_ATTR_IMMUTABLE))
            return shown + ": its folder " + folder.getPath() + " is immutable, so nothing in it can change";
        if (has (here, STATX_ATTR_APPEND))
            return shown + ": its folder " + folder.getPath() + " is append-only, so nothing in it can be replaced or removed";
    }
    if (! statxOf (folder.descriptor(), name, there))
        return {}; // a new file

    if (has (there, STATX_ATTR_IMMUTABLE))
        return shown + ": is immutable (chattr +i), so it cannot be replaced";
    if (has (there, STATX_ATTR_APPEND))
        return shown + ": is append-only (chattr +a), so it cannot be replaced";
    if (has (there, STATX_ATTR_MOUNT_ROOT))
        return shown + ": has a file mounted on it, so it cannot be replaced";

    const auto user = ::geteuid();
    if ((here.stx_mode & S_ISVTX) != 0 && there.stx_uid != user && here.stx_uid != user && ! overridesStickyFolders())
        return shown + ": belongs to " + ToolMessage::userName (there.stx_uid) + " in the sticky folder " + folder.getPath()
               + ", where only its owner and the folder's may replace it";
    return {};
}
