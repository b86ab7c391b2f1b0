// processEvents: the block's MIDI messages become time-stamped records of the event queue; the
// channel-mode controllers reset the engine at once. All sixteen channels are treated alike.
// queueParameterChange puts a host's parameter change into the same queue.

#include "engine/SoundEngine.h"

#include "engine/EngineTuning.h"

namespace gorak {

namespace {

enum MidiStatus : uint8_t {
    kNoteOff = 0x80,
    kNoteOn = 0x90,
    kControlChange = 0xB0,
    kProgramChange = 0xC0,
    kPitchBend = 0xE0,
};

enum ChannelModeController : int32_t {
    kAllSoundOff = 120,
    kResetAllControllers = 121,
    kLocalControl = 122,
    kAllNotesOff = 123,
    kOmniOff = 124,
    kOmniOn = 125,
    kMonoOn = 126,
    kPolyOn = 127,
};

}  // namespace

int32_t SoundEngine::processEvents(const MidiEvent* events, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        const MidiEvent& event = events[i];
        const uint8_t status = event.data[0] & 0xF0;
        // Data bytes are seven bits wide; a stray high bit must not turn a controller number
        // into the pitch-bend record's.
        const int32_t data1 = event.data[1] & 0x7F;
        const int32_t data2 = event.data[2] & 0x7F;
        // With 1024 records pending, further events are dropped; queued ones stay as they are.
        const bool queueFull = eventQueue.isFull();

        switch (status) {
        case kNoteOff:
        case kNoteOn: {
            if (queueFull)
                break;
            QueuedEvent& record = eventQueue.reserve(event.deltaFrames);
            record.note = data1;
            record.intValue = data2;
            record.floatValue = static_cast<float>(data2) * kSevenBitScale;
            record.kind = status == kNoteOn && data2 != 0 ? kEventNoteOn : kEventNoteOff;
            eventQueue.commit();
            break;
        }
        case kControlChange: {
            if (!queueFull) {
                QueuedEvent& record = eventQueue.reserve(event.deltaFrames);
                record.controller = data1;
                record.intValue = data2;
                record.floatValue = static_cast<float>(data2) * kSevenBitScale;
                eventQueue.commit();
            }
            if (data1 == kResetAllControllers) {
                resetControllers();
            } else if (data1 == kAllSoundOff || data1 >= kAllNotesOff) {
                resetEngine();
                resetControllers();
            }
            break;
        }
        case kProgramChange: {
            if (queueFull || data1 > kHighestMidiProgram)
                break;
            QueuedEvent& record = eventQueue.reserve(event.deltaFrames);
            record.kind = kEventProgramChange;
            record.intValue = data1;
            eventQueue.commit();
            break;
        }
        case kPitchBend: {
            if (queueFull)
                break;
            const int32_t bend = data1 + 128 * data2;
            QueuedEvent& record = eventQueue.reserve(event.deltaFrames);
            record.controller = PITCH_BEND_CONTROLLER;
            record.intValue = bend;
            record.floatValue = static_cast<float>(bend) * (bend <= kBendCentre ? kBendScaleLow : kBendScaleHigh);
            eventQueue.commit();
            break;
        }
        default:
            break;  // pressure, system messages and stray data bytes are ignored
        }
    }
    return 1;
}

void SoundEngine::queueParameterChange(int32_t frame, int32_t index, float value)
{
    if (eventQueue.isFull())
        return;
    QueuedEvent& record = eventQueue.reserve(frame);
    record.kind = kEventParameterChange;
    record.intValue = index;
    record.floatValue = value;
    eventQueue.commit();
}

}  // namespace gorak
