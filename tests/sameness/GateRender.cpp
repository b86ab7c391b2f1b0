/*
 * Plays one case through a target the way a host would, block by block, and feeds the resulting
 * audio to a fingerprint. A case is checked first, because the render loop relies on a block plan
 * at frame 0 and on sizes that move it forward. Each block then applies due requests, tempo and
 * plan, passes on the time and MIDI events, prefills the buffers and calls the plug-in. Samples
 * are serialised to fixed bytes before hashing, so the machine's byte order does not matter.
 */
#include "GateRender.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace gorak::sameness {

namespace {

/// What the host's buffers hold before an accumulating call: small exact values, different for
/// every frame and channel, which the plug-in must add its block to.
float accumulateBase(int64_t frame, int32_t channel)
{
    // The remainder runs from 0 to 18, so values stay within 9/32 of zero; frame 1 of channel 1
    // gives 10 - 9 = 1, hence 0.03125. Multiples of a power of two are exact in a float.
    return static_cast<float>(static_cast<int32_t>((frame * 7 + channel * 3) % 19) - 9) * 0.03125f;
}

/// What the host's buffers hold before a replacing call: the plug-in must overwrite all of it.
float replaceGarbage(int64_t frame, int32_t channel)
{
    return 1000.0f + static_cast<float>((frame + channel) % 5);
}

// Kept out of line so that the area lies in a frame of its own, which the next call's frame can
// then reuse. The pattern's four bytes are XORed into one fill byte: 0x01020304 gives 0x04.
[[gnu::noinline]] void dirtyStack(uint32_t pattern)
{
    unsigned char area[4096];
    std::memset(area, static_cast<int>((pattern ^ (pattern >> 8) ^ (pattern >> 16) ^ (pattern >> 24)) & 0xFF), sizeof area);
    // The stores must happen although nothing reads them.
    __asm__ volatile("" : : "r"(area) : "memory");
}

bool checkCase(const GateCase& gateCase, std::string& error)
{
    if (gateCase.blocks.empty() || gateCase.blocks.front().frame != 0) {
        error = "the case has no block plan from frame 0";
        return false;
    }
    for (const BlockPlan& plan : gateCase.blocks) {
        // A zero among positive sizes is allowed, as the next size still advances the render. A
        // plan of zeros alone would loop forever.
        if (std::none_of(plan.sizes.begin(), plan.sizes.end(), [](int32_t size) { return size > 0; })
            || std::any_of(plan.sizes.begin(), plan.sizes.end(), [](int32_t size) { return size < 0; })) {
            error = "a block plan needs a size above 0 and none below";
            return false;
        }
    }
    if (gateCase.tempo.empty() || gateCase.tempo.front().frame != 0) {
        error = "the case has no tempo from frame 0";
        return false;
    }
    return true;
}

}  // namespace

void storeLittleEndian(int32_t value, uint8_t* bytes)
{
    const auto word = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(word >> (8 * i));
}

void storeFloat(float value, uint8_t* bytes)
{
    // NaNs can differ in sign and payload, so all are stored as this one pattern. Other values
    // keep their exact bits, which keeps 0.0 and -0.0 distinct.
    constexpr int32_t kQuietNaN = 0x7FC00000;
    int32_t word = kQuietNaN;
    if (!std::isnan(value))
        std::memcpy(&word, &value, sizeof word);
    storeLittleEndian(word, bytes);
}

void AudioFingerprint::add(const float* left, const float* right, int32_t frames)
{
    constexpr int32_t kChunkFrames = 256;
    uint8_t chunk[kChunkFrames * 8];
    for (int32_t done = 0; done < frames;) {
        // 600 frames go out as 256, 256 and 88, with left before right in each frame.
        const int32_t count = std::min(frames - done, kChunkFrames);
        for (int32_t i = 0; i < count; ++i) {
            storeFloat(left[done + i], chunk + 8 * i);
            storeFloat(right[done + i], chunk + 8 * i + 4);
        }
        const size_t size = static_cast<size_t>(count) * 8;
        hash.add(chunk, size);
        if (dump != nullptr)
            std::fwrite(chunk, 1, size, dump);
        done += count;
    }
    frameCount += frames;
}

bool renderCase(const GateCase& gateCase, GateTarget& target, AudioFingerprint& fingerprint,
                const RenderOptions& options, std::string& error)
{
    if (!checkCase(gateCase, error) || !target.create(error))
        return false;

    int32_t largestBlock = 1;
    for (const BlockPlan& plan : gateCase.blocks)
        largestBlock = std::max(largestBlock, *std::max_element(plan.sizes.begin(), plan.sizes.end()));
    std::vector<float> left(static_cast<size_t>(largestBlock)), right(static_cast<size_t>(largestBlock));
    float* const channels[2] = {left.data(), right.data()};
    std::vector<BlockEvent> events;
    // With room for all the messages, the array never has to grow during the render.
    events.reserve(gateCase.midi.size());

    size_t nextStep = 0, nextMidi = 0, nextTempo = 0, nextPlan = 0, nextSize = 0;
    const BlockPlan* plan = nullptr;
    TempoChange tempo;
    double sampleRate = 44100.0;
    double quarterNotes = 0.0;
    uint32_t blockIndex = 0;
    for (int64_t position = 0;;) {
        // Requests wait for a block boundary: with blocks of 64, a step at frame 100 runs at
        // position 128. This comes before the end check so that steps due at the final position
        // still run.
        for (; nextStep < gateCase.steps.size() && gateCase.steps[nextStep].frame <= position; ++nextStep) {
            const HostStep& step = gateCase.steps[nextStep];
            if (step.request == HostRequest::SampleRate)
                sampleRate = step.value;
            target.request(step);
        }
        if (position >= gateCase.frames)
            break;
        for (; nextTempo < gateCase.tempo.size() && gateCase.tempo[nextTempo].frame <= position; ++nextTempo)
            tempo = gateCase.tempo[nextTempo];
        for (; nextPlan < gateCase.blocks.size() && gateCase.blocks[nextPlan].frame <= position; ++nextPlan) {
            plan = &gateCase.blocks[nextPlan];
            nextSize = 0;
        }
        // The last block is cut to fit, so 100 frames in blocks of 64 play as 64 and 36 and
        // position lands exactly on the end.
        const auto frames = static_cast<int32_t>(std::min<int64_t>(plan->sizes[nextSize], gateCase.frames - position));
        nextSize = (nextSize + 1) % plan->sizes.size();

        events.clear();
        for (; nextMidi < gateCase.midi.size() && gateCase.midi[nextMidi].frame < position + frames; ++nextMidi) {
            const MidiMessage& message = gateCase.midi[nextMidi];
            BlockEvent event;
            // Offsets count from the block's start: a message at frame 70 in the block from 64
            // gets 6.
            event.deltaFrames = static_cast<int32_t>(message.frame - position);
            std::memcpy(event.bytes, message.bytes, sizeof event.bytes);
            event.sysex = message.sysex;
            events.push_back(event);
        }

        HostTime time;
        time.given = tempo.given;
        time.tempo = tempo.bpm;
        time.samplePosition = static_cast<double>(position);
        time.sampleRate = sampleRate;
        time.quarterNotePosition = quarterNotes;
        target.setTime(time);
        target.processEvents(events.data(), static_cast<int32_t>(events.size()));

        for (int32_t i = 0; i < frames; ++i) {
            const int64_t frame = position + i;
            left[static_cast<size_t>(i)] = gateCase.accumulate ? accumulateBase(frame, 0) : replaceGarbage(frame, 0);
            right[static_cast<size_t>(i)] = gateCase.accumulate ? accumulateBase(frame, 1) : replaceGarbage(frame, 1);
        }
        // Must stay directly before process(), since another call in between could overwrite the
        // pattern. Mixing in the block index varies the fill from block to block.
        dirtyStack(options.stackDirt ^ blockIndex);
        target.process(channels, frames, gateCase.accumulate);
        fingerprint.add(left.data(), right.data(), frames);

        // Done after the block, so the time passed to the plug-in describes the block's first
        // frame. 480 frames at 48000 Hz and 120 bpm add 0.02 quarter notes; without a given tempo
        // the position stands still.
        if (tempo.given)
            quarterNotes += frames / sampleRate * tempo.bpm / 60.0;
        position += frames;
        ++blockIndex;
    }
    target.destroy();
    return true;
}

}  // namespace gorak::sameness
