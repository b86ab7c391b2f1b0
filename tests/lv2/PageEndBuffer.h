#pragma once
// Bytes a test hands to the plug-in or its UI, placed so that they end where a page ends, with
// an inaccessible page behind them: a read even one byte past the end faults, in every build.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace gorak::testing {

class PageEndBuffer {
public:
    /// The start is aligned to 8 bytes when bytes.size() is a multiple of 8, else to 4 at least
    /// when it is a multiple of 4.
    explicit PageEndBuffer(const std::vector<uint8_t>& bytes)
    {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        const size_t dataPages = (bytes.size() + page - 1) / page;
        length = (dataPages + 1) * page;
        void* mapped = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            throw std::runtime_error("mmap failed");
        mapping = static_cast<uint8_t*>(mapped);
        mprotect(mapping + dataPages * page, page, PROT_NONE);
        start = mapping + dataPages * page - bytes.size();
        std::memcpy(start, bytes.data(), bytes.size());
    }
    ~PageEndBuffer() { munmap(mapping, length); }
    PageEndBuffer(const PageEndBuffer&) = delete;
    PageEndBuffer& operator=(const PageEndBuffer&) = delete;

    uint8_t* data() { return start; }

private:
    uint8_t* mapping = nullptr;
    size_t length = 0;
    uint8_t* start = nullptr;
};

/// Atoms written field by field, little-endian as on the machines LV2 runs on.
class AtomBytes {
public:
    AtomBytes& u32(uint32_t value) { return raw(&value, sizeof value); }
    AtomBytes& i64(int64_t value) { return raw(&value, sizeof value); }
    AtomBytes& f64(double value) { return raw(&value, sizeof value); }
    AtomBytes& text(const char* value) { return raw(value, std::strlen(value)); }
    AtomBytes& then(const AtomBytes& more) { return raw(more.bytes.data(), more.size()); }
    AtomBytes& raw(const void* value, size_t size)
    {
        const auto* first = static_cast<const uint8_t*>(value);
        bytes.insert(bytes.end(), first, first + size);
        return *this;
    }
    /// Zeros up to the next multiple of 8.
    AtomBytes& pad()
    {
        while (bytes.size() % 8 != 0)
            bytes.push_back(0);
        return *this;
    }
    size_t size() const { return bytes.size(); }
    std::vector<uint8_t> bytes;
};

}  // namespace gorak::testing
