/*
 * Finds a folder one name at a time through descriptors. open calls walk, which holds a start
 * folder ("/", the working folder or another HeldFolder) and calls enter for each name. enter
 * looks the name up without following it and may have the Maker create it when absent. It follows
 * a link by a nested walk from the current folder, or otherwise takes the child's descriptor as
 * its own. One links counter, passed by reference, is shared by the nested walks, so maxLinks
 * bounds the whole path. Last, open tries a readable descriptor so that sync can fsync the folder
 * itself.
 */
#include "tools/common/HeldFolder.h"

#include "tools/common/FileKind.h"
#include "tools/common/LinkRule.h"
#include "tools/common/Utf8Text.h"

#include <climits>
#include <string>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace
{
// O_NOFOLLOW with O_PATH opens a final link itself, so look sees the link rather than its target.
constexpr int placeOnly = O_PATH | O_NOFOLLOW | O_CLOEXEC;

juce::String text (const char* bytes, size_t size) { return Utf8Text::decode (bytes, size).value_or (Utf8Text::escaped (bytes, size)); }

// The kernel's name for what a descriptor holds, or `otherwise` where /proc cannot say.
juce::String kernelName (int descriptor, const juce::String& otherwise)
{
    const auto link = "/proc/self/fd/" + std::to_string (descriptor);
    std::vector<char> bytes (PATH_MAX);
    const auto size = ::readlink (link.c_str(), bytes.data(), bytes.size());
    // readlink adds no terminating NUL. A result filling the buffer may be cut, and one not
    // starting with '/' is no path name, so both give `otherwise`.
    if (size <= 0 || (size_t) size >= bytes.size() || bytes[0] != '/')
        return otherwise;
    return text (bytes.data(), (size_t) size);
}

// The names of a path in order, without the empty ones a "/" leaves and without ".".
juce::StringArray namesOf (const juce::String& path)
{
    juce::StringArray names;
    // "a//./b/" splits to "a", "", ".", "b", "" and ends as "a", "b"; ".." stays, for the kernel
    // to look up in the held folder.
    names.addTokens (path, "/", "");
    names.removeEmptyStrings();
    names.removeString (".");
    return names;
}
} // namespace

juce::String HeldFolder::tooManyLinks (const juce::String& shown)
{
    return shown + ": more than " + juce::String (maxLinks) + " symbolic links in a row (a loop?)";
}

// "/" with "etc" gives "/etc"; "/home" with "x" gives "/home/x".
juce::String HeldFolder::pathOf (const juce::String& name) const { return (path == "/" ? path : path + "/") + name; }

Problem HeldFolder::open (const juce::String& path, HeldFolder& folder, const HeldFolder* from, const Maker& makeMissing)
{
    int links = 0;
    if (auto problem = walk (path, from, links, makeMissing, folder))
        return problem;

    // Read access lets the folder be synced itself; a folder that the tool may only
    // write and search stays held by its place.
    Descriptor readable (::openat (folder.descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Without read permission the place-only descriptor stays and readable stays false.
    if (readable.isOpen())
    {
        folder.fd = std::move (readable);
        folder.readable = true;
    }
    return {};
}

Problem HeldFolder::walk (const juce::String& path, const HeldFolder* from, int& links, const Maker& makeMissing, HeldFolder& folder)
{
    const bool absolute = path.startsWithChar ('/');
    // An absolute path ignores `from`; a relative one with no `from` starts at the working folder.
    const int start = absolute || from == nullptr ? AT_FDCWD : from->descriptor();
    HeldFolder current;
    // The walk moves its own copy of the start, so `from` is not changed, and `folder` is assigned
    // only once every name has been entered.
    current.fd = Descriptor (::openat (start, absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    const auto startName = absolute ? juce::String ("/") : from != nullptr ? from->path : juce::String (".");
    if (! current.fd.isOpen())
        return startName + ": " + systemReason (errno);
    current.path = kernelName (current.descriptor(), startName);

    for (const auto& name : namesOf (path))
        if (auto problem = current.enter (name, links, makeMissing))
            return problem;
    folder = std::move (current);
    return {};
}

Problem HeldFolder::enter (const juce::String& name, int& links, const Maker& makeMissing)
{
    const auto shown = pathOf (name);
    Entry entry;
    auto failure = look (name, entry);
    // Only a name that is absent is handed to the Maker, and the name is looked up again after it;
    // a second failure is reported as usual.
    if (failure && failure->number == ENOENT && makeMissing)
    {
        if (auto problem = makeMissing (*this, name))
            return problem;
        failure = look (name, entry);
    }
    if (failure)
        return shown + ": " + failure->words();

    if (S_ISLNK (entry.info.st_mode))
    {
        // With maxLinks 40, the 41st link met anywhere on the path stops the walk.
        if (++links > maxLinks)
            return tooManyLinks (shown);
        juce::String target;
        if (auto problem = follow (entry, shown, target))
            return problem;
        HeldFolder reached; // folders that a link leads to are never made
        // The target is walked from this folder, or from "/" when absolute, with no Maker, and the
        // result replaces this folder.
        if (auto problem = walk (target, this, links, {}, reached))
            return problem;
        *this = std::move (reached);
        return {};
    }
    if (! S_ISDIR (entry.info.st_mode))
        return shown + " is " + FileKind::describe (FileKind::ofMode (entry.info.st_mode)) + ", not a folder";

    // The entry's place-only descriptor becomes the held one, and the path is asked of the kernel
    // again.
    fd = std::move (entry.descriptor);
    path = kernelName (fd.get(), shown);
    return {};
}

Failure HeldFolder::look (const juce::String& name, Entry& entry) const
{
    // fstat on the descriptor itself describes the name as it is, a link included, the very object
    // that was opened.
    entry.descriptor = Descriptor (::openat (fd.get(), name.toRawUTF8(), placeOnly));
    if (! entry.descriptor.isOpen() || ::fstat (entry.descriptor.get(), &entry.info) != 0)
        return lastError();
    return {};
}

Problem HeldFolder::follow (const Entry& link, const juce::String& shown, juce::String& target) const
{
    struct stat folder
    {
    };
    // LinkRule needs the folder's mode and owner.
    if (auto failure = stat (folder))
        return path + ": " + failure->words();
    if (auto problem = LinkRule::check (folder, link.info, shown, path))
        return problem;

    // The link's own descriptor: the text read is that of the link just judged.
    std::vector<char> bytes ((size_t) juce::jmax ((off_t) PATH_MAX, link.info.st_size + 1));
    // An empty name with the link's O_PATH descriptor reads that link itself, not whatever now
    // holds its name.
    const auto size = ::readlinkat (link.descriptor.get(), "", bytes.data(), bytes.size());
    if (size < 0 || (size_t) size >= bytes.size())
        return "the symbolic link " + shown + " cannot be read";
    const auto decoded = Utf8Text::decode (bytes.data(), (size_t) size);
    if (! decoded)
        return "the symbolic link " + shown + " leads to \"" + Utf8Text::escaped (bytes.data(), (size_t) size)
               + "\", which is not UTF-8 text";
    target = *decoded;
    return {};
}

Failure HeldFolder::stat (struct stat& info) const
{
    if (::fstat (fd.get(), &info) != 0)
        return lastError();
    return {};
}

Failure HeldFolder::sync (int spare) const
{
    // A reader is opened only for a folder that is not readable yet. If that also fails, syncfs
    // runs on `spare`; with the default -1 it fails and the error is returned.
    const Descriptor reader (readable ? -1 : ::openat (fd.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const int synced = readable ? ::fsync (fd.get()) : reader.isOpen() ? ::fsync (reader.get()) : ::syncfs (spare);
    if (synced != 0 && errno != EINVAL)
        return lastError();
    return {};
}

HeldFolder HeldFolder::duplicate() const
{
    HeldFolder copy;
    // The copy gets its own descriptor of the same folder, and keeps readable so that sync behaves
    // as for the original.
    copy.fd = fd.duplicate();
    copy.path = path;
    copy.readable = readable;
    return copy;
}
