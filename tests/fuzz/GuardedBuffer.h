#pragma once
// A buffer of exactly the size a host gives, followed by guard bytes. Under AddressSanitizer the
// guard is poisoned, so a write (or read) past the buffer is reported where it happens; in every
// build the guard is also compared afterwards.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GORAK_FUZZ_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define GORAK_FUZZ_ASAN 1
#endif
#if defined(GORAK_FUZZ_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace gorak::fuzz {

class GuardedBuffer {
public:
    static constexpr size_t kGuardBytes = 32;
    static constexpr uint8_t kGuardPattern = 0xA5;

    /// size bytes of fill, then the guard.
    explicit GuardedBuffer(size_t bytes, uint8_t fill = 0)
        : length(bytes), storage(new uint8_t[bytes + kGuardBytes])
    {
        memset(storage.get(), fill, length);
        memset(storage.get() + length, kGuardPattern, kGuardBytes);
        poison(true);
    }
    ~GuardedBuffer() { poison(false); }
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;

    char* text() { return reinterpret_cast<char*>(storage.get()); }
    uint8_t* bytes() { return storage.get(); }
    size_t size() const { return length; }

    bool guardIntact()
    {
        poison(false);
        bool intact = true;
        for (size_t i = 0; i < kGuardBytes; ++i)
            intact = intact && storage[length + i] == kGuardPattern;
        poison(true);
        return intact;
    }

    /// A terminating zero lies inside the buffer.
    bool terminated() const { return memchr(storage.get(), 0, length) != nullptr; }

private:
    void poison(bool on)
    {
#if defined(GORAK_FUZZ_ASAN)
        if (on)
            ASAN_POISON_MEMORY_REGION(storage.get() + length, kGuardBytes);
        else
            ASAN_UNPOISON_MEMORY_REGION(storage.get() + length, kGuardBytes);
#else
        (void)on;
#endif
    }

    size_t length;
    std::unique_ptr<uint8_t[]> storage;
};

}  // namespace gorak::fuzz
