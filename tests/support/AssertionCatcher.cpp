/*
 * Redirects std::cerr's buffer into a string stream for the object's lifetime, and scans what was
 * caught for assertion report lines.
 */
#include "tests/support/AssertionCatcher.h"

#include <iostream>

AssertionCatcher::AssertionCatcher() : previous (std::cerr.rdbuf (caught.rdbuf())) {}

AssertionCatcher::~AssertionCatcher() { std::cerr.rdbuf (previous); }

juce::StringArray AssertionCatcher::getReportingFiles() const
{
    // Each report is a line "JUCE Assertion failure in <file>:<line>".
    const juce::String marker ("JUCE Assertion failure in ");
    juce::StringArray files;
    // "...in Synth.cpp:120" gives "Synth.cpp", cut at the last colon.
    for (const auto& line : juce::StringArray::fromLines (juce::String (caught.str())))
        if (line.startsWith (marker))
            files.add (line.fromFirstOccurrenceOf (marker, false, false).upToLastOccurrenceOf (":", false, false));
    return files;
}
