#pragma once
// A switched-on SynthCore behind a stub host, with helpers to send MIDI and render audio.

#include "engine/TruncationRounding.h"
#include "plugin/SynthCore.h"
#include "tests/support/StubHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace gorak::testing {

struct StereoBuffer {
    std::vector<float> left;
    std::vector<float> right;

    size_t size() const { return left.size(); }
    /// Index of the first sample whose left or right value is not 0, or size() when none is.
    size_t firstNonZero() const;
    float peak() const;
};

/// A SynthCore that records what it reports through meterChanged.
class RecordingCore : public SynthCore {
public:
    using SynthCore::SynthCore;
    void meterChanged(int32_t index, float value) override
    {
        if (recordMeters)
            meterReports.push_back({index, value});
    }

    struct MeterReport {
        int32_t index;
        float value;
    };
    std::vector<MeterReport> meterReports;
    bool recordMeters = true;
};

inline MidiEvent noteOnEvent(int32_t offset, uint8_t note, uint8_t velocity = 100, uint8_t channel = 0)
{
    return MidiEvent{offset, {static_cast<uint8_t>(0x90 | channel), note, velocity}};
}

inline MidiEvent noteOffEvent(int32_t offset, uint8_t note, uint8_t channel = 0)
{
    return MidiEvent{offset, {static_cast<uint8_t>(0x80 | channel), note, 0}};
}

inline MidiEvent controllerEvent(int32_t offset, uint8_t controller, uint8_t value, uint8_t channel = 0)
{
    return MidiEvent{offset, {static_cast<uint8_t>(0xB0 | channel), controller, value}};
}

inline MidiEvent pitchBendEvent(int32_t offset, int32_t value)
{
    return MidiEvent{offset, {0xE0, static_cast<uint8_t>(value & 0x7F), static_cast<uint8_t>(value >> 7)}};
}

inline MidiEvent programChangeEvent(int32_t offset, uint8_t program)
{
    return MidiEvent{offset, {0xC0, program, 0}};
}

/// A MIDI event placed at an absolute sample position of the rendered stream.
struct TimedEvent {
    int64_t position;
    MidiEvent event;  // deltaFrames is replaced by the offset within its block
};

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override { start(44100.0f, 512); }

    /// A fresh, switched-on core at the rate and block size.
    void start(float sampleRate, int32_t blockSize);

    /// Program 63 ("Init": oscillator 1 through section 12) with both effects off, so that the
    /// output is one oscillator through one filter and the fixed equaliser.
    void usePlainPatch();

    void send(std::initializer_list<MidiEvent> events);

    /// Renders frames samples in blocks of blockSize (replacing), starting at the current position.
    StereoBuffer render(int64_t frames, int32_t blockSize = 512);

    /// Renders frames samples, delivering each event with the block that contains its position.
    StereoBuffer renderWithEvents(int64_t frames, int32_t blockSize, const std::vector<TimedEvent>& events);

    /// The next `count` tick positions, found by stepping the core one sample at a time.
    std::vector<int64_t> tickPositions(int32_t count);

    StubHost host;
    std::unique_ptr<RecordingCore> core;
    int64_t position = 0;  // samples rendered so far
};

}  // namespace gorak::testing
