/*
 * Draws progress over one terminal line by returning to its start each time, and remembers the
 * last percentage so that most blocks cost no output.
 */
#include "tools/host/ProgressBar.h"

#include <cstdio>

#if defined(_WIN32)
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace gorak::host {

namespace {

constexpr int kBarWidth = 40;

}  // namespace

ProgressBar::ProgressBar() : shown(isatty(fileno(stderr)) != 0) {}

void ProgressBar::update(int64_t done, int64_t total)
{
    if (!shown || total <= 0)
        return;
    // Multiplied before dividing, or the result would stay 0 until the end: 50 of 200 gives 25,
    // which fills 10 cells.
    const int percent = static_cast<int>(done * 100 / total);
    if (percent == lastPercent)
        return;
    lastPercent = percent;
    char bar[kBarWidth + 1];
    const int filled = percent * kBarWidth / 100;
    for (int i = 0; i < kBarWidth; ++i)
        bar[i] = i < filled ? '#' : '.';
    bar[kBarWidth] = '\0';
    std::fprintf(stderr, "\r[%s] %3d%%", bar, percent);
    std::fflush(stderr);
}

void ProgressBar::finish()
{
    // The drawn line takes 47 columns, so 48 spaces cover it.
    if (shown && lastPercent >= 0)
        std::fprintf(stderr, "\r%*s\r", kBarWidth + 8, "");
}

}  // namespace gorak::host
