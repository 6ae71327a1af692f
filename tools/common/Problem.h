#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// An error for the user of a tool: one line naming the argument at fault; nothing when
// all is well.
using Problem = std::optional<juce::String>;
