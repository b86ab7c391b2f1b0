/*
 * Cuts the time line into blocks: prepare sets the length and transport of the block at position,
 * and run plays it and moves position on. Call them in turn until finished; prepare already moves
 * nextEvent, so it must not be repeated for the same block.
 */
#include "tools/host/BlockLoop.h"

#include <algorithm>

namespace gorak::host {

BlockLoop::BlockLoop(PluginSession& pluginSession, const std::vector<ScheduledEvent>& scheduledEvents,
                     const TempoMap& tempoMap, double rate, int32_t frames, int64_t total)
    : session(pluginSession), events(scheduledEvents), tempo(tempoMap), sampleRate(rate), blockSize(frames),
      totalFrames(total)
{
}

int32_t BlockLoop::prepare()
{
    // The last block is cut short: 1000 frames in blocks of 512 give 512, then 488.
    blockFrames = static_cast<int32_t>(std::min<int64_t>(blockSize, totalFrames - position));
    const double seconds = static_cast<double>(position) / sampleRate;
    BlockTransport transport;
    transport.samplePosition = position;
    transport.sampleRate = sampleRate;
    transport.beat = tempo.beatAt(seconds);
    transport.beatsPerMinute = tempo.tempoAt(seconds);
    session.prepareBlock(transport, events, nextEvent, blockFrames);
    return blockFrames;
}

void BlockLoop::run()
{
    session.runBlock();
    position += blockFrames;
}

}  // namespace gorak::host
