/*
 * Finds the file a path for writing names by walking it one folder and one name at a time,
 * following each symbolic link by hand from the folder holding it, up to HeldFolder::maxLinks
 * links. The walk ends at a regular file or at a name with nothing there. The original path is
 * then opened by the kernel to confirm it reaches the same file, and Replaceable decides whether
 * that file may be replaced.
 */
#include "tools/common/OutputFile.h"

#include "tools/common/FileIdentity.h"
#include "tools/common/FileKind.h"
#include "tools/common/KernelPath.h"
#include "tools/common/Replaceable.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace
{
// The folder part of a path and its last name.
void split (const juce::String& path, juce::String& folder, juce::String& name)
{
    const int slash = path.lastIndexOfChar ('/');
    // For example, "a/b" gives "a" and "b", "/x" gives "/" and "x", and "x" gives "." and "x".
    folder = slash < 0 ? juce::String (".") : slash == 0 ? juce::String ("/") : path.substring (0, slash);
    name = path.substring (slash + 1);
}

juce::String notRegular (const juce::String& shown, mode_t mode)
{
    return shown + ": is " + FileKind::describe (FileKind::ofMode (mode)) + ", not a regular file";
}

// What the kernel opens at the path, following every link as it does, against what
// the walk found: /proc/self/fd/1 reads "pipe:[1234]" but opens a pipe.
Problem checkWhatTheKernelOpens (const juce::String& shown, const juce::String& path, const HeldFolder* from,
                                 const OutputFile::Target& target)
{
    // O_PATH opens without reading, so a file the tool cannot read still gives its identity; errno
    // is kept before the next call can change it.
    const Descriptor opened (::openat (from != nullptr ? from->descriptor() : AT_FDCWD, path.toRawUTF8(), O_PATH | O_CLOEXEC));
    const int openError = errno;
    const auto found = FileIdentity::of (target.folder.descriptor(), target.name);
    struct stat kernel
    {
    };
    if (! opened.isOpen())
        return openError == ENOENT && ! found ? Problem() : shown + ": " + systemReason (openError);
    if (::fstat (opened.get(), &kernel) != 0)
        return shown + ": " + systemReason (errno);
    if (! S_ISREG (kernel.st_mode))
        return notRegular (shown, kernel.st_mode);
    if (found != FileIdentity (kernel))
        return shown + ": the file the kernel opens there is not the one its links name (one deleted, or moved meanwhile)";
    return {};
}
} // namespace

Problem OutputFile::resolve (const juce::String& shown, const juce::String& path, Target& target, const HeldFolder* from)
{
    // A relative link starts from the folder the link is in.
    auto text = path;
    // The first step starts from `from`; later steps start from the folder of the last link, so
    // relative link text resolves there.
    const HeldFolder* start = from;
    HeldFolder folder;
    int links = 0;
    for (;;)
    {
        const auto named = links == 0 ? shown : shown + " (a link to " + text + ")";
        juce::String folderPart, name;
        split (text, folderPart, name);
        if (KernelPath::isFolderName (name))
            return named + ": names a folder, not a regular file";
        HeldFolder next;
        if (auto problem = HeldFolder::open (folderPart, next, start))
            return named + ": " + *problem;
        folder = std::move (next);
        start = &folder;

        HeldFolder::Entry entry;
        if (auto failure = folder.look (name, entry))
        {
            // Only a missing name is accepted, as a new file; any other failure is refused.
            if (failure->number != ENOENT)
                return named + ": " + failure->words();
            target.name = name; // nothing there yet
            break;
        }
        if (! S_ISLNK (entry.info.st_mode))
        {
            if (! S_ISREG (entry.info.st_mode))
                return notRegular (named, entry.info.st_mode);
            target.name = name;
            break;
        }
        // With links counted from 1, the walk stops once maxLinks is passed, rather than looping
        // on a circle of links.
        if (++links > HeldFolder::maxLinks)
            return HeldFolder::tooManyLinks (shown);
        // follow puts the link's text into `text`, so the next pass splits the path it leads to.
        if (auto problem = folder.follow (entry, folder.pathOf (name), text))
            return named + ": " + *problem;
    }
    target.folder = std::move (folder);

    // Named by the last link's own text: /proc/self/fd/1 holds "pipe:[1234]".
    const auto named = links == 0 ? shown : shown + " (a link to " + text + ")";
    // The original path and `from` are passed here, not the resolved text, so the kernel follows
    // the links itself.
    if (auto problem = checkWhatTheKernelOpens (named, path, from, target))
        return problem;
    return Replaceable::check (named, target.folder, target.name);
}
