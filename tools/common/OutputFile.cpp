#include "tools/common/OutputFile.h"

#include "tools/common/FileKind.h"
#include "tools/common/Utf8Text.h"

#include <cerrno>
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

Problem OutputFile::resolve (const juce::File& out, juce::File& target)
{
    auto name = "--out " + out.getFullPathName();
    target = out;
    for (int links = 0;; ++links)
    {
        std::optional<juce::String> link;
        if (auto problem = readLink (target, link))
            return name + ": " + *problem;
        if (! link)
            break;
        if (links == maxLinks)
            return name + ": more than " + juce::String (maxLinks) + " symbolic links in a row (a loop?)";
        target = target.getSiblingFile (*link); // a relative target starts from the link's folder
    }
    if (target != out)
        name += " (a link to " + target.getFullPathName() + ")";

    juce::String error;
    const auto kind = FileKind::of (target, &error);
    if (kind == FileKind::regular)
        return {};
    if (kind == FileKind::unreachable)
        return name + ": " + error;
    if (kind != FileKind::missing)
        return name + ": is " + FileKind::describe (kind) + ", not a regular file";

    const auto folder = target.getParentDirectory();
    const auto folderKind = FileKind::of (folder, &error);
    if (folderKind == FileKind::unreachable)
        return name + ": " + error;
    if (folderKind == FileKind::missing)
        return name + ": the folder " + folder.getFullPathName() + " does not exist";
    if (folderKind != FileKind::folder)
        return name + ": " + folder.getFullPathName() + " is " + FileKind::describe (folderKind) + ", not a folder";
    return {};
}

juce::File OutputFile::temporaryBeside (const juce::File& target)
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

    // A name taken is tried again; a folder that cannot be looked into gives its last try,
    // which then fails to open with the folder's own error.
    auto& random = juce::Random::getSystemRandom();
    juce::File file;
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const auto hex = juce::String::toHexString (random.nextInt()).paddedLeft ('0', 8);
        file = target.getSiblingFile ("." + kept + "~" + hex);
        struct stat info
        {
        };
        if (::lstat (file.getFullPathName().toRawUTF8(), &info) != 0 && errno == ENOENT)
            break;
    }
    return file;
}
