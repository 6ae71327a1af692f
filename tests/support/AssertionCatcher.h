#pragma once

#include <juce_core/juce_core.h>

#include <sstream>

// While it lives, the framework's assertion reports (which go to std::cerr) are kept
// here instead of reaching the test's output, so that a test can show that a misuse is
// reported without failing on the report itself. Whatever else is written to std::cerr
// meanwhile, on any thread, is kept too.
class AssertionCatcher
{
public:
    AssertionCatcher();
    ~AssertionCatcher();

    // The source file of every report caught so far, in order ("Synth.cpp").
    juce::StringArray getReportingFiles() const;

    // False in a build without assertions, where there is nothing to catch.
    static constexpr bool assertionsAreOn() noexcept
    {
#if JUCE_DEBUG || JUCE_LOG_ASSERTIONS
        return true;
#else
        return false;
#endif
    }

private:
    std::ostringstream caught;
    std::streambuf* previous;

    JUCE_DECLARE_NON_COPYABLE (AssertionCatcher)
};
