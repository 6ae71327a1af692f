#pragma once

// Counts what real-time code must not do, on the threads that armed it: heap
// allocations and frees, and blocking lock and wait calls.
//
// The test executables replace the global operator new and delete and the C allocation
// functions (sanitizer builds hook the sanitizers' allocator instead), so both C++
// allocations and juce::HeapBlock's malloc/realloc/free are seen. They are also linked
// with --wrap for each of these calls (tests/CMakeLists.txt), so every one that the
// program and the framework make goes through here first:
//   pthread_mutex_lock, pthread_mutex_timedlock, pthread_rwlock_rdlock, pthread_rwlock_wrlock,
//   pthread_cond_wait, pthread_cond_timedwait, sem_wait, sem_timedwait
#include <functional>

namespace RealTimeCounter
{
// Starts counting calls made on the calling thread from now on (every count restarts at 0).
void arm() noexcept;
// Stops counting on the calling thread.
void disarm() noexcept;

long getAllocations() noexcept;
long getFrees() noexcept;

// Every lock or wait call.
long getLocks() noexcept;
// The calls that could not go ahead at once: a mutex held by another thread, or any
// wait on a condition or semaphore.
long getWaits() noexcept;

// The distinct objects locked, in order of first use (the first maxObjects of them).
constexpr int maxObjects = 32;
int getNumObjects() noexcept;
const void* getObject (int index) noexcept;

// Runs call on the calling thread the next time that it takes a lock or waits while
// armed, before the call goes ahead; once. A test's way into code that runs under a
// lock it cannot reach otherwise: a block of the synthesiser renders its voices under
// the framework's voices lock.
void callAtNextLock (std::function<void()> call);
} // namespace RealTimeCounter
