#pragma once

#include "tools/common/Problem.h"

#include <iosfwd>
#include <string>
#include <sys/types.h>

// What the tools print. A message is one line whatever the names in it hold: a
// control character (a newline, an escape, a line separator) is written as an escape.
class ToolMessage
{
public:
    // The text with \n, \r and \t for those characters and \xNN or \uNNNN for every
    // other control character; everything else, a backslash too, as it is.
    static juce::String printable (const juce::String& text);

    // "tool: problem" on one line of stderr; gives back the exit code.
    static int fail (const char* tool, const juce::String& problem, int exitCode);

    // One printable line on the stream.
    static void say (std::ostream& stream, const juce::String& text);

    // One printable line on stdout, written there at once. Like the core utilities, a
    // tool whose stdout does not take it (a full disk, a closed stdout) fails.
    static Failure report (const juce::String& text);

    // Text on stdout as it is (a usage of several lines), checked in the same way.
    static Failure show (const std::string& text);

    // A user as messages name them: "nobody (uid 65534)", or "uid 1234" for a number
    // without a name.
    static juce::String userName (uid_t user);
};
