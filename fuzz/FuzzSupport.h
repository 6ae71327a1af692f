#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <streambuf>
#include <string>
#include <utility>

// What the fuzz targets share: a harness built on the first input and destroyed at exit,
// before the framework's singleton holders check that they are empty, a failure that
// stops the run with a message, the framework's own reports taken as findings, and the
// entry points libFuzzer calls.
namespace FuzzSupport
{
template <typename Harness>
Harness& harness()
{
    static Harness* instance = nullptr;
    if (instance == nullptr)
    {
        instance = new Harness();
        std::atexit ([] { delete std::exchange (instance, nullptr); });
    }
    return *instance;
}

[[noreturn]] inline void fail (const char* what)
{
    std::fprintf (stderr, "%s\n", what);
    std::abort();
}

// The framework's assertions and leak reports only print a line to std::cerr. As in the
// tests, either is a finding: the line is passed on, then the run stops, so libFuzzer
// keeps the input that caused it.
class FrameworkReportTrap : public std::streambuf
{
public:
    FrameworkReportTrap() : original (std::cerr.rdbuf (this)) {}

protected:
    int overflow (int c) override
    {
        if (c != traits_type::eof())
        {
            line.push_back ((char) c);
            if (c == '\n')
                passLineOn();
        }
        return traits_type::not_eof (c);
    }

    std::streamsize xsputn (const char* text, std::streamsize count) override
    {
        for (std::streamsize i = 0; i < count; ++i)
            overflow ((unsigned char) text[i]);
        return count;
    }

    int sync() override
    {
        passLineOn();
        return original->pubsync();
    }

private:
    void passLineOn()
    {
        original->sputn (line.data(), (std::streamsize) line.size());
        const bool finding = line.find ("JUCE Assertion failure") != std::string::npos || line.find ("Leaked objects") != std::string::npos;
        line.clear();
        if (finding)
        {
            original->sputc ('\n');
            original->pubsync();
            fail ("a framework assertion or leak report is a finding");
        }
    }

    std::ios_base::Init streamsReady; // std::cerr exists before it is redirected
    std::streambuf* original;
    std::string line;
};

// Installed before any target runs, and never removed: leak reports come at exit.
inline const bool frameworkReportsAreFindings = [] {
    new FrameworkReportTrap();
    return true;
}();
} // namespace FuzzSupport

extern "C" int LLVMFuzzerInitialize (int*, char***);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

// Defines libFuzzer's entry points for a target: Harness is built before the first
// input, and test (Harness&, const uint8_t* data, int size) runs every input short
// enough for the framework's int sizes.
#define TAVREL_FUZZ_TARGET(Harness, test) \
    extern "C" int LLVMFuzzerInitialize (int*, char***) \
    { \
        FuzzSupport::harness<Harness>(); \
        return 0; \
    } \
    extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size) \
    { \
        if (size <= (size_t) std::numeric_limits<int>::max()) \
            test (FuzzSupport::harness<Harness>(), data, (int) size); \
        return 0; \
    }
