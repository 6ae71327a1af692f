#include "tools/common/FileKind.h"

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
        if (errno == ENOENT || errno == ENOTDIR)
            return missing;
        if (error != nullptr)
            *error = std::strerror (errno);
        return unreachable;
    }
    if (S_ISREG (info.st_mode))
        return regular;
    if (S_ISDIR (info.st_mode))
        return folder;
    if (S_ISCHR (info.st_mode) || S_ISBLK (info.st_mode))
        return device;
    if (S_ISFIFO (info.st_mode))
        return fifo;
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
        case unreachable: break;
    }
    return "out of reach";
}
