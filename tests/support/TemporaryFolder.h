#pragma once

#include <juce_core/juce_core.h>

// A folder of its own in the system's temporary folder, deleted with everything in it
// when it goes.
class TemporaryFolder
{
public:
    explicit TemporaryFolder (const juce::String& suffix = "tavrel-test");
    ~TemporaryFolder();

    const juce::File& getDirectory() const noexcept { return directory; }

    // Writes bytes to a path inside the folder, making the sub-folders it names.
    juce::File write (const juce::String& path, const juce::MemoryBlock& bytes) const;

private:
    juce::TemporaryFile temporary;
    juce::File directory;

    JUCE_DECLARE_NON_COPYABLE (TemporaryFolder)
};
