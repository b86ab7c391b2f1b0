#pragma once
// The progress line of a long render on standard error: how far it is, the time it has taken,
// its speed in multiples of real time and the time left. Drawn only when standard error is a
// terminal, and only once the render has run for a second, so that short renders and logs stay
// clean; redrawn a few times a second at most.

#include <chrono>
#include <cstdint>

namespace gorak::host {

class ProgressBar {
public:
    /// enabled false (--quiet) keeps it hidden even on a terminal.
    ProgressBar(int64_t totalFrames, double sampleRate, bool enabled = true);
    void update(int64_t framesDone);
    /// Clears the line, if it was drawn.
    void finish();

private:
    using Clock = std::chrono::steady_clock;
    bool terminal;
    bool drawn = false;
    int64_t totalFrames;
    double sampleRate;
    Clock::time_point started;
    Clock::time_point lastDrawn;
};

}  // namespace gorak::host
