#pragma once
// A text buffer handed to a plug-in the way real hosts hand theirs: fixed size, here filled with
// a marker byte first, so that afterwards the host can tell how far the plug-in wrote.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace gorak::host {

template <size_t Size>
struct MarkedBuffer {
    static constexpr unsigned char kMarker = 0xA5;
    std::array<char, Size> bytes;

    MarkedBuffer() { bytes.fill(static_cast<char>(kMarker)); }

    char* data() { return bytes.data(); }

    /// Bytes up to and including the last one the plug-in changed.
    size_t bytesWritten() const
    {
        for (size_t i = Size; i > 0; --i)
            if (static_cast<unsigned char>(bytes[i - 1]) != kMarker)
                return i;
        return 0;
    }

    /// The text up to its terminating zero; empty when nothing was written.
    std::string text() const
    {
        const size_t written = bytesWritten();
        size_t length = 0;
        while (length < written && bytes[length] != '\0')
            ++length;
        return std::string(bytes.data(), length);
    }

    /// False when something was written but no terminating zero.
    bool terminated() const
    {
        const size_t written = bytesWritten();
        for (size_t i = 0; i < written; ++i)
            if (bytes[i] == '\0')
                return true;
        return written == 0;
    }
};

}  // namespace gorak::host
