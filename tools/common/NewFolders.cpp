/*
 * Makes folders one name at a time through HeldFolder::open, recording each one it creates with a
 * duplicate of its parent's descriptor and a signal-guard slot armed to remove it. The destructor
 * removes the recorded folders newest first and disarms their slots, unless keep has cleared the
 * record. syncParents syncs each distinct parent once.
 */
#include "tools/common/NewFolders.h"

#include "tools/common/FileIdentity.h"
#include "tools/common/SignalGuard.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

NewFolders::~NewFolders()
{
    // Signals are held back so the handler cannot remove a folder while this loop is removing or
    // disarming the same slot.
    const SignalGuard::Blocked blocked;
    for (auto folder = made.rbegin(); folder != made.rend(); ++folder)
    {
        ::unlinkat (folder->parent.descriptor(), folder->name.toRawUTF8(), AT_REMOVEDIR);
        SignalGuard::disarm (folder->slot);
    }
}

Problem NewFolders::make (const juce::String& path, HeldFolder& folder, const HeldFolder* from)
{
    // A folder that is there already is only entered: it may be one this process could
    // not make (a read-only file system, a parent it cannot write).
    return HeldFolder::open (path, folder, from, [this] (const HeldFolder& in, const juce::String& name) -> Problem {
        // Blocking makes mkdirat and arming its undo one step: a signal between them would
        // otherwise leave a made folder that nothing removes.
        const SignalGuard::Blocked blocked;
        if (::mkdirat (in.descriptor(), name.toRawUTF8(), 0777) != 0)
            return errno == EEXIST ? Problem() : in.pathOf (name) + ": " + systemReason (errno); // one made meanwhile is entered
        // The parent is duplicated because the slot's descriptor must stay open as long as the
        // undo is armed, after `in` itself may be closed.
        auto parent = in.duplicate();
        const int slot = SignalGuard::arm (parent.descriptor(), name.toRawUTF8(), SignalGuard::Undo::removeFolder);
        made.push_back ({ std::move (parent), name, slot });
        return {};
    });
}

Problem NewFolders::syncParents() const
{
    std::vector<FileIdentity> synced;
    for (const auto& folder : made)
    {
        struct stat info
        {
        };
        // Parents that are one folder (equal identities) are synced only once, so folders made
        // side by side cost one sync.
        if (! folder.parent.stat (info) && std::find (synced.begin(), synced.end(), FileIdentity (info)) != synced.end())
            continue;
        synced.push_back (FileIdentity (info));
        const Descriptor child (::openat (folder.parent.descriptor(), folder.name.toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (auto failure = folder.parent.sync (child.get()))
            return folder.parent.getPath() + ": " + failure->words();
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
