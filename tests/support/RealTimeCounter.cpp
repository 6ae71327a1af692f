/*
 * Counts heap allocations, frees, lock calls and waits made by threads that have armed counting.
 * It replaces the C and C++ allocation functions, or installs sanitizer allocator hooks, and
 * supplies the __wrap_ entry points for the linker-wrapped pthread and semaphore calls. A
 * per-thread armed flag gates every count. The counters and the list of locked objects are shared
 * atomics that arm resets. Lock calls first try the lock, so only contended ones count as waits. A
 * one-shot callback set by callAtNextLock runs before the next counted lock or wait.
 */
#include "tests/support/RealTimeCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <pthread.h>
#include <semaphore.h>
#include <time.h>

namespace
{
// A plain bool thread_local, so reading it inside malloc or a lock call needs no construction of
// its own.
thread_local bool armed = false;
// Only the thread that set the call reads it. (A thread_local of a type with a
// destructor would allocate on its thread's first use, and be counted.)
std::function<void()> atNextLock;
thread_local bool hasCallAtNextLock = false;
// These counters are shared by every thread, so two threads armed at once add into the same
// totals.
std::atomic<long> allocations { 0 }, frees { 0 }, locks { 0 }, waits { 0 };
std::atomic<const void*> objects[RealTimeCounter::maxObjects] {};
std::atomic<int> numObjects { 0 };

void noteAllocation() noexcept
{
    if (armed)
        allocations.fetch_add (1, std::memory_order_relaxed);
}

void noteFree (void* p) noexcept
{
    if (armed && p != nullptr)
        frees.fetch_add (1, std::memory_order_relaxed);
}

// A linear search over the recorded objects. Once maxObjects are recorded, a new object is not
// added, though its lock is still counted.
void noteObject (const void* object) noexcept
{
    const int count = numObjects.load();
    for (int i = 0; i < count; ++i)
        if (objects[i].load() == object)
            return;
    if (count < RealTimeCounter::maxObjects)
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

// Cleared before it runs, so that the locks it takes itself go ahead.
void runCallAtNextLock()
{
    if (! hasCallAtNextLock)
        return;
    hasCallAtNextLock = false;
    // The call is moved out and the member emptied before running it, so the callback may set a
    // new call without it being overwritten.
    const auto call = std::move (atNextLock);
    atNextLock = nullptr;
    call();
}

// A lock that is free is had at once; a failed try means this thread would wait.
template <typename Lock>
int lockCounted (Lock* lock, int (*tryLock) (Lock*), int (*blockingLock) (Lock*))
{
    // Unarmed threads go straight to the real lock, with no try step and no count.
    if (! armed)
        return blockingLock (lock);
    runCallAtNextLock();
    // A mutex held by another thread fails the try, which counts one lock and one wait, then
    // blocks in the real call. A free mutex is already held after the try, so 0 is returned with
    // no second lock call.
    const bool free = tryLock (lock) == 0;
    noteLock (lock, ! free);
    return free ? 0 : blockingLock (lock);
}

// Every wait counts as one.
template <typename Wait>
int waitCounted (const void* object, Wait&& wait)
{
    // There is no try step here, so every armed call counts as both a lock and a wait.
    if (armed)
    {
        runCallAtNextLock();
        noteLock (object, true);
    }
    return wait();
}
} // namespace

namespace RealTimeCounter
{
// Resets the shared counts and the object list, then arms only the calling thread.
void arm() noexcept
{
    allocations.store (0);
    frees.store (0);
    locks.store (0);
    waits.store (0);
    numObjects.store (0);
    armed = true;
}

void disarm() noexcept { armed = false; }
long getAllocations() noexcept { return allocations.load(); }
long getFrees() noexcept { return frees.load(); }
long getLocks() noexcept { return locks.load(); }
long getWaits() noexcept { return waits.load(); }
int getNumObjects() noexcept { return numObjects.load(); }
// An index out of range gives nullptr rather than reading past the recorded objects.
const void* getObject (int index) noexcept { return index >= 0 && index < getNumObjects() ? objects[index].load() : nullptr; }
void callAtNextLock (std::function<void()> call)
{
    // An empty function clears the pending call, so runCallAtNextLock then does nothing.
    hasCallAtNextLock = call != nullptr;
    atNextLock = std::move (call);
}
} // namespace RealTimeCounter

//==============================================================================
// Allocations.

// glibc's own entry points, which the replacements below forward to.
extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void __libc_free (void*);
void* __libc_memalign (size_t, size_t);
}

#if TAVREL_SANITIZED
// The sanitizers own malloc, free, new and delete; replacing them would hide every
// heap error from them. Their allocator hooks see the same calls instead.
#include <sanitizer/allocator_interface.h>

namespace
{
void onMalloc (const volatile void*, size_t) { noteAllocation(); }
void onFree (const volatile void* p) { noteFree (const_cast<void*> (p)); }
// Initialising this namespace-scope constant installs the hooks during static initialisation.
const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onMalloc, onFree);
} // namespace
#else
namespace
{
void* allocateOrThrow (std::size_t size)
{
    noteAllocation();
    // A zero-byte new asks for one byte, so it still returns a distinct non-null pointer.
    if (void* p = __libc_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
{
    noteAllocation();
    // __libc_memalign takes the alignment first and the size second.
    if (void* p = __libc_memalign ((size_t) alignment, size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateOrNull (std::size_t size) noexcept
{
    noteAllocation();
    return __libc_malloc (size == 0 ? 1 : size);
}

void forgetAndFree (void* p) noexcept
{
    noteFree (p);
    __libc_free (p);
}
} // namespace

extern "C"
{
void* malloc (size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* p, size_t size)
{
    // realloc counts as one allocation whether it grows, shrinks or starts from a null pointer.
    noteAllocation();
    return __libc_realloc (p, size);
}

// free and every delete form share forgetAndFree, which counts only non-null pointers.
void free (void* p) { forgetAndFree (p); }
}

void* operator new (std::size_t size) { return allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull (size); }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }

void operator delete (void* p) noexcept { forgetAndFree (p); }
void operator delete[] (void* p) noexcept { forgetAndFree (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { forgetAndFree (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { forgetAndFree (p); }
void operator delete (void* p, std::align_val_t) noexcept { forgetAndFree (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { forgetAndFree (p); }

// A compiler calls the sized forms only where it has sized deallocation (clang before 19
// has not, by default); the library's own sized forms forward to the unsized ones above.
#if defined(__cpp_sized_deallocation)
void operator delete (void* p, std::size_t) noexcept { forgetAndFree (p); }
void operator delete[] (void* p, std::size_t) noexcept { forgetAndFree (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { forgetAndFree (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { forgetAndFree (p); }
#endif
#endif

//==============================================================================
// Locks and waits: the linker sends each call to __wrap_<name>, and __real_<name> is
// the call itself.
#define TAVREL_WRAPPED_CALL(name, ...) \
    int __real_##name (__VA_ARGS__); \
    int __wrap_##name (__VA_ARGS__);

extern "C"
{
// Each use declares the real and the wrapped prototype with C linkage, so --wrap matches them by
// their unmangled names.
TAVREL_WRAPPED_CALL (pthread_mutex_lock, pthread_mutex_t*)
TAVREL_WRAPPED_CALL (pthread_mutex_timedlock, pthread_mutex_t*, const struct timespec*)
TAVREL_WRAPPED_CALL (pthread_rwlock_rdlock, pthread_rwlock_t*)
TAVREL_WRAPPED_CALL (pthread_rwlock_wrlock, pthread_rwlock_t*)
TAVREL_WRAPPED_CALL (pthread_cond_wait, pthread_cond_t*, pthread_mutex_t*)
TAVREL_WRAPPED_CALL (pthread_cond_timedwait, pthread_cond_t*, pthread_mutex_t*, const struct timespec*)
TAVREL_WRAPPED_CALL (sem_wait, sem_t*)
TAVREL_WRAPPED_CALL (sem_timedwait, sem_t*, const struct timespec*)

int __wrap_pthread_mutex_lock (pthread_mutex_t* m) { return lockCounted (m, pthread_mutex_trylock, __real_pthread_mutex_lock); }
// Read and write locks each use their own try form, so a contended read or write lock counts as a
// wait.
int __wrap_pthread_rwlock_rdlock (pthread_rwlock_t* l) { return lockCounted (l, pthread_rwlock_tryrdlock, __real_pthread_rwlock_rdlock); }
int __wrap_pthread_rwlock_wrlock (pthread_rwlock_t* l) { return lockCounted (l, pthread_rwlock_trywrlock, __real_pthread_rwlock_wrlock); }

int __wrap_pthread_mutex_timedlock (pthread_mutex_t* m, const struct timespec* t)
{
    // A timed lock counts as a wait even when the mutex is free, since waitCounted has no try
    // step.
    return waitCounted (m, [=] { return __real_pthread_mutex_timedlock (m, t); });
}

int __wrap_pthread_cond_wait (pthread_cond_t* c, pthread_mutex_t* m)
{
    return waitCounted (c, [=] { return __real_pthread_cond_wait (c, m); });
}

int __wrap_pthread_cond_timedwait (pthread_cond_t* c, pthread_mutex_t* m, const struct timespec* t)
{
    return waitCounted (c, [=] { return __real_pthread_cond_timedwait (c, m, t); });
}

int __wrap_sem_wait (sem_t* s)
{
    return waitCounted (s, [=] { return __real_sem_wait (s); });
}
int __wrap_sem_timedwait (sem_t* s, const struct timespec* t)
{
    return waitCounted (s, [=] { return __real_sem_timedwait (s, t); });
}
}
