/*
 * Runs a SoundEngine the way a host would: parameters sit in an array of atomics that the engine
 * reads through a view, MIDI is handed over just before the block it belongs to, and audio comes
 * back in blocks. start() builds a new engine and gives it a rate and a block size before it
 * resumes it. The member position counts the samples taken by render(), renderWithEvents() and
 * tickPositions(), and timed events are placed against it. Direct calls to processReplacing() or
 * processAccumulating() leave it alone, so a test that mixes them with timed events must allow for
 * that.
 */
#include "tests/engine/EngineFixture.h"

#include <algorithm>
#include <cmath>

namespace gorak::testing {

void RecordingListener::meterChanged(int32_t index, float value)
{
    if (recordMeters)
        meterReports.push_back({index, value});
}

void RecordingListener::programChangeReceived(int32_t program)
{
    ++programChanges;
    lastProgram = program;
    storePatch(testPatch(program), values);
}

void RecordingListener::parameterChangeReceived(int32_t index, float value)
{
    ++parameterChanges;
    values[index].store(value, std::memory_order_relaxed);
}

size_t StereoBuffer::firstNonZero() const
{
    for (size_t i = 0; i < left.size(); ++i) {
        if (left[i] != 0.0f || right[i] != 0.0f)
            return i;
    }
    return left.size();
}

float StereoBuffer::peak() const
{
    float result = 0.0f;
    for (size_t i = 0; i < left.size(); ++i)
        result = std::max({result, std::fabs(left[i]), std::fabs(right[i])});
    return result;
}

void EngineFixture::build()
{
    usePatch(kFullPatch);
    // Only the meter reports are dropped here; the listener's counters and lastProgram carry over
    // into the new engine.
    listener.meterReports.clear();
    engine = std::make_unique<SoundEngine>(ParameterView(parameterValues), listener);
    position = 0;
}

void EngineFixture::start(float sampleRate, int32_t blockSize)
{
    build();
    engine->setSampleRate(sampleRate);
    engine->setBlockSize(blockSize);
    engine->resume();
    position = 0;
}

void EngineFixture::usePatch(const Patch& patch)
{
    storePatch(patch, parameterValues);
}

void EngineFixture::send(std::initializer_list<MidiEvent> events)
{
    engine->processEvents(events.begin(), static_cast<int32_t>(events.size()));
}

void EngineFixture::processReplacing(float* const* outputs, int32_t frames)
{
    engine->process(outputs, frames, hostTempo, BlockOutput::kReplace);
}

void EngineFixture::processAccumulating(float* const* outputs, int32_t frames)
{
    engine->process(outputs, frames, hostTempo, BlockOutput::kAccumulate);
}

StereoBuffer EngineFixture::render(int64_t frames, int32_t blockSize)
{
    return renderWithEvents(frames, blockSize, {});
}

StereoBuffer EngineFixture::renderWithEvents(int64_t frames, int32_t blockSize, const std::vector<TimedEvent>& events)
{
    StereoBuffer out;
    out.left.assign(static_cast<size_t>(frames), 0.0f);
    out.right.assign(static_cast<size_t>(frames), 0.0f);
    const int64_t begin = position;
    for (int64_t done = 0; done < frames;) {
        const int32_t length = static_cast<int32_t>(std::min<int64_t>(blockSize, frames - done));
        std::vector<MidiEvent> blockEvents;
        for (const TimedEvent& timed : events) {
            // The offset is relative to this block: with begin 1000, done 512 and an event at 1600
            // it is 88. Events before begin, or at begin + frames and later, fall into no block
            // and are not sent. Events within a block keep their order in the list.
            const int64_t offset = timed.position - (begin + done);
            if (offset >= 0 && offset < length) {
                MidiEvent event = timed.event;
                event.deltaFrames = static_cast<int32_t>(offset);
                blockEvents.push_back(event);
            }
        }
        if (!blockEvents.empty())
            engine->processEvents(blockEvents.data(), static_cast<int32_t>(blockEvents.size()));
        float* outputs[2] = {out.left.data() + done, out.right.data() + done};
        processReplacing(outputs, length);
        done += length;
    }
    position += frames;
    return out;
}

std::vector<int64_t> EngineFixture::tickPositions(int32_t count)
{
    std::vector<int64_t> ticks;
    float left = 0.0f, right = 0.0f;
    float* outputs[2] = {&left, &right};
    while (static_cast<int32_t>(ticks.size()) < count) {
        // With position at 100, a countdown of 0.4 gives a tick at 100 and one of 1.3 gives a tick
        // at 101, because the cast drops the fraction.
        const float before = view().tickCountdown();
        processReplacing(outputs, 1);
        // A tick adds a whole tick length to the countdown; a sample without one removes 1. The
        // tick falls before this sample (countdown below 1) or right after it.
        if (view().tickCountdown() > before)
            ticks.push_back(position + static_cast<int64_t>(before));
        ++position;
    }
    return ticks;
}

}  // namespace gorak::testing
