/*
 * A uniquely named folder in the system's temporary folder, created on construction, removed with
 * its contents on destruction, with files written at relative paths.
 */
#include "tests/support/TemporaryFolder.h"

// temporary is declared before directory, so it exists when directory takes its file.
TemporaryFolder::TemporaryFolder (const juce::String& suffix) : temporary (suffix), directory (temporary.getFile())
{
    directory.createDirectory();
}

TemporaryFolder::~TemporaryFolder() { directory.deleteRecursively(); }

juce::File TemporaryFolder::write (const juce::String& path, const juce::MemoryBlock& bytes) const
{
    auto file = directory.getChildFile (path);
    // Makes every sub-folder the relative path names before writing; an existing file is replaced.
    file.getParentDirectory().createDirectory();
    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}
