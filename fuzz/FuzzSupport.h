#pragma once

#include <cstdio>
#include <cstdlib>
#include <utility>

// What the fuzz targets share: a harness built on the first input and destroyed at exit,
// before the framework's singleton holders check that they are empty, and a failure
// that stops the run with a message.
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
} // namespace FuzzSupport
