#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

// What the tools' tests do to a file system, undone whatever happens to the test.
// Each needs root (or the file system's support) and says whether it worked, so a test
// can skip what it cannot set up.

// A mount that lasts as long as the object: a tmpfs on a folder, or a file bound over
// another. It is detached when the object goes.
class ScopedMount
{
public:
    static std::unique_ptr<ScopedMount> tmpfs (const juce::File& folder, const juce::String& options);
    static std::unique_ptr<ScopedMount> bind (const juce::File& source, const juce::File& target);
    ~ScopedMount();

    bool remountReadOnly();

private:
    explicit ScopedMount (const juce::File& target) : point (target) {}

    const juce::File point;
};

// An attribute of a file's on its file system (chattr +a, +i: FS_APPEND_FL,
// FS_IMMUTABLE_FL), set while the object lives; nothing when it cannot be set.
class ScopedAttribute
{
public:
    static std::unique_ptr<ScopedAttribute> set (const juce::File& file, int flag);
    ~ScopedAttribute();

private:
    ScopedAttribute (const juce::File& target, int attribute) : file (target), flag (attribute) {}

    const juce::File file;
    const int flag;
};

// The command that runs what follows it as the unprivileged user nobody, with the
// tools and `folder` within its reach; nothing when the tests run as another user or
// that cannot be done here.
std::optional<juce::StringArray> asNobody (const juce::File& folder);

// nobody's user and group ids.
uid_t nobodyUser();
gid_t nobodyGroup();
