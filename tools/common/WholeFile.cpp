#include "tools/common/WholeFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Renames within a folder onto a name that must be free; a file system that cannot
// promise that (EINVAL) gets a plain rename.
int renameOntoNew (int folder, const char* from, const char* to)
{
    if (::renameat2 (folder, from, folder, to, RENAME_NOREPLACE) == 0)
        return 0;
    return errno == EINVAL ? ::renameat (folder, from, folder, to) : -1;
}

// The mode a new file gets where the tool makes it: 0666 less the umask.
mode_t newFileMode()
{
    const auto mask = ::umask (0); // the tools make their files on one thread
    ::umask (mask);
    return 0666 & ~mask;
}
} // namespace

WholeFile::WholeFile (OutputFile::Target targetFile) : target (std::move (targetFile)) {}

WholeFile::~WholeFile()
{
    if (state == State::placed)
        (void) putBack();
    if (state == State::open || state == State::finished)
    {
        const SignalGuard::Blocked blocked;
        file.close();
        ::unlinkat (target.folder.descriptor(), temporary.toRawUTF8(), 0);
        SignalGuard::disarm (slot);
    }
}

juce::String WholeFile::hiddenName() const
{
    // "." before the kept part of the name, "~" and eight hex digits after it.
    constexpr int added = 10, shortest = 16;
    const int budget = juce::jmax ((int) target.name.getNumBytesAsUTF8(), shortest) - added;

    juce::String kept;
    int used = 0;
    for (auto p = target.name.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        used += (int) juce::CharPointer_UTF8::getBytesRequiredFor (c);
        if (used > budget)
            break;
        kept += juce::String::charToString (c);
    }
    const auto hex = juce::String::toHexString (juce::Random::getSystemRandom().nextInt()).paddedLeft ('0', 8);
    return "." + kept + "~" + hex;
}

Failure WholeFile::open()
{
    jassert (state == State::none);
    // A name that is taken is tried again.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        temporary = hiddenName();
        const SignalGuard::Blocked blocked;
        file = Descriptor (
            ::openat (target.folder.descriptor(), temporary.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (file.isOpen())
        {
            sink.descriptor = file.get();
            slot = SignalGuard::arm (target.folder.descriptor(), temporary.toRawUTF8(), SignalGuard::Undo::removeFile);
            state = State::open;
            return {};
        }
        if (errno != EEXIST)
            return lastError();
    }
    return SystemError { EEXIST };
}

std::unique_ptr<juce::OutputStream> WholeFile::createStream()
{
    jassert (state == State::open);
    return std::make_unique<DescriptorStream> (sink);
}

Failure WholeFile::keepOwnerAndMode()
{
    struct stat old
    {
    };
    if (::fstatat (target.folder.descriptor(), target.name.toRawUTF8(), &old, AT_SYMLINK_NOFOLLOW) != 0 || ! S_ISREG (old.st_mode))
        return ::fchmod (file.get(), newFileMode()) == 0 ? Failure() : lastError(); // its group is the one a new file gets

    // A file that cannot have the old owner and group does not take their set-user
    // and set-group bits.
    const bool ownerKept = ::fchown (file.get(), old.st_uid, old.st_gid) == 0;
    if (! ownerKept)
        (void) ::fchown (file.get(), (uid_t) -1, old.st_gid);
    return ::fchmod (file.get(), old.st_mode & (ownerKept ? 07777 : 0777)) == 0 ? Failure() : lastError();
}

Failure WholeFile::finish()
{
    jassert (state == State::open);
    jassert (sink.streams == 0); // a stream still open may hold bytes not yet written
    if (sink.streams > 0)
        return SystemError { EBUSY };
    if (auto failure = this->failure())
        return failure;
    if (auto failure = keepOwnerAndMode())
        return failure;
    if (::fsync (file.get()) != 0)
        return lastError();
    if (! target.folder.isReadable())
        spare = file.duplicate();
    sink.descriptor = -1;
    if (const int error = file.close())
        return SystemError { error };
    state = State::finished;
    return {};
}

Failure WholeFile::place()
{
    jassert (state == State::finished);
    const SignalGuard::Blocked blocked;
    struct stat old
    {
    };
    const bool replacing = ::fstatat (target.folder.descriptor(), target.name.toRawUTF8(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (replacing && ! S_ISREG (old.st_mode))
        return SystemError { S_ISDIR (old.st_mode) ? EISDIR : EEXIST }; // something else came there meanwhile
    auto failure = placeOver (replacing);
    if (failure && failure->number == (replacing ? ENOENT : EEXIST))
        failure = placeOver (! replacing); // it went, or came, meanwhile
    return failure;
}

Failure WholeFile::placeOver (bool replacing)
{
    const int folder = target.folder.descriptor();
    const auto* name = target.name.toRawUTF8();
    if (! replacing)
    {
        if (renameOntoNew (folder, temporary.toRawUTF8(), name) != 0)
            return lastError();
        rearm (SignalGuard::Undo::removeFile, {});
        return {};
    }

    if (::renameat2 (folder, temporary.toRawUTF8(), folder, name, RENAME_EXCHANGE) == 0)
    {
        rearm (SignalGuard::Undo::putBack, temporary);
        return {};
    }
    if (errno != EINVAL)
        return lastError();

    // A file system that cannot exchange two names: the old file steps aside first.
    const auto away = hiddenName();
    if (renameOntoNew (folder, name, away.toRawUTF8()) != 0)
        return lastError();
    if (::renameat (folder, temporary.toRawUTF8(), folder, name) != 0)
    {
        const auto failure = lastError();
        ::renameat (folder, away.toRawUTF8(), folder, name);
        return failure;
    }
    rearm (SignalGuard::Undo::putBack, away);
    return {};
}

void WholeFile::rearm (SignalGuard::Undo undo, const juce::String& oldFile)
{
    aside = oldFile;
    oldFileAside = undo == SignalGuard::Undo::putBack;
    const int next = SignalGuard::arm (target.folder.descriptor(), target.name.toRawUTF8(), undo, aside.toRawUTF8());
    SignalGuard::disarm (slot);
    slot = next;
    state = State::placed;
}

Failure WholeFile::putBack()
{
    jassert (state == State::placed);
    const SignalGuard::Blocked blocked;
    const auto undo = oldFileAside ? SignalGuard::Undo::putBack : SignalGuard::Undo::removeFile;
    const auto failure =
        SignalGuard::perform (target.folder.descriptor(), target.name.toRawUTF8(), undo, aside.toRawUTF8()) == 0 ? Failure() : lastError();
    SignalGuard::disarm (slot);
    slot = -1;
    state = State::none;
    return failure;
}

Failure WholeFile::settle()
{
    jassert (state == State::placed);
    const SignalGuard::Blocked blocked;
    const auto failure = ! oldFileAside || ::unlinkat (target.folder.descriptor(), aside.toRawUTF8(), 0) == 0 ? Failure() : lastError();
    SignalGuard::disarm (slot);
    slot = -1;
    state = State::settled;
    return failure;
}

Failure WholeFile::syncFolder() const { return target.folder.sync (spare.get()); }

Failure WholeFile::failure() const
{
    if (sink.error == 0)
        return {};
    return SystemError { sink.error };
}
