#pragma once

#include "tools/common/Problem.h"

// Text that reaches the tools as bytes (arguments, symbolic links' targets). The
// framework's char* constructor takes ASCII only; this takes UTF-8, and only when the
// string it makes holds exactly the bytes given, so a name is never changed on the way.
class Utf8Text
{
public:
    // The bytes as a string, or nothing when they are not UTF-8 the string keeps as is.
    static std::optional<juce::String> decode (const char* bytes, size_t size);

    // The bytes for a message: anything outside printable ASCII written as \xNN.
    static juce::String escaped (const char* bytes, size_t size);

    // argv[1] onwards, or a problem naming the first argument that is not UTF-8.
    static Problem arguments (int argc, const char* const* argv, juce::StringArray& result);
};
