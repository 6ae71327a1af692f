/*
 * Sets up file-system conditions for the tools' tests and undoes them: tmpfs and bind mounts that
 * are detached on destruction, inode flags that are set on a file and cleared on destruction, and
 * a setpriv prefix that runs a command as nobody. Each factory returns empty when its system call
 * fails, so a test can skip that case.
 */
#include "tests/tools/FileSystemFixtures.h"

#include "tests/tools/ToolRunner.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

std::unique_ptr<ScopedMount> ScopedMount::tmpfs (const juce::File& folder, const juce::String& options)
{
    if (::mount ("tmpfs", folder.getFullPathName().toRawUTF8(), "tmpfs", 0, options.toRawUTF8()) != 0)
        return {};
    return std::unique_ptr<ScopedMount> (new ScopedMount (folder));
}

std::unique_ptr<ScopedMount> ScopedMount::bind (const juce::File& source, const juce::File& target)
{
    if (::mount (source.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8(), nullptr, MS_BIND, nullptr) != 0)
        return {};
    return std::unique_ptr<ScopedMount> (new ScopedMount (target));
}

// A lazy detach still succeeds when something under the mount point is busy.
ScopedMount::~ScopedMount() { ::umount2 (point.getFullPathName().toRawUTF8(), MNT_DETACH); }

bool ScopedMount::remountReadOnly()
{
    // Changes only the existing mount at the point to read-only.
    return ::mount (nullptr, point.getFullPathName().toRawUTF8(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

namespace
{
bool changeFlags (const juce::File& file, int flag, bool on)
{
    // A read-only descriptor is enough for the flag ioctls.
    const int descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    int flags = 0;
    bool changed = ::ioctl (descriptor, FS_IOC_GETFLAGS, &flags) == 0;
    if (changed)
    {
        // Only the given bit changes; every other flag is written back as read.
        flags = on ? flags | flag : flags & ~flag;
        changed = ::ioctl (descriptor, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close (descriptor);
    return changed;
}
} // namespace

std::unique_ptr<ScopedAttribute> ScopedAttribute::set (const juce::File& file, int flag)
{
    if (! changeFlags (file, flag, true))
        return {};
    return std::unique_ptr<ScopedAttribute> (new ScopedAttribute (file, flag));
}

ScopedAttribute::~ScopedAttribute() { changeFlags (file, flag, false); }

uid_t nobodyUser()
{
    const auto* nobody = ::getpwnam ("nobody");
    // A missing entry gives 0, which asNobody treats as "no such user".
    return nobody != nullptr ? nobody->pw_uid : 0;
}

gid_t nobodyGroup()
{
    const auto* nobody = ::getpwnam ("nobody");
    return nobody != nullptr ? nobody->pw_gid : 0;
}

std::optional<juce::StringArray> asNobody (const juce::File& folder)
{
    const juce::String setpriv ("/usr/bin/setpriv");
    // Only root can switch to nobody.
    if (::geteuid() != 0 || nobodyUser() == 0 || ! juce::File (setpriv).existsAsFile())
        return {};
    const juce::StringArray prefix { setpriv, "--reuid=" + juce::String (nobodyUser()), "--regid=" + juce::String (nobodyGroup()),
                                     "--clear-groups" };
    auto reachable = prefix;
    // With sh -c, the arguments after the script become $0, $1 and $2, so nobody must be able to
    // run both tools and enter the folder.
    reachable.addArray ({ "/bin/sh", "-c", "test -x \"$0\" && test -x \"$1\" && cd \"$2\"", TAVREL_RENDER, TAVREL_WAVE_GENERATOR,
                          folder.getFullPathName() });
    if (ToolRunner::run (reachable).exitCode != 0)
        return {};
    return prefix;
}
