/*
 * Counts the lock acquisitions and waits of armed threads by wrapping the pthread mutex,
 * read-write lock, condition and semaphore calls, using the __wrap_/__real_ names that the GNU
 * linker's --wrap option binds. Every wrapper forwards to the real call; when its thread is armed,
 * it first records one lock, whether it waited, and the object. arm clears the shared results,
 * disarm stops recording for that thread, and the getters read what was recorded.
 */
#include "tests/stress/LockCounter.h"

#include <atomic>
#include <pthread.h>
#include <semaphore.h>
#include <time.h>

namespace
{
// Thread-local, so only threads that called arm are counted while others lock freely.
thread_local bool armed = false;
std::atomic<long> locks { 0 }, waits { 0 };
std::atomic<const void*> objects[LockCounter::maxObjects] {};
std::atomic<int> numObjects { 0 };

// Keeps each distinct object once, up to maxObjects. Past that, new objects are dropped while the
// counts keep growing.
void noteObject (const void* object) noexcept
{
    const int count = numObjects.load();
    for (int i = 0; i < count; ++i)
        if (objects[i].load() == object)
            return;
    if (count < LockCounter::maxObjects)
    {
        objects[count].store (object);
        numObjects.store (count + 1);
    }
}

void noteLock (const void* object, bool waited) noexcept
{
    locks.fetch_add (1);
    if (waited)
        waits.fetch_add (1);
    noteObject (object);
}
} // namespace

namespace LockCounter
{
void arm() noexcept
{
    // Clears the counts and object list before setting the flag, so the results cover only calls
    // made after arming.
    locks.store (0);
    waits.store (0);
    numObjects.store (0);
    armed = true;
}

void disarm() noexcept { armed = false; }
long getLocks() noexcept { return locks.load(); }
long getWaits() noexcept { return waits.load(); }
int getNumObjects() noexcept { return numObjects.load(); }
// An index outside the recorded objects gives nullptr.
const void* getObject (int index) noexcept { return index >= 0 && index < getNumObjects() ? objects[index].load() : nullptr; }
} // namespace LockCounter

extern "C"
{
int __real_pthread_mutex_lock (pthread_mutex_t*);
int __real_pthread_mutex_timedlock (pthread_mutex_t*, const struct timespec*);
int __real_pthread_rwlock_rdlock (pthread_rwlock_t*);
int __real_pthread_rwlock_wrlock (pthread_rwlock_t*);
int __real_pthread_cond_wait (pthread_cond_t*, pthread_mutex_t*);
int __real_pthread_cond_timedwait (pthread_cond_t*, pthread_mutex_t*, const struct timespec*);
int __real_sem_wait (sem_t*);
int __real_sem_timedwait (sem_t*, const struct timespec*);

int __wrap_pthread_mutex_lock (pthread_mutex_t* m)
{
    if (! armed)
        return __real_pthread_mutex_lock (m);
    // Uncontended when it can be had at once; a failed try means this thread would wait.
    const bool free = pthread_mutex_trylock (m) == 0;
    noteLock (m, ! free);
    return free ? 0 : __real_pthread_mutex_lock (m);
}

int __wrap_pthread_mutex_timedlock (pthread_mutex_t* m, const struct timespec* t)
{
    // Counted as a wait without trying first.
    if (armed)
        noteLock (m, true);
    return __real_pthread_mutex_timedlock (m, t);
}

int __wrap_pthread_rwlock_rdlock (pthread_rwlock_t* l)
{
    if (! armed)
        return __real_pthread_rwlock_rdlock (l);
    const bool free = pthread_rwlock_tryrdlock (l) == 0;
    noteLock (l, ! free);
    return free ? 0 : __real_pthread_rwlock_rdlock (l);
}

int __wrap_pthread_rwlock_wrlock (pthread_rwlock_t* l)
{
    if (! armed)
        return __real_pthread_rwlock_wrlock (l);
    const bool free = pthread_rwlock_trywrlock (l) == 0;
    noteLock (l, ! free);
    return free ? 0 : __real_pthread_rwlock_wrlock (l);
}

int __wrap_pthread_cond_wait (pthread_cond_t* c, pthread_mutex_t* m)
{
    // A condition wait always blocks, so it counts as a wait, recorded against the condition
    // variable and not its mutex.
    if (armed)
        noteLock (c, true);
    return __real_pthread_cond_wait (c, m);
}

int __wrap_pthread_cond_timedwait (pthread_cond_t* c, pthread_mutex_t* m, const struct timespec* t)
{
    if (armed)
        noteLock (c, true);
    return __real_pthread_cond_timedwait (c, m, t);
}

int __wrap_sem_wait (sem_t* s)
{
    if (armed)
        noteLock (s, true);
    return __real_sem_wait (s);
}

int __wrap_sem_timedwait (sem_t* s, const struct timespec* t)
{
    if (armed)
        noteLock (s, true);
    return __real_sem_timedwait (s, t);
}
}
