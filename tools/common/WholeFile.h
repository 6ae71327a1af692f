#pragma once

#include "tools/common/DescriptorStream.h"
#include "tools/common/OutputFile.h"
#include "tools/common/SignalGuard.h"

#include <memory>

// A file written whole or not at all. The bytes go into a new hidden file beside the
// target, in the folder held, made exclusively (never through a link) with mode 0600,
// so that no one else may read it while it is written. Once complete it takes the
// target's owner, group and mode (as far as the process may give them) and is synced.
// Then it takes the target's place, the old file kept aside under a hidden name until
// the change is settled; until then a failure, the end of this object or a signal
// puts the old file back (or takes the new one away), and a temporary file not yet
// placed goes.
class WholeFile
{
public:
    explicit WholeFile (OutputFile::Target target);
    ~WholeFile();

    // Makes the temporary file.
    Failure open();

    // A stream into the temporary file, for a writer to own. Every write is checked:
    // after the first failure nothing more is written and finish reports it.
    std::unique_ptr<juce::OutputStream> createStream();

    // Once the streams are gone: the first write's failure, or the owner, group and
    // mode the file will have, an fsync and a checked close.
    Failure finish();

    // Once finished: the file takes the target's place (atomically where the file
    // system can exchange two names), the old one kept aside.
    Failure place();

    // Before settling: back as it was, the old file in its place or no file there.
    Failure putBack();

    // The old file goes: the change stands.
    Failure settle();

    // Syncs the folder the file is in (HeldFolder::sync).
    Failure syncFolder() const;

    // The first write's failure; nothing while all is well.
    Failure failure() const;

    const OutputFile::Target& getTarget() const { return target; }

private:
    enum class State
    {
        none,
        open,     // the temporary file is being written
        finished, // complete and closed, under its hidden name
        placed,   // in the target's place; the old file aside, if there was one
        settled
    };

    // A hidden name beside the target, no longer in UTF-8 bytes than the target's own
    // name (than 16 bytes, for a shorter one), so that it fits wherever that fits.
    juce::String hiddenName() const;
    Failure keepOwnerAndMode();
    Failure placeOver (bool replacing);
    void rearm (SignalGuard::Undo undo, const juce::String& aside);

    OutputFile::Target target;
    DescriptorStream::Sink sink;
    Descriptor file, spare; // spare: for syncing a folder the tool may not read
    juce::String temporary, aside;
    bool oldFileAside = false;
    int slot = -1; // the signal guard's, for what is to undo
    State state = State::none;

    JUCE_DECLARE_NON_COPYABLE (WholeFile)
};
