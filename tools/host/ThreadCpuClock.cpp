/*
 * Reads the CPU time of the calling thread from the operating system, as kernel plus user time on
 * Windows and from the per-thread POSIX clock elsewhere.
 */
#include "tools/host/ThreadCpuClock.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <time.h>
#endif

namespace gorak::host {

double threadCpuSeconds()
{
#if defined(_WIN32)
    FILETIME creation, exit, kernel, user;
    // A failed query reads as 0.0, which callers cannot tell from a real zero.
    if (!GetThreadTimes(GetCurrentThread(), &creation, &exit, &kernel, &user))
        return 0.0;
    const auto ticks = [](const FILETIME& time) {
        return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    return static_cast<double>(ticks(kernel) + ticks(user)) * 100e-9;  // FILETIME counts 100 ns
#else
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
#endif
}

}  // namespace gorak::host
