/*
 * Splits a run of totalFrames into blocks for the plug-in session. Call prepare and then run once
 * per block until finished: prepare already moves nextEvent past the events it hands out, but
 * position moves on in run.
 */
#include "tools/host/BlockLoop.h"

#include <algorithm>

namespace gorak::host {

BlockLoop::BlockLoop(PluginSession& pluginSession, HostContext& hostContext,
                     const std::vector<ScheduledEvent>& scheduledEvents, const TempoMap& tempoMap,
                     float rate, int32_t frames, int64_t total)
    : session(pluginSession), host(hostContext), events(scheduledEvents), tempo(tempoMap),
      sampleRate(rate), blockSize(frames), totalFrames(total),
      eventList(largestBlockEventCount(scheduledEvents, frames))
{
    // The host points at this object's own time member, so the destructor has to clear it.
    host.timeInfo = &time;
}

BlockLoop::~BlockLoop()
{
    host.timeInfo = nullptr;
}

int32_t BlockLoop::prepare()
{
    // The last block may be shorter: 1000 frames in blocks of 512 give 512, then 488.
    blockFrames = static_cast<int32_t>(std::min<int64_t>(blockSize, totalFrames - position));
    fillTimeInfo(time, tempo, position, sampleRate);
    blockEvents = eventList.fill(events, nextEvent, position, blockFrames);
    return blockFrames;
}

void BlockLoop::run()
{
    session.processBlock(blockEvents, blockFrames);
    position += blockFrames;
}

}  // namespace gorak::host
