#include "tools/common/WholeFile.h"

#include "tools/common/KernelPath.h"
#include "tools/common/SignalGuard.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char* pathOf (const juce::File& file) { return file.getFullPathName().toRawUTF8(); }
} // namespace

// Writes through a buffer of its own, emptied when full, before a seek and when the
// stream goes (a writer seeks back to complete its header, and owns its stream). A
// write that fails is recorded, and nothing is written after it.
class WholeFile::Stream : public juce::OutputStream
{
public:
    explicit Stream (WholeFile& owner) : file (owner)
    {
        buffer.reserve (capacity);
        ++file.streams;
    }

    ~Stream() override
    {
        empty();
        --file.streams;
    }

    void flush() override { empty(); }

    // Seeking works after a failed write too: a writer that cannot seek asserts.
    bool setPosition (juce::int64 newPosition) override
    {
        empty();
        if (::lseek (file.descriptor, (off_t) newPosition, SEEK_SET) < 0)
            return record (errno);
        position = newPosition;
        return true;
    }

    juce::int64 getPosition() override { return position; }

    bool write (const void* data, size_t size) override
    {
        if (buffer.size() + size > capacity && ! empty())
            return false;
        const auto* bytes = static_cast<const char*> (data);
        position += (juce::int64) size;
        if (size >= capacity)
            return writeOut (bytes, size);
        buffer.insert (buffer.end(), bytes, bytes + size);
        return file.error == 0;
    }

private:
    static constexpr size_t capacity = 1 << 16;

    bool empty()
    {
        const bool written = writeOut (buffer.data(), buffer.size());
        buffer.clear();
        return written;
    }

    bool writeOut (const char* bytes, size_t size)
    {
        while (size > 0 && file.error == 0)
        {
            const auto written = ::write (file.descriptor, bytes, size);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return record (written < 0 ? errno : EIO);
            bytes += written;
            size -= (size_t) written;
        }
        return file.error == 0;
    }

    bool record (int reason)
    {
        if (file.error == 0)
            file.error = reason;
        return false;
    }

    WholeFile& file;
    std::vector<char> buffer;
    juce::int64 position = 0;
};

WholeFile::WholeFile (const juce::File& targetFile) : target (targetFile) {}

WholeFile::~WholeFile()
{
    if (descriptor >= 0)
        ::close (descriptor);
    if (made && ! replaced)
    {
        const SignalGuard::Blocked blocked;
        ::unlink (pathOf (temporary));
        SignalGuard::disarm (slot);
    }
}

juce::String WholeFile::temporaryName() const
{
    // "." before the kept part of the name, "~" and eight hex digits after it.
    constexpr int added = 10, shortest = 16;
    const auto name = target.getFileName();
    const int budget = juce::jmax ((int) name.getNumBytesAsUTF8(), shortest) - added;

    juce::String kept;
    int used = 0;
    for (auto p = name.getCharPointer(); ! p.isEmpty();)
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

Problem WholeFile::open()
{
    jassert (descriptor < 0);
    struct stat old
    {
    };
    const bool replaces = ::stat (pathOf (target), &old) == 0;
    const auto mode = replaces ? (mode_t) (old.st_mode & 0777) : (mode_t) 0666;
    const auto folder = target.getParentDirectory().getFullPathName();

    // A name that is taken is tried again.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        temporary = KernelPath::join (folder, temporaryName());
        const SignalGuard::Blocked blocked;
        descriptor = ::open (pathOf (temporary), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        error = descriptor < 0 ? errno : 0;
        if (descriptor >= 0)
        {
            made = true;
            slot = SignalGuard::arm (pathOf (temporary), SignalGuard::Kind::file);
            return {};
        }
        if (error != EEXIST)
            break;
    }
    return failure();
}

std::unique_ptr<juce::OutputStream> WholeFile::createStream()
{
    jassert (descriptor >= 0);
    return std::make_unique<Stream> (*this);
}

void WholeFile::keepOwnerAndMode()
{
    struct stat old
    {
    };
    if (::stat (pathOf (target), &old) != 0)
        return; // a new file: the mode the umask leaves

    // A file that cannot have the old owner and group does not take their set-user
    // and set-group bits.
    bool ownerKept = ::fchown (descriptor, old.st_uid, old.st_gid) == 0;
    if (! ownerKept)
        (void) ::fchown (descriptor, (uid_t) -1, old.st_gid);
    if (::fchmod (descriptor, old.st_mode & (ownerKept ? 07777 : 0777)) != 0 && error == 0)
        error = errno;
}

Problem WholeFile::commit()
{
    jassert (descriptor >= 0 && ! replaced);
    jassert (streams == 0); // a stream still open may hold bytes not yet written
    if (streams > 0)
        return juce::String ("it is still being written");
    if (error == 0)
        keepOwnerAndMode();
    if (error == 0 && ::fsync (descriptor) != 0)
        error = errno;
    if (::close (descriptor) != 0 && error == 0)
        error = errno;
    descriptor = -1;
    if (error != 0)
        return failure();

    {
        const SignalGuard::Blocked blocked;
        if (::rename (pathOf (temporary), pathOf (target)) != 0)
        {
            error = errno;
            return failure();
        }
        replaced = true;
        SignalGuard::disarm (slot);
        slot = -1;
    }

    // A file system that cannot sync a folder says so with EINVAL; the rename stands.
    const int folder = ::open (target.getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return systemReason (errno);
    const bool synced = ::fsync (folder) == 0 || errno == EINVAL;
    const int syncError = errno;
    ::close (folder);
    if (! synced)
        return systemReason (syncError);
    return {};
}

Problem WholeFile::failure() const
{
    if (error == 0)
        return {};
    return systemReason (error);
}
