#pragma once

#include <juce_core/juce_core.h>

#include <cerrno>
#include <cstring>
#include <optional>

// An error for the user of a tool: one line naming the argument at fault; nothing when
// all is well.
using Problem = std::optional<juce::String>;

// The system's words for an errno value, as a problem gives its reason.
inline juce::String systemReason (int error) { return juce::String (std::strerror (error)); }

// What the system said when a call failed: its error number, kept beside its words so
// that a caller can still tell one failure from another.
struct SystemError
{
    int number = 0;
    juce::String words() const { return systemReason (number); }
};

// A failure of the system's; nothing when the call did what it was asked.
using Failure = std::optional<SystemError>;

// The failure errno holds now.
inline Failure lastError() { return SystemError { errno }; }
