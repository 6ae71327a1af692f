#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <sys/stat.h>

// Which file it is: its device and inode, so that two names of one file (a hard link,
// a symbolic link, the same path written otherwise) are known for one.
class FileIdentity
{
public:
    explicit FileIdentity (const struct stat& info) : device (info.st_dev), inode (info.st_ino) {}

    // The file a path leads to, through its links; nothing when it leads to nothing.
    static std::optional<FileIdentity> of (const juce::File& file);

    // The file a name in a folder (a descriptor) is, a link not followed.
    static std::optional<FileIdentity> of (int folder, const juce::String& name);

    bool operator== (const FileIdentity& other) const { return device == other.device && inode == other.inode; }
    bool operator!= (const FileIdentity& other) const { return ! operator== (other); }

private:
    dev_t device;
    ino_t inode;
};
