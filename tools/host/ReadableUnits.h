#pragma once
// Durations and file sizes as a person reads them in a message.

#include <cstdint>
#include <string>

namespace gorak::host {

/// "0.250 s", "3:07.500", "1:00:00.000", and days or years for what no one means to render.
std::string durationText(double seconds);

/// "812 bytes", "5.3 MB", "5.53 GB" (decimal units).
std::string byteCountText(uint64_t bytes);

}  // namespace gorak::host
