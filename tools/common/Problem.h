#pragma once

#include <juce_core/juce_core.h>

#include <cstring>
#include <optional>

// An error for the user of a tool: one line naming the argument at fault; nothing when
// all is well.
using Problem = std::optional<juce::String>;

// The system's words for an errno value, as a problem gives its reason.
inline juce::String systemReason (int error) { return juce::String (std::strerror (error)); }
