#pragma once

// Counts heap allocations and frees made on one thread while armed. The test binary
// replaces the global operator new and delete and the C allocation functions, so
// both C++ allocations and juce::HeapBlock's malloc/realloc/free are seen.
namespace AllocationCounter
{
// Starts counting calls made on the calling thread from now on (counts restart at 0).
void arm() noexcept;
// Stops counting on the calling thread.
void disarm() noexcept;

long getAllocations() noexcept;
long getFrees() noexcept;

// Arms the calling thread for its lifetime.
struct ScopedArm
{
    ScopedArm() noexcept { arm(); }
    ~ScopedArm() { disarm(); }
    ScopedArm (const ScopedArm&) = delete;
    ScopedArm& operator= (const ScopedArm&) = delete;
};
} // namespace AllocationCounter
