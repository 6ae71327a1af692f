/*
 * Turns input path text into a juce::File the kernel would read the same way. locate splits off
 * the last name, resolves the folder before it with realpath, checks that it is a folder, and
 * joins the two. A last name of "", "." or ".." has the whole path resolved instead. absolute only
 * prefixes the working folder for messages.
 */
#include "tools/common/KernelPath.h"

#include "tools/common/Utf8Text.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
juce::String workingFolder()
{
    // getcwd with a null buffer allocates the text, freed by the unique_ptr. A failure, or a name
    // that is not UTF-8, gives an empty string.
    std::unique_ptr<char, decltype (&std::free)> cwd (::getcwd (nullptr, 0), &std::free);
    if (cwd == nullptr)
        return {};
    return Utf8Text::decode (cwd.get(), std::strlen (cwd.get())).value_or (juce::String());
}

// A relative path under a folder, whose name ends in "/" only when it is the root.
juce::String under (const juce::String& folder, const juce::String& path) { return (folder == "/" ? folder : folder + "/") + path; }

Problem resolve (const juce::String& path, juce::String& resolved)
{
    std::unique_ptr<char, decltype (&std::free)> real (::realpath (path.toRawUTF8(), nullptr), &std::free);
    if (real == nullptr)
        return systemReason (errno);
    const auto size = std::strlen (real.get());
    const auto text = Utf8Text::decode (real.get(), size);
    if (! text)
        return "it leads to \"" + Utf8Text::escaped (real.get(), size) + "\", which is not UTF-8 text";
    resolved = *text;
    return {};
}

Problem split (const juce::String& path, juce::String& folder, juce::String& name)
{
    const int slash = path.lastIndexOfChar ('/');
    name = path.substring (slash + 1);
    // "song.mid" splits to "." and "song.mid", "/x" to "/" and "x", "a/b/c" to "a/b" and "c", and
    // "a/b/" to "a/b" and "".
    if (auto problem = resolve (slash < 0 ? juce::String (".") : slash == 0 ? juce::String ("/") : path.substring (0, slash), folder))
        return problem;

    // realpath takes a file's path as well as a folder's.
    struct stat info
    {
    };
    // realpath of "notes.txt", from a path such as "notes.txt/x", succeeds, so the kind is checked
    // here and a non-folder gets ENOTDIR's reason, as the kernel would give.
    if (::stat (folder.toRawUTF8(), &info) != 0)
        return systemReason (errno);
    if (! S_ISDIR (info.st_mode))
        return systemReason (ENOTDIR);
    return {};
}

juce::File join (const juce::String& folder, const juce::String& name)
{
    jassert (folder.startsWithChar ('/') && ! KernelPath::isFolderName (name) && ! name.containsChar ('/'));
    const auto path = under (folder, name);
    juce::File file (path);
    jassert (file.getFullPathName() == path); // the framework kept the text as it is
    return file;
}
} // namespace

juce::String KernelPath::absolute (const juce::String& path)
{
    if (path.startsWithChar ('/'))
        return path;
    const auto cwd = workingFolder();
    // With no working folder known, the relative path is returned as it stands.
    return cwd.isEmpty() ? path : under (cwd, path);
}

bool KernelPath::isFolderName (const juce::String& name) { return name.isEmpty() || name == "." || name == ".."; }

Problem KernelPath::locate (const juce::String& path, juce::File& file)
{
    juce::String folder, name;
    if (auto problem = split (path, folder, name))
        return problem;
    if (! isFolderName (name))
    {
        file = join (folder, name);
        return {};
    }
    // For "a/..", realpath follows a's links before going up, which the framework's text handling
    // does not.
    juce::String resolved; // a folder, which the reader then refuses by its kind
    if (auto problem = resolve (path, resolved))
        return problem;
    file = juce::File (resolved);
    return {};
}
