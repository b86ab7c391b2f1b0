#pragma once
// The block's MIDI events (and the parameter changes of hosts that place them in the block) as
// time-stamped records, in a fixed ring the renderer drains at its control ticks. Written by
// processEvents and queueParameterChange and read by the renderer, all on the audio thread.

#include <cstdint>

namespace gorak {

/// QueuedEvent::kind bits.
enum EventKind : int32_t {
    kEventController = 1,
    kEventNoteOn = 2,
    kEventNoteOff = 4,
    kEventProgramChange = 8,
    kEventParameterChange = 16,  // a host's parameter event; intValue the index, floatValue the value
};

constexpr int32_t PITCH_BEND_CONTROLLER = 133;

struct QueuedEvent {
    int32_t sampleOffset;  // position in the block the event arrived with
    int32_t kind;
    int32_t note;        // 0..127, -1 when not a note
    int32_t controller;  // 0..127 or PITCH_BEND_CONTROLLER, -1 when not a controller record
    int32_t intValue;    // velocity, controller value, program number, 14-bit bend value or parameter index
    float floatValue;    // the value scaled to 0..1 (not set for program changes), or the parameter's value
};

struct EventQueue {
    static constexpr int32_t kCapacity = 1024;
    static constexpr int32_t kIndexMask = kCapacity - 1;

    int32_t writeIndex;
    int32_t readIndex;
    int32_t count;  // committed and not yet released
    QueuedEvent entries[kCapacity];

    void reset();
    bool isFull() const { return count >= kCapacity; }
    /// Takes the record at writeIndex as a controller record with no note and no controller.
    /// It does not check for room: callers test isFull first.
    QueuedEvent& reserve(int32_t sampleOffset);
    void commit();
    /// The next record to dispatch, or null when none is pending; readIndex advances.
    const QueuedEvent* take();
    void release();
    /// The record take would return next, or null.
    const QueuedEvent* peek() const { return count > 0 ? &entries[readIndex] : nullptr; }
};

}  // namespace gorak
