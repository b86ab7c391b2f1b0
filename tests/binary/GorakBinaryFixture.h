#pragma once
// The built Gorak binary loaded through its exported entry, with instances switched on the way a
// host switches them on, and a block loop that follows a host's block plan: each MIDI event goes
// to the plug-in with the block that holds its frame, at its offset in that block.

#include "tools/host/HostCallback.h"
#include "tools/host/PluginLibrary.h"
#include "vst/VstAbi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gorak::host {

/// One MIDI message at an absolute frame of the rendered stream.
struct TimedMidi {
    int64_t frame;
    uint8_t status;
    uint8_t data1;
    uint8_t data2 = 0;
};

/// count blocks of frames each; a count of 0 repeats to the end of the render.
struct BlockRun {
    int64_t count;
    int32_t frames;
};
using BlockPlan = std::vector<BlockRun>;

struct StereoRender {
    std::vector<float> left;
    std::vector<float> right;

    /// The first frame where either channel is not 0, or -1 for silence throughout.
    int64_t firstSound() const;
    /// The largest magnitude of any sample; infinity when a sample is not finite.
    float largestMagnitude() const;
    bool operator==(const StereoRender&) const = default;
};

class GorakBinaryTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// A new plug-in object: effOpen, the sample rate, the block size and effMainsChanged(1).
    /// It is closed by TearDown.
    vst::AEffect* switchOn(float sampleRate, int32_t blockSize = 4096);

    /// Renders frames with processReplacing in blocks of the plan, starting at frame 0 of the
    /// plug-in's stream. beforeBlock, when given, runs before each block's events are sent.
    StereoRender render(vst::AEffect* effect, int64_t frames, const BlockPlan& plan,
                        const std::vector<TimedMidi>& events = {},
                        const std::function<void(int64_t blockStart)>& beforeBlock = {});

    PluginLibrary library;
    HostContext host;
    vst::VstTimeInfo time{};
    std::vector<vst::AEffect*> effects;
    std::string error;
};

}  // namespace gorak::host
