#pragma once

// Counts the blocking lock and wait calls made on one thread while armed. The test
// binary is linked with --wrap for each call below (tests/CMakeLists.txt), so every
// call that the program and the framework make goes through here first.
//   pthread_mutex_lock, pthread_mutex_timedlock, pthread_rwlock_rdlock, pthread_rwlock_wrlock,
//   pthread_cond_wait, pthread_cond_timedwait, sem_wait, sem_timedwait
namespace LockCounter
{
// Starts counting calls made on the calling thread from now on (counts restart at 0).
void arm() noexcept;
void disarm() noexcept;

// Every lock or wait call.
long getLocks() noexcept;
// The calls that could not go ahead at once: a mutex held by another thread, or any
// wait on a condition or semaphore.
long getWaits() noexcept;

// The distinct objects locked, in order of first use (the first maxObjects of them).
constexpr int maxObjects = 32;
int getNumObjects() noexcept;
const void* getObject (int index) noexcept;

struct ScopedArm
{
    ScopedArm() noexcept { arm(); }
    ~ScopedArm() { disarm(); }
    ScopedArm (const ScopedArm&) = delete;
    ScopedArm& operator= (const ScopedArm&) = delete;
};
} // namespace LockCounter
