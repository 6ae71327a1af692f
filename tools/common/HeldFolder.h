#pragma once

#include "tools/common/Descriptor.h"
#include "tools/common/Problem.h"

#include <functional>
#include <sys/stat.h>

// A folder held by its descriptor. It is found one name at a time, the kernel looking
// each name up in the folder before it; a symbolic link on the way is followed from
// the folder it is in, under LinkRule, at most maxLinks in all. Then whatever is made,
// renamed or removed in it is named relative to the descriptor: a folder moved or
// swapped on its path meanwhile is still the one found, and nothing lands elsewhere.
class HeldFolder
{
public:
    static constexpr int maxLinks = 40; // as many as the kernel follows in one path

    // The problem of a path with more links than that.
    static juce::String tooManyLinks (const juce::String& shown);

    // Called for a name on the way that is not there; it may make the folder, or give
    // the problem that stops the walk.
    using Maker = std::function<Problem (const HeldFolder& in, const juce::String& name)>;

    HeldFolder() = default;
    HeldFolder (HeldFolder&&) = default;
    HeldFolder& operator= (HeldFolder&&) = default;

    // The folder that `path` leads to; a relative path starts from `from`, or from the
    // working folder when that is null. A problem names the step that failed.
    static Problem open (const juce::String& path, HeldFolder& folder, const HeldFolder* from = nullptr, const Maker& makeMissing = {});

    int descriptor() const { return fd.get(); }

    // Where the kernel says the folder is now, for messages.
    const juce::String& getPath() const { return path; }
    juce::String pathOf (const juce::String& name) const;

    // What a name in the folder is, itself: a link is not followed. Its descriptor
    // holds only its place (O_PATH).
    struct Entry
    {
        Descriptor descriptor;
        struct stat info
        {
        };
    };
    Failure look (const juce::String& name, Entry& entry) const;

    // A link of this folder's that LinkRule lets the tool follow: its text.
    Problem follow (const Entry& link, const juce::String& shown, juce::String& text) const;

    Failure stat (struct stat& info) const;

    // Makes its entries survive a power cut: an fsync of the folder or, when the tool
    // may not read it (a folder of mode 0300), a sync of its file system through
    // `spare`, a descriptor of a file on it. A file system that cannot sync a folder
    // (EINVAL) counts as synced.
    Failure sync (int spare = -1) const;
    bool isReadable() const { return readable; }

    HeldFolder duplicate() const;

private:
    // The walk, counting the links followed on the way and in the links it follows.
    static Problem walk (const juce::String& path, const HeldFolder* from, int& links, const Maker& makeMissing, HeldFolder& folder);
    Problem enter (const juce::String& name, int& links, const Maker& makeMissing);

    Descriptor fd;
    juce::String path;
    bool readable = false; // opened for reading, so it can be synced itself

    JUCE_DECLARE_NON_COPYABLE (HeldFolder)
};
