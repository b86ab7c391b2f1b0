/*
 * Drives the built plug-in as a host would and collects what it renders. SetUp loads the library
 * and makes the host record active, switchOn creates instances that answer to that record, and
 * render feeds one of them events and blocks until the requested frames are filled. TearDown
 * undoes this in reverse, closing the instances before the library whose code they run.
 */
#include "tests/binary/GorakBinaryFixture.h"

#include "tools/host/EventSchedule.h"
#include "tools/host/VstEventList.h"
#include "tools/host/PluginInstance.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gorak::host {

int64_t StereoRender::firstSound() const
{
    // Both channels are indexed by the length of left, so they must be equally long, as render
    // makes them.
    for (size_t i = 0; i < left.size(); ++i) {
        if (left[i] != 0.0f || right[i] != 0.0f)
            return static_cast<int64_t>(i);
    }
    return -1;
}

float StereoRender::largestMagnitude() const
{
    float largest = 0.0f;
    for (const std::vector<float>* channel : {&left, &right}) {
        for (float sample : *channel) {
            // Tested explicitly because std::max(largest, NaN) returns largest, which would let a
            // NaN pass unnoticed.
            if (!std::isfinite(sample))
                return std::numeric_limits<float>::infinity();
            largest = std::max(largest, std::fabs(sample));
        }
    }
    return largest;
}

void GorakBinaryTest::SetUp()
{
    ASSERT_TRUE(openPluginLibrary(GORAK_PLUGIN_PATH, library, error)) << error;
    time.tempo = 120.0;
    time.sampleRate = 44100.0;
    time.flags = vst::kVstTempoValid | vst::kVstPpqPosValid;
    // The host keeps a pointer, so a test that changes time.tempo later changes the record the
    // host holds.
    host.timeInfo = &time;
    setActiveHost(&host);
}

void GorakBinaryTest::TearDown()
{
    for (vst::AEffect* effect : effects) {
        dispatch(effect, vst::effMainsChanged, 0, 0);
        dispatch(effect, vst::effClose);
    }
    setActiveHost(nullptr);
    closePluginLibrary(library);
}

vst::AEffect* GorakBinaryTest::switchOn(float sampleRate, int32_t blockSize)
{
    // A failure is recorded without ending the test, since the fatal gtest assertions cannot be
    // used in a function that returns a value; the caller then gets null.
    vst::AEffect* effect = instantiatePlugin(library, error);
    if (effect == nullptr) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    effects.push_back(effect);
    // Both records take the new rate before effOpen, so they already agree with the rate
    // dispatched below.
    host.sampleRate = sampleRate;
    time.sampleRate = sampleRate;
    dispatch(effect, vst::effOpen);
    dispatch(effect, vst::effSetSampleRate, 0, 0, nullptr, sampleRate);
    dispatch(effect, vst::effSetBlockSize, 0, blockSize);
    dispatch(effect, vst::effMainsChanged, 0, 1);
    return effect;
}

StereoRender GorakBinaryTest::render(vst::AEffect* effect, int64_t frames, const BlockPlan& plan,
                                     const std::vector<TimedMidi>& events,
                                     const std::function<void(int64_t blockStart)>& beforeBlock)
{
    std::vector<ScheduledEvent> scheduled;
    for (const TimedMidi& event : events)
        scheduled.push_back(ScheduledEvent{event.frame, {event.status, event.data1, event.data2}});
    // The sort must be stable: events on the same frame keep the order the test listed them in,
    // which decides whether a note on comes before its note off.
    std::stable_sort(scheduled.begin(), scheduled.end(),
                     [](const ScheduledEvent& a, const ScheduledEvent& b) { return a.frame < b.frame; });
    // Room for every event at once, so a single block can carry them all and none is held back to
    // a later one.
    BlockEventList list(std::max<size_t>(scheduled.size(), 1));
    size_t next = 0;

    StereoRender out;
    out.left.assign(static_cast<size_t>(frames), 0.0f);
    out.right.assign(static_cast<size_t>(frames), 0.0f);
    size_t run = 0;
    int64_t blocksInRun = 0;
    for (int64_t start = 0; start < frames;) {
        // The plan needs at least one run, and frames above 0 or the loop would not advance. With
        // {59, 512}, {0, 441} the switch comes at frame 59 * 512 = 30208. The last run goes on
        // even when its count is used up.
        if (plan[run].count != 0 && blocksInRun == plan[run].count && run + 1 < plan.size()) {
            ++run;
            blocksInRun = 0;
        }
        // The last block is cut to fit: 44100 frames under that plan leave 13892 after the switch,
        // which is 31 blocks of 441 and one of 221.
        const int32_t length = static_cast<int32_t>(std::min<int64_t>(plan[run].frames, frames - start));
        if (beforeBlock)
            beforeBlock(start);
        // Events go out before the block that holds them is processed, and next carries the
        // position in the sorted list from block to block.
        dispatch(effect, vst::effProcessEvents, 0, 0,
                 const_cast<vst::VstEvents*>(list.fill(scheduled, next, start, length)));
        float* outputs[2] = {out.left.data() + start, out.right.data() + start};
        effect->processReplacing(effect, nullptr, outputs, length);
        start += length;
        ++blocksInRun;
    }
    return out;
}

}  // namespace gorak::host
