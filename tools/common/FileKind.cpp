/*
 * Tells what a path names by calling stat, which follows symbolic links, and mapping the mode to a
 * Kind; describe turns a Kind into words for messages.
 */
#include "tools/common/FileKind.h"

#include "tools/common/Problem.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

FileKind::Kind FileKind::of (const juce::File& file, juce::String* error)
{
    struct stat info
    {
    };
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
    {
        // Only these two errors mean nothing is there. They leave error untouched, while any other
        // failure fills it, when given, and gives unreachable.
        if (errno == ENOENT || errno == ENOTDIR)
            return missing;
        if (error != nullptr)
            *error = systemReason (errno);
        return unreachable;
    }
    return ofMode (info.st_mode);
}

FileKind::Kind FileKind::ofMode (unsigned int mode)
{
    if (S_ISREG (mode))
        return regular;
    if (S_ISDIR (mode))
        return folder;
    if (S_ISCHR (mode) || S_ISBLK (mode))
        return device;
    if (S_ISFIFO (mode))
        return fifo;
    // stat has followed every link, so S_ISLNK cannot match here; a mode that is none of the kinds
    // tested above falls to socket.
    return socket; // the only kind left once links are followed
}

juce::String FileKind::describe (Kind kind)
{
    switch (kind)
    {
        case missing: return "nothing";
        case regular: return "a file";
        case folder: return "a folder";
        case device: return "a device";
        case fifo: return "a FIFO";
        case socket: return "a socket";
        // unreachable breaks out so that it gets the fallback words after the switch.
        case unreachable: break;
    }
    return "out of reach";
}
