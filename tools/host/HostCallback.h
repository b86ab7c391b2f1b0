#pragma once
// The host side of the VST 2 callback: what gorak-host answers when a plug-in asks, and the
// record of every call the plug-in made. The callback carries no host pointer (the plug-in calls
// it from main before any effect record exists), so one host context is active per process.

#include "vst/VstAbi.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gorak::host {

struct HostCall {
    std::string phase;  // what the host was doing: "load", "open", "queries", "render", ...
    int32_t opcode = 0;
    int32_t index = 0;
    intptr_t value = 0;
    float opt = 0.0f;
};

struct HostContext {
    float sampleRate = 44100.0f;
    int32_t blockSize = 512;
    /// Served for audioMasterGetTime; null answers "no time information".
    vst::VstTimeInfo* timeInfo = nullptr;
    /// 1 user-interface thread, 2 real-time audio thread (audioMasterGetCurrentProcessLevel).
    int32_t processLevel = 1;

    std::string phase = "load";
    /// Calls in order. The list never grows beyond its reserved room, so recording costs no
    /// allocation while audio is rendered; calls past it are only counted.
    std::vector<HostCall> calls;
    int64_t uncountedCalls = 0;
    std::vector<int64_t> callsPerOpcode = std::vector<int64_t>(64, 0);

    explicit HostContext(size_t recordedCallCapacity = 4096) { calls.reserve(recordedCallCapacity); }
};

/// Makes context the one the callback answers from and records into (null: none).
void setActiveHost(HostContext* context);

/// The callback handed to the plug-in's entry.
intptr_t VST_CALLBACK hostCallback(vst::AEffect* effect, int32_t opcode, int32_t index,
                                   intptr_t value, void* ptr, float opt);

/// gorak-host's VST version answer to audioMasterVersion.
constexpr intptr_t kHostVstVersion = 2400;

}  // namespace gorak::host
