/*
 * Picks a unit by size and formats the number with a fixed count of decimals. Both functions test
 * their limits in order, so each branch relies on the ones before it having failed.
 */
#include "tools/host/ReadableUnits.h"

#include <cmath>
#include <cstdio>

namespace gorak::host {

namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr double kSecondsPerYear = 365.25 * kSecondsPerDay;

}  // namespace

std::string durationText(double seconds)
{
    char text[64];
    // Catches NaN as well as infinity, which must not reach the integer conversions below.
    if (!std::isfinite(seconds)) {
        std::snprintf(text, sizeof text, "forever");
    } else if (seconds >= 2.0 * kSecondsPerYear) {
        std::snprintf(text, sizeof text, "%.1f years", seconds / kSecondsPerYear);
    } else if (seconds >= 2.0 * kSecondsPerDay) {
        std::snprintf(text, sizeof text, "%.1f days", seconds / kSecondsPerDay);
    } else if (seconds >= 3600.0) {
        // For 3661.5 the hours are 1, the minutes 61 % 60 = 1 and the seconds 3661.5 - 3660,
        // giving "1:01:01.500".
        const auto whole = static_cast<int64_t>(seconds);
        std::snprintf(text, sizeof text, "%lld:%02lld:%06.3f", static_cast<long long>(whole / 3600),
                      static_cast<long long>(whole / 60 % 60), seconds - static_cast<double>(whole / 60 * 60));
    } else if (seconds >= 60.0) {
        // 187.5 gives 3 minutes and 7.5 seconds left over, printed as "3:07.500".
        const auto minutes = static_cast<int64_t>(seconds / 60.0);
        std::snprintf(text, sizeof text, "%lld:%06.3f", static_cast<long long>(minutes),
                      seconds - static_cast<double>(minutes) * 60.0);
    } else {
        std::snprintf(text, sizeof text, "%.3f s", seconds);
    }
    return text;
}

std::string byteCountText(uint64_t bytes)
{
    char text[48];
    // The unit is chosen from the exact integer; the double serves only for the printed fraction.
    const auto value = static_cast<double>(bytes);
    if (bytes < 1000)
        std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
    else if (bytes < 1000000)
        std::snprintf(text, sizeof text, "%.1f kB", value / 1e3);
    else if (bytes < 1000000000)
        std::snprintf(text, sizeof text, "%.1f MB", value / 1e6);
    else
        std::snprintf(text, sizeof text, "%.2f GB", value / 1e9);
    return text;
}

}  // namespace gorak::host
