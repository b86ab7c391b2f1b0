/*
 * Keeps one status line on standard error and rewrites it in place. The constructor settles
 * whether there is a terminal to draw on and takes the start time that every later figure is
 * measured from. update() may be called after each block, as it returns early until a redraw is
 * due, and finish() wipes the line.
 */
#include "tools/host/ProgressBar.h"

#include <cmath>
#include <cstdio>
#include <string>

#if defined(_WIN32)
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace gorak::host {

namespace {

constexpr int kBarWidth = 24;
constexpr std::chrono::milliseconds kFirstDrawAfter{1000};
constexpr std::chrono::milliseconds kRedrawInterval{200};
/// Room the longest line takes, to clear it.
constexpr int kLineWidth = 100;

/// "0:07", "12:30", "1:02:03".
std::string clockText(double seconds)
{
    // Rounds to the nearest second and lifts negative times to 0: 59.6 becomes 60 and shows as
    // "1:00".
    const auto whole = static_cast<long long>(std::floor(std::fmax(seconds, 0.0) + 0.5));
    char text[32];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    return text;
}

}  // namespace

ProgressBar::ProgressBar(int64_t frames, double rate, bool enabled)
    : terminal(enabled && isatty(fileno(stderr)) != 0), totalFrames(frames), sampleRate(rate), started(Clock::now()),
      lastDrawn(started)
{
}

void ProgressBar::update(int64_t framesDone)
{
    if (!terminal || totalFrames <= 0)
        return;
    const Clock::time_point now = Clock::now();
    // The redraw interval counts only after a first draw.
    if (now - started < kFirstDrawAfter || (drawn && now - lastDrawn < kRedrawInterval))
        return;
    lastDrawn = now;
    drawn = true;
    const double elapsed = std::chrono::duration<double>(now - started).count();
    const double audioDone = static_cast<double>(framesDone) / sampleRate;
    const double audioTotal = static_cast<double>(totalFrames) / sampleRate;
    const double speed = elapsed > 0.0 ? audioDone / elapsed : 0.0;
    // With 60 s of 180 s done after 10 s, speed is 6 and the remaining 120 s take 20 s.
    const double left = speed > 0.0 ? (audioTotal - audioDone) / speed : 0.0;
    // Multiplying before the integer division keeps the percentage from being cut to 0.
    const auto percent = static_cast<int>(framesDone * 100 / totalFrames);
    char bar[kBarWidth + 1];
    const int filled = percent * kBarWidth / 100;
    for (int i = 0; i < kBarWidth; ++i)
        bar[i] = i < filled ? '#' : '.';
    bar[kBarWidth] = '\0';
    // The trailing spaces cover the end of a slightly longer previous line.
    std::fprintf(stderr, "\r[%s] %3d%%  %s of %s audio, %s elapsed, %.0fx realtime, %s left  ", bar, percent,
                 clockText(audioDone).c_str(), clockText(audioTotal).c_str(), clockText(elapsed).c_str(), speed,
                 clockText(left).c_str());
    std::fflush(stderr);
}

void ProgressBar::finish()
{
    // Blanks over the line, then a return, so the next message starts in the first column.
    if (drawn)
        std::fprintf(stderr, "\r%*s\r", kLineWidth, "");
    drawn = false;
}

}  // namespace gorak::host
