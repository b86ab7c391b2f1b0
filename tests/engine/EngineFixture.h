#pragma once
// A switched-on SoundEngine with its own parameter values and a listener that records what the
// engine reports, with helpers to send MIDI and render audio. There is no program bank here: a
// MIDI program change loads testPatch(program).

#include "engine/EngineListener.h"
#include "engine/ParameterTable.h"
#include "engine/SoundEngine.h"
#include "engine/TruncationRounding.h"
#include "tests/engine/EngineTestView.h"
#include "tests/engine/TestPatches.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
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

struct MeterReport {
    int32_t index;
    float value;
};

/// Records the meter reports (while recordMeters is set) and loads a program change's patch.
class RecordingListener : public EngineListener {
public:
    explicit RecordingListener(std::atomic<float>* parameterValues) : values(parameterValues) {}
    void meterChanged(int32_t index, float value) override;
    void programChangeReceived(int32_t program) override;
    /// Stores the value, as the core's setParameter does.
    void parameterChangeReceived(int32_t index, float value) override;

    std::vector<MeterReport> meterReports;
    bool recordMeters = true;
    int32_t programChanges = 0;
    int32_t lastProgram = -1;
    int32_t parameterChanges = 0;

private:
    std::atomic<float>* values;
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

    /// A fresh engine, as constructed: not switched on, no rate or block size given yet.
    void build();
    /// A fresh, switched-on engine at the rate and block size, playing kFullPatch.
    void start(float sampleRate, int32_t blockSize);

    void setParameter(int32_t index, float value) { parameterValues[index].store(value, std::memory_order_relaxed); }
    void usePatch(const Patch& patch);
    /// kPlainPatch: the output is one oscillator through one filter and the fixed equaliser.
    void usePlainPatch() { usePatch(kPlainPatch); }

    void send(std::initializer_list<MidiEvent> events);

    /// One block, replacing, at the fixture's host tempo.
    void processReplacing(float* const* outputs, int32_t frames);
    /// One block, adding into the outputs.
    void processAccumulating(float* const* outputs, int32_t frames);

    /// Renders frames samples in blocks of blockSize (replacing), starting at the current position.
    StereoBuffer render(int64_t frames, int32_t blockSize = 512);

    /// Renders frames samples, delivering each event with the block that contains its position.
    StereoBuffer renderWithEvents(int64_t frames, int32_t blockSize, const std::vector<TimedEvent>& events);

    /// The next `count` tick positions, found by stepping the engine one sample at a time.
    std::vector<int64_t> tickPositions(int32_t count);

    EngineTestView view() const { return EngineTestView(*engine); }
    EffectsChainTestView effects() { return EffectsChainTestView(view().effects()); }
    /// A step of the engine under the block renderer's rounding.
    void tick()
    {
        const TruncationRounding truncation;
        view().controlUpdate();
    }

    std::atomic<float> parameterValues[kNumParameters]{};
    RecordingListener listener{parameterValues};
    std::unique_ptr<SoundEngine> engine;
    double hostTempo = 120.0;
    int64_t position = 0;  // samples rendered so far
};

}  // namespace gorak::testing
