// The block renderer: one block of audio. The block is cut into slices by a control clock that
// ticks every 5 ms of samples and runs on across blocks, so tick positions do not depend on how
// the host cuts the audio. At each tick the due events are applied and controlUpdate runs; the
// samples up to the next tick are rendered by renderSections and renderEffects.

#include "engine/SoundEngine.h"
#include "engine/TruncationRounding.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gorak {

namespace {

/// A tempo that is not a positive number falls back to the default; others are held within
/// the tempo range.
float usableTempo(double hostTempo, double defaultTempo)
{
    if (!(hostTempo > 0.0) || !std::isfinite(hostTempo))
        hostTempo = defaultTempo;
    return std::clamp(static_cast<float>(hostTempo), kLowestTempoBpm, kHighestTempoBpm);
}

}  // namespace

void SoundEngine::process(float* const* outputs, int32_t sampleFrames, double hostTempo, BlockOutput output)
{
    // Taken before the rounding changes: the tempo is rounded to single precision to the nearest.
    tempo = usableTempo(hostTempo, kDefaultTempoBpm);

    const TruncationRounding truncation;
    const int32_t frames = std::max(sampleFrames, 0);
    const int32_t holdLength = frames + static_cast<int32_t>(sampleRate * kActivityHoldSeconds);

    const BlockTarget target{{outputs != nullptr ? outputs[0] : nullptr, outputs != nullptr ? outputs[1] : nullptr},
                             output};
    if (output == BlockOutput::kReplace) {
        for (float* channel : target.channels) {
            if (channel != nullptr)
                memset(channel, 0, sizeof(float) * static_cast<size_t>(frames));
        }
    }

    // An event whose offset lies at or beyond the end of its block counts as due at the block's
    // last sample, so it neither waits for a later block nor holds back the events behind it.
    const int32_t lastFrame = frames - 1;
    int32_t pos = 0;
    int32_t remaining = frames;
    while (remaining > 0) {
        const int32_t n = static_cast<int32_t>(tickCountdown);
        if (n > remaining) {
            tickCountdown = tickCountdown - static_cast<float>(remaining);
            renderSlice(target, pos, remaining);
            break;
        }
        remaining -= n;
        if (n > 0) {
            renderSlice(target, pos, n);
            pos += n;
            updateMeters(n);
        }

        // A block that ends exactly on a tick runs the tick here, at its end: the tick's limit
        // takes every event of the block, and the next block begins with a full slice.
        tickCountdown = (tickCountdown - static_cast<float>(n)) + sampleRate * kControlTickSeconds;
        const int32_t limit = pos + static_cast<int32_t>(sampleRate * kControlTickSeconds);
        while (const QueuedEvent* next = eventQueue.peek()) {
            if (std::min(next->sampleOffset, lastFrame) >= limit)
                break;
            const QueuedEvent* record = eventQueue.take();
            activityCountdown = holdLength;
            dispatch(*record);
            eventQueue.release();
        }
        controlUpdate();
        nextSliceLength = static_cast<int32_t>(tickCountdown);
    }

    if (activityCountdown != 0) {
        activityCountdown = std::max(activityCountdown - frames, 0);
        if (activityCountdown != activityReported) {
            listener.meterChanged(-1, activityCountdown != 0 ? 1.0f : 0.0f);
            activityReported = activityCountdown;
        }
    }
}

void SoundEngine::renderSlice(const BlockTarget& target, int32_t start, int32_t count)
{
    // Replacing into two host buffers: render in place.
    if (target.output == BlockOutput::kReplace && target.channels[0] != nullptr && target.channels[1] != nullptr) {
        renderSections(target.channels, start, count);
        renderEffects(target.channels, start, count);
        return;
    }

    // Otherwise render into the scratch (or, before the host has given a block size, into the
    // object's own small buffer), piece by piece, and add or copy each piece into the host's
    // buffers. Missing host buffers are skipped.
    float* pieceChannels[2] = {scratchChannels[0], scratchChannels[1]};
    int32_t pieceCapacity = scratchLength;
    if (scratch == nullptr) {
        pieceChannels[0] = fallbackScratch;
        pieceChannels[1] = fallbackScratch + kFallbackScratchFrames;
        pieceCapacity = kFallbackScratchFrames;
    }
    for (int32_t done = 0; done < count;) {
        const int32_t length = std::min(count - done, pieceCapacity);
        for (float* channel : pieceChannels)
            memset(channel, 0, sizeof(float) * static_cast<size_t>(length));
        renderSections(pieceChannels, 0, length);
        renderEffects(pieceChannels, 0, length);
        for (int32_t c = 0; c < 2; ++c) {
            float* destination = target.channels[c];
            if (destination == nullptr)
                continue;
            destination += start + done;
            if (target.output == BlockOutput::kReplace) {
                memcpy(destination, pieceChannels[c], sizeof(float) * static_cast<size_t>(length));
            } else {
                for (int32_t i = 0; i < length; ++i)
                    destination[i] = destination[i] + pieceChannels[c][i];
            }
        }
        done += length;
    }
}

// The effects chain on the slice, then the meter sums of the finished samples.
void SoundEngine::renderEffects(float* const outputs[2], int32_t start, int32_t count)
{
    float* const pair[2] = {outputs[0] + start, outputs[1] + start};
    effects.process(pair, count, meterSums);
}

void SoundEngine::updateMeters(int32_t sliceLength)
{
    for (int32_t c = 0; c < 2; ++c) {
        meterLevels[c] = meterSums[c] / static_cast<float>(sliceLength) * kMeterTake + meterLevels[c] * kMeterKeep;
        if (meterLevels[c] > kMeterCeiling)
            meterLevels[c] = kMeterCeiling;
    }
    const float left = meterLevels[0];
    const float right = meterLevels[1];
    listener.meterChanged(0, 2.0f * left / (left + 1.0f));
    listener.meterChanged(1, 2.0f * right / (right + 1.0f));
    meterSums[0] = meterSums[1] = 0.0f;
}

void SoundEngine::dispatch(const QueuedEvent& record)
{
    if (record.kind & kEventParameterChange) {
        listener.parameterChangeReceived(record.intValue, record.floatValue);
    } else if (record.kind & kEventProgramChange) {
        listener.programChangeReceived(record.intValue);
    } else if (record.kind & kEventNoteOn) {
        noteOn(record);
    } else if (record.kind & kEventNoteOff) {
        noteOff(record);
    } else if (record.controller == 7) {
        channelVolume = record.floatValue;
    } else if (record.controller == PITCH_BEND_CONTROLLER) {
        bendTarget = record.floatValue;
    }
}

}  // namespace gorak
