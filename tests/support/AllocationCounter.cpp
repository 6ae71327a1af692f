/*
 * Counts heap allocations and frees by replacing the C allocation functions and every global
 * operator new and delete; each replacement notes the call, then forwards to glibc's own entry
 * points. In a sanitized build the sanitizer's malloc and free hooks are installed instead. A
 * thread_local flag decides whether a call is counted, while the two counters are shared atomics,
 * so calls from every armed thread add to the same totals. A test arms, runs the code under test,
 * and reads the counts before it arms again, since arm resets them.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// glibc's own entry points, which the replacements below forward to.
extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void __libc_free (void*);
void* __libc_memalign (size_t, size_t);
}

namespace
{
// Per thread, so calls on other threads leave the counts alone while this one is armed, and a new
// thread starts unarmed.
thread_local bool armed = false;
std::atomic<long> allocations { 0 };
std::atomic<long> frees { 0 };

void noteAllocation() noexcept
{
    if (armed)
        allocations.fetch_add (1, std::memory_order_relaxed);
}

// Freeing a null pointer is not counted, so delete of nullptr or free (nullptr) leaves frees
// unchanged.
void noteFree (void* p) noexcept
{
    if (armed && p != nullptr)
        frees.fetch_add (1, std::memory_order_relaxed);
}

#if ! TAVREL_SANITIZED
// Operator new must return a distinct non-null pointer even for size 0, so a zero request asks
// glibc for one byte; failure throws bad_alloc as the throwing forms require.
void* allocateOrThrow (std::size_t size)
{
    noteAllocation();
    if (void* p = __libc_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// The same rules as allocateOrThrow, with the alignment passed to glibc as its integer value.
void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
{
    noteAllocation();
    if (void* p = __libc_memalign ((size_t) alignment, size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
#endif
} // namespace

namespace AllocationCounter
{
// The counters are reset before the flag is set, so counts read later hold only calls made since
// this arm.
void arm() noexcept
{
    allocations.store (0);
    frees.store (0);
    armed = true;
}

void disarm() noexcept { armed = false; }
long getAllocations() noexcept { return allocations.load(); }
long getFrees() noexcept { return frees.load(); }
} // namespace AllocationCounter

//==============================================================================
#if TAVREL_SANITIZED
// The sanitizers own malloc, free, new and delete; replacing them would hide every
// heap error from them. Their allocator hooks see the same calls instead.
#include <sanitizer/allocator_interface.h>

namespace
{
void onMalloc (const volatile void*, size_t) { noteAllocation(); }
void onFree (const volatile void* p) { noteFree (const_cast<void*> (p)); }
// The result is kept in a constant only so that the installation runs as this file's globals are
// initialised.
const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onMalloc, onFree);
} // namespace
#else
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

// Every realloc counts as one allocation, whatever its pointer or size.
void* realloc (void* p, size_t size)
{
    noteAllocation();
    return __libc_realloc (p, size);
}

void free (void* p)
{
    noteFree (p);
    __libc_free (p);
}
}

void* operator new (std::size_t size) { return allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
// The nothrow forms return glibc's null on failure instead of throwing.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { noteAllocation(); return __libc_malloc (size == 0 ? 1 : size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { noteAllocation(); return __libc_malloc (size == 0 ? 1 : size); }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }

// Every delete form ignores the size and alignment hints, and blocks from __libc_memalign go back
// through the same __libc_free.
void operator delete (void* p) noexcept { noteFree (p); __libc_free (p); }
void operator delete[] (void* p) noexcept { noteFree (p); __libc_free (p); }
void operator delete (void* p, std::size_t) noexcept { noteFree (p); __libc_free (p); }
void operator delete[] (void* p, std::size_t) noexcept { noteFree (p); __libc_free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { noteFree (p); __libc_free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { noteFree (p); __libc_free (p); }
void operator delete (void* p, std::align_val_t) noexcept { noteFree (p); __libc_free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { noteFree (p); __libc_free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { noteFree (p); __libc_free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { noteFree (p); __libc_free (p); }
#endif
