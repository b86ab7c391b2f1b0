#pragma once
// How every format hands its host's MIDI to the core: a format walks its host's event list and
// adds each MIDI message; they reach processEvents in pieces of up to kMidiHandOverSize, from a
// buffer on the audio thread's stack, so that a host's list of any length costs no allocation.
//
//     MidiHandOver midi(core);
//     for (each MIDI message of the block)
//         midi.add(frame, bytes, size);
//     midi.finish();

#include "engine/MidiEvent.h"
#include "plugin/SynthCore.h"

#include <cstddef>
#include <cstdint>

namespace gorak {

constexpr int32_t kMidiHandOverSize = 256;

class MidiHandOver {
public:
    explicit MidiHandOver(SynthCore& synth) : core(synth) {}
    MidiHandOver(const MidiHandOver&) = delete;
    MidiHandOver& operator=(const MidiHandOver&) = delete;

    /// A message of size bytes (the first three are taken, missing ones are 0) at frame of the
    /// block. A full piece goes to the core at once.
    void add(int32_t frame, const uint8_t* bytes, size_t size)
    {
        MidiEvent& event = events[pending++];
        event.deltaFrames = frame;
        for (size_t b = 0; b < 3; ++b)
            event.data[b] = b < size ? bytes[b] : 0;
        if (pending == kMidiHandOverSize)
            handOver();
    }

    /// Hands over what is left (the core hears of the block even when it held no message) and
    /// returns the core's answer.
    int32_t finish()
    {
        if (pending > 0 || !handedOver)
            handOver();
        return answer;
    }

private:
    void handOver()
    {
        answer = core.processEvents(events, pending);
        pending = 0;
        handedOver = true;
    }

    SynthCore& core;
    MidiEvent events[kMidiHandOverSize];
    int32_t pending = 0;
    int32_t answer = 0;
    bool handedOver = false;
};

}  // namespace gorak
