/*
 * Routes the replaced new operators through allocate, which counts the request and asks shouldFail
 * whether to refuse it; the delete operators hand the block to std::free. The counter and failure
 * objects work on the same thread-local variables, so they must be used on the thread that created
 * them.
 */
#include "tests/support/AllocationControl.h"

#include <cstdlib>
#include <new>

namespace {

thread_local int64_t allocationCount = 0;
thread_local bool failureArmed = false;
thread_local size_t failureSize = 0;
thread_local int64_t refusedCount = 0;

bool shouldFail(size_t size)
{
    if (!failureArmed || (failureSize != 0 && size != failureSize))
        return false;
    ++refusedCount;
    return true;
}

void* allocate(size_t size) noexcept
{
    // Counted before the refusal check, so refused requests raise the count too.
    ++allocationCount;
    if (shouldFail(size))
        return nullptr;
    // malloc(0) may return null, which operator new would take for a failure.
    return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

namespace gorak::testing {

// Remembers the running total instead of resetting it, so counters can nest.
AllocationCounter::AllocationCounter() : start(allocationCount) {}
AllocationCounter::~AllocationCounter() = default;

int64_t AllocationCounter::count() const
{
    return allocationCount - start;
}

// The armed state is one per thread, so these objects must not overlap there: a second one
// replaces the size and restarts the count.
AllocationFailure::AllocationFailure(size_t bytes)
{
    failureArmed = true;
    failureSize = bytes;
    refusedCount = 0;
}

AllocationFailure::~AllocationFailure()
{
    failureArmed = false;
}

int64_t AllocationFailure::refused() const
{
    return refusedCount;
}

}  // namespace gorak::testing

void* operator new(size_t size)
{
    if (void* p = allocate(size))
        return p;
    throw std::bad_alloc();
}

void* operator new[](size_t size)
{
    if (void* p = allocate(size))
        return p;
    throw std::bad_alloc();
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size);
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, size_t) noexcept
{
    std::free(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
