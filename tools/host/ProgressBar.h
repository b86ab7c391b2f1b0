#pragma once
// A one-line progress bar on stderr, drawn only when stderr is a terminal.

#include <cstdint>

namespace gorak::host {

class ProgressBar {
public:
    ProgressBar();
    /// Redraws when the shown percentage changes.
    void update(int64_t done, int64_t total);
    /// Clears the line.
    void finish();

private:
    bool shown;
    int lastPercent = -1;
};

}  // namespace gorak::host
