#pragma once

#include "tools/common/Problem.h"

#include <memory>

// A file written whole or not at all. The bytes go into a new hidden file beside the
// target, made exclusively (never through a link) with no more permission than the
// target has. Once complete, it takes the target's mode, owner and group (as far as
// the process may give them), is synced, and is renamed over the target; then the
// folder is synced, so that a power cut leaves the old file or the new one. Until
// then a failure, the end of this object or a signal removes it, and the target is
// as it was.
class WholeFile
{
public:
    // target: a regular file or a new name in a folder that exists, its links
    // already followed (OutputFile).
    explicit WholeFile (const juce::File& target);
    ~WholeFile();

    // Makes the temporary file; a problem holds the system's reason.
    Problem open();

    // A stream into the temporary file, for a writer to own. Every write is checked:
    // after the first failure nothing more is written and commit reports it.
    std::unique_ptr<juce::OutputStream> createStream();

    // Once the streams are gone: the temporary file takes the target's place. A
    // problem holds the system's reason; the target is then as it was.
    Problem commit();

    // The first failure's reason; nothing while all is well.
    Problem failure() const;

    const juce::File& getTarget() const { return target; }

private:
    class Stream;

    // A hidden name beside the target, no longer in UTF-8 bytes than the target's own
    // name (than 16 bytes, for a shorter one), so that it fits wherever that fits.
    juce::String temporaryName() const;
    void keepOwnerAndMode();

    const juce::File target;
    juce::File temporary;
    int descriptor = -1;
    int slot = -1;   // the signal guard's, while the temporary file is there
    int error = 0;   // the first failure's errno
    int streams = 0; // open now
    bool made = false, replaced = false;

    JUCE_DECLARE_NON_COPYABLE (WholeFile)
};
