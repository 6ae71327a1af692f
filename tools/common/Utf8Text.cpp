/*
 * Turns raw bytes, such as command-line arguments, into strings. It does so only when they are
 * valid UTF-8 that encodes back to exactly the same bytes. arguments decodes argv[1] onwards one
 * by one with decode and stops at the first failure, naming that argument through escaped.
 */
#include "tools/common/Utf8Text.h"

#include <cstring>

std::optional<juce::String> Utf8Text::decode (const char* bytes, size_t size)
{
    if (size == 0)
        return juce::String();
    // Sizes above INT_MAX are refused because the JUCE calls here take an int length.
    if (size > (size_t) std::numeric_limits<int>::max() || ! juce::CharPointer_UTF8::isValidString (bytes, (int) size))
        return {};

    // The check above lets a zero byte, an overlong form or a code point the string
    // writes otherwise through; the round trip does not.
    auto text = juce::String::fromUTF8 (bytes, (int) size);
    if (text.getNumBytesAsUTF8() != size || std::memcmp (text.toRawUTF8(), bytes, size) != 0)
        return {};
    return text;
}

juce::String Utf8Text::escaped (const char* bytes, size_t size)
{
    juce::String text;
    for (size_t i = 0; i < size; ++i)
    {
        const auto byte = (unsigned char) bytes[i];
        // Byte 0xc3, for example, becomes \xc3, while a backslash, being printable ASCII, stays as
        // it is.
        text += byte >= 0x20 && byte < 0x7f ? juce::String::charToString ((juce::juce_wchar) byte)
                                            : "\\x" + juce::String::toHexString ((int) byte).paddedLeft ('0', 2);
    }
    return text;
}

Problem Utf8Text::arguments (int argc, const char* const* argv, juce::StringArray& result)
{
    result.clear();
    for (int i = 1; i < argc; ++i)
    {
        const auto size = std::strlen (argv[i]);
        const auto text = decode (argv[i], size);
        if (! text)
            return "argument " + juce::String (i) + " \"" + escaped (argv[i], size) + "\" is not UTF-8 text";
        result.add (*text);
    }
    return {};
}
