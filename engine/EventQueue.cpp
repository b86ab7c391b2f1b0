/*
 * Records pass through reserve, commit, take and release in that order; a slot stays counted until
 * release, so a writer that tests isFull cannot overwrite a record still being read.
 */
#include "engine/EventQueue.h"

namespace gorak {

void EventQueue::reset()
{
    writeIndex = 0;
    readIndex = 0;
    count = 0;
    for (QueuedEvent& entry : entries)
        entry = QueuedEvent{0, 0, -1, -1, 0, 0.0f};
}

QueuedEvent& EventQueue::reserve(int32_t sampleOffset)
{
    QueuedEvent& entry = entries[writeIndex];
    entry.sampleOffset = sampleOffset;
    entry.kind = kEventController;
    entry.note = -1;
    entry.controller = -1;
    // The mask wraps 1023 + 1 to 0.
    writeIndex = (writeIndex + 1) & kIndexMask;
    return entry;
}

void EventQueue::commit()
{
    if (count < kCapacity)
        ++count;
}

const QueuedEvent* EventQueue::take()
{
    if (count == 0)
        return nullptr;
    const QueuedEvent* entry = &entries[readIndex];
    readIndex = (readIndex + 1) & kIndexMask;
    return entry;
}

void EventQueue::release()
{
    --count;
}

}  // namespace gorak
