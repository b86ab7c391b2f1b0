#pragma once
// The host's transport: walks a session through the time line block by block. Each block first
// gets its time and its events (prepare), then the plug-in's calls (run), so that a caller can
// time the plug-in's work alone.

#include "tools/host/EventSchedule.h"
#include "tools/host/PluginSession.h"
#include "tools/host/TempoMap.h"

#include <cstdint>
#include <vector>

namespace gorak::host {

class BlockLoop {
public:
    BlockLoop(PluginSession& session, const std::vector<ScheduledEvent>& events, const TempoMap& tempo,
              double sampleRate, int32_t blockSize, int64_t totalFrames);
    BlockLoop(const BlockLoop&) = delete;
    BlockLoop& operator=(const BlockLoop&) = delete;

    bool finished() const { return position >= totalFrames; }
    /// The next block's time and events; returns its frame count.
    int32_t prepare();
    /// The plug-in's calls for the prepared block.
    void run();

    int64_t framesDone() const { return position; }
    int64_t framesTotal() const { return totalFrames; }

private:
    PluginSession& session;
    const std::vector<ScheduledEvent>& events;
    const TempoMap& tempo;
    double sampleRate;
    int32_t blockSize;
    int64_t totalFrames;
    int64_t position = 0;
    size_t nextEvent = 0;
    int32_t blockFrames = 0;
};

}  // namespace gorak::host
