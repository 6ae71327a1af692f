/*
 * Turns text into one-line messages and writes them. printable escapes control characters; say and
 * fail send the result through a C++ stream. show and report write straight to stdout with
 * write(2), so a failed write comes back as a Failure. show flushes std::cout first, so output
 * already buffered there comes out before its bytes.
 */
#include "tools/common/ToolMessage.h"

#include <iostream>
#include <pwd.h>
#include <unistd.h>

namespace
{
bool isControl (juce::juce_wchar c) { return c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x2028 || c == 0x2029; }

juce::String escape (juce::juce_wchar c)
{
    switch (c)
    {
        case '\n': return "\\n";
        case '\r': return "\\r";
        case '\t': return "\\t";
        default: break;
    }
    const auto hex = juce::String::toHexString ((int) c);
    return c < 0x100 ? "\\x" + hex.paddedLeft ('0', 2) : "\\u" + hex.paddedLeft ('0', 4);
}
} // namespace

juce::String ToolMessage::printable (const juce::String& text)
{
    juce::String result;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        result += isControl (c) ? escape (c) : juce::String::charToString (c);
    }
    return result;
}

int ToolMessage::fail (const char* tool, const juce::String& problem, int exitCode)
{
    say (std::cerr, juce::String (tool) + ": " + problem);
    return exitCode;
}

void ToolMessage::say (std::ostream& stream, const juce::String& text) { stream << printable (text) << "\n" << std::flush; }

Failure ToolMessage::show (const std::string& text)
{
    std::cout.flush();
    for (size_t done = 0; done < text.size();)
    {
        const auto written = ::write (STDOUT_FILENO, text.data() + done, text.size() - done);
        // An interrupted write is tried again. A write of zero bytes sets no errno, so it is
        // reported as EIO.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return SystemError { written < 0 ? errno : EIO };
        done += (size_t) written;
    }
    return {};
}

Failure ToolMessage::report (const juce::String& text) { return show ((printable (text) + "\n").toStdString()); }

juce::String ToolMessage::userName (uid_t user)
{
    const auto* entry = ::getpwuid (user);
    const auto id = "uid " + juce::String ((juce::int64) user);
    // With no password entry for the user, only the numeric id is given.
    return entry != nullptr ? juce::String::fromUTF8 (entry->pw_name) + " (" + id + ")" : id;
}
