/*
 * Drives a linked-in synth core through the GateTarget operations and fingerprints the meter calls
 * it makes. Tempo and events are handed over before process, which renders and then closes the
 * block in the fingerprint. Requests, events and audio calls use the core unchecked, so create
 * must have succeeded first.
 */
#include "CoreTarget.h"

#include <cstring>
#include <new>

namespace gorak::sameness {

void MeterFingerprint::record(int32_t index, float value)
{
    // Once 16384 calls are pending, further ones are only counted, and overflowed() stays true
    // from then on.
    if (pendingCount == pending.size()) {
        ++lostCalls;
        return;
    }
    pending[pendingCount++] = Call{index, value};
}

void MeterFingerprint::finishBlock()
{
    for (size_t i = 0; i < pendingCount; ++i) {
        uint8_t bytes[12];
        // Fixed offsets and byte order: block number at 0, index at 4, value at 8.
        storeLittleEndian(block, bytes);
        storeLittleEndian(pending[i].index, bytes + 4);
        storeFloat(pending[i].value, bytes + 8);
        hash.add(bytes, sizeof bytes);
        if (dump != nullptr)
            std::fwrite(bytes, 1, sizeof bytes, dump);
    }
    callCount += static_cast<int64_t>(pendingCount);
    pendingCount = 0;
    // Advances even when nothing was pending, so a silent audio call still shifts the numbers of
    // later records.
    ++block;
}

// Only a reference is kept: the fingerprint must outlive this target.
CoreTarget::CoreTarget(MeterFingerprint& meterCalls) : meters(meterCalls) {}

CoreTarget::~CoreTarget()
{
    destroy();
}

bool CoreTarget::create(std::string& error)
{
    // The fingerprint is not reset here, so its block numbers run on across cores.
    destroy();
    tempo = kDefaultTempoBpm;
    core.reset(new (std::nothrow) RecordingCore(meters));
    if (core == nullptr) {
        error = "out of memory";
        return false;
    }
    return true;
}

void CoreTarget::request(const HostStep& step)
{
    switch (step.request) {
    case HostRequest::SampleRate:
        core->setSampleRate(step.value);
        break;
    case HostRequest::BlockSize:
        core->setBlockSize(step.index);
        break;
    case HostRequest::Program:
        if (step.index >= 0 && step.index < kNumPrograms)
            core->setProgram(step.index);
        break;
    case HostRequest::Parameter:
        core->setParameter(step.index, step.value);
        break;
    case HostRequest::Resume:
        core->resume();
        break;
    case HostRequest::Suspend:
        core->suspend();
        break;
    }
}

void CoreTarget::setTime(const HostTime& time)
{
    // Without a given tempo the core gets nullopt, not the last known value, until the next
    // setTime.
    tempo = time.given ? std::optional<double>(time.tempo) : std::nullopt;
}

void CoreTarget::processEvents(const BlockEvent* events, int32_t count)
{
    midiEvents.clear();
    for (int32_t i = 0; i < count; ++i) {
        // Three events with one sysex among them reach the core as two.
        if (events[i].sysex)
            continue;
        MidiEvent event{};
        event.deltaFrames = events[i].deltaFrames;
        std::memcpy(event.data, events[i].bytes, sizeof event.data);
        midiEvents.push_back(event);
    }
    core->processEvents(midiEvents.data(), static_cast<int32_t>(midiEvents.size()));
}

void CoreTarget::process(float* const channels[2], int32_t frames, bool accumulate)
{
    float* outputs[2] = {channels[0], channels[1]};
    if (accumulate)
        core->process(outputs, frames, tempo);
    else
        core->processReplacing(outputs, frames, tempo);
    meters.finishBlock();
}

void CoreTarget::destroy()
{
    if (core == nullptr)
        return;
    core->suspend();
    core.reset();
}

}  // namespace gorak::sameness
