#pragma once
// Replaces the global allocation functions of the test program so that tests can count the heap
// allocations a piece of code makes and make chosen allocations fail.

#include <cstddef>
#include <cstdint>

namespace gorak::testing {

/// Counts the allocations made on the calling thread while it is alive.
class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    int64_t count() const;

private:
    int64_t start;
};

/// While alive, every allocation on the calling thread of exactly `bytes` bytes fails (nothrow
/// forms return null, the others throw std::bad_alloc). bytes 0 makes every allocation fail.
class AllocationFailure {
public:
    explicit AllocationFailure(size_t bytes);
    ~AllocationFailure();
    AllocationFailure(const AllocationFailure&) = delete;
    AllocationFailure& operator=(const AllocationFailure&) = delete;

    /// How many allocations were refused.
    int64_t refused() const;
};

}  // namespace gorak::testing
