#include "tools/common/NewFolders.h"

#include "tools/common/FileKind.h"
#include "tools/common/KernelPath.h"
#include "tools/common/SignalGuard.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The path up to each "/" after a name, and the whole path.
juce::StringArray stepsOf (const juce::String& path)
{
    juce::StringArray steps;
    for (int i = 1; i <= path.length(); ++i)
        if ((i == path.length() || path[i] == '/') && path[i - 1] != '/')
            steps.add (path.substring (0, i));
    return steps;
}
} // namespace

NewFolders::~NewFolders()
{
    const SignalGuard::Blocked blocked;
    for (auto folder = made.rbegin(); folder != made.rend(); ++folder)
    {
        ::rmdir (folder->path.toRawUTF8());
        SignalGuard::disarm (folder->slot);
    }
}

Problem NewFolders::make (const juce::String& path)
{
    for (const auto& step : stepsOf (path))
    {
        // A folder that is there already is only looked at: it may be one this process
        // could not make (a read-only file system, a parent it cannot write).
        struct stat info
        {
        };
        if (::stat (step.toRawUTF8(), &info) != 0)
        {
            if (errno != ENOENT)
                return KernelPath::absolute (step) + ": " + systemReason (errno);
            const SignalGuard::Blocked blocked;
            if (::mkdir (step.toRawUTF8(), 0777) != 0)
                return KernelPath::absolute (step) + ": " + systemReason (errno);
            made.push_back ({ step, SignalGuard::arm (step.toRawUTF8(), SignalGuard::Kind::folder) });
        }
        else if (! S_ISDIR (info.st_mode))
            return KernelPath::absolute (step) + " is " + FileKind::describe (FileKind::ofMode (info.st_mode)) + ", not a folder";
    }
    return {};
}

void NewFolders::keep()
{
    const SignalGuard::Blocked blocked;
    for (const auto& folder : made)
        SignalGuard::disarm (folder.slot);
    made.clear();
}
