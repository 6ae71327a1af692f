#include "tools/common/OutputFile.h"

#include "tools/common/FileKind.h"
#include "tools/common/KernelPath.h"
#include "tools/common/Utf8Text.h"

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A link's target as it is written in the link; nothing when the file is no link.
// The framework's own reading asserts on a target that is not UTF-8.
Problem readLink (const juce::File& file, std::optional<juce::String>& target)
{
    target.reset();
    const auto path = file.getFullPathName().toStdString();
    struct stat info
    {
    };
    if (::lstat (path.c_str(), &info) != 0 || ! S_ISLNK (info.st_mode))
        return {};

    std::vector<char> bytes ((size_t) info.st_size + 1);
    const auto size = ::readlink (path.c_str(), bytes.data(), bytes.size());
    if (size < 0 || (size_t) size >= bytes.size())
        return juce::String ("the symbolic link ") + file.getFullPathName() + " cannot be read";
    target = Utf8Text::decode (bytes.data(), (size_t) size);
    if (! target)
        return "the symbolic link " + file.getFullPathName() + " leads to \"" + Utf8Text::escaped (bytes.data(), (size_t) size)
               + "\", which is not UTF-8 text";
    return {};
}
} // namespace

Problem OutputFile::resolve (const juce::String& name, const juce::String& path, juce::File& target)
{
    // A relative link starts from the folder the link is in.
    auto text = path;
    juce::String from;
    int links = 0;
    for (;; ++links)
    {
        const auto shown = links == 0 ? name : name + " (a link to " + text + ")";
        KernelPath::Parts parts;
        const auto unreachable = KernelPath::split (text, from, parts);
        if (KernelPath::isFolderName (parts.name))
            return shown + ": names a folder, not a regular file";
        if (unreachable)
            return shown + ": cannot reach its folder (" + *unreachable + ")";

        target = KernelPath::join (parts.folder, parts.name);
        std::optional<juce::String> link;
        if (auto problem = readLink (target, link))
            return shown + ": " + *problem;
        if (! link)
            break;
        if (links == maxLinks)
            return name + ": more than " + juce::String (maxLinks) + " symbolic links in a row (a loop?)";
        text = *link;
        from = parts.folder;
    }

    const auto shown = links == 0 ? name : name + " (a link to " + target.getFullPathName() + ")";
    juce::String error;
    const auto kind = FileKind::of (target, &error);
    if (kind == FileKind::regular || kind == FileKind::missing)
        return {};
    if (kind == FileKind::unreachable)
        return shown + ": " + error;
    return shown + ": is " + FileKind::describe (kind) + ", not a regular file";
}
