#pragma once
// One case of the sameness gate: everything a host does to the plug-in for one reference render,
// request by request and block by block. The same case drives the plug-in binary through its
// exported entry and the linked plug-in object whose meter calls are recorded, so both must give
// the same audio.
//
// Positions are sample frames of the rendered output, counted from the first audio call. Host
// requests and tempo changes at frame f are made before the first block that starts at or after
// f; a MIDI message at frame f travels with the block that contains f, at offset f minus the
// block's start.
//
// The case table includes only the standard library: the gate builds unchanged against other
// revisions of the plug-in, whose own headers may differ.

#include <cstdint>
#include <string>
#include <vector>

namespace gorak::sameness {

enum class HostRequest {
    SampleRate,  // effSetSampleRate with value
    BlockSize,   // effSetBlockSize with index
    Program,     // effSetProgram with index
    Parameter,   // setParameter(index, value)
    Resume,      // effMainsChanged(1)
    Suspend,     // effMainsChanged(0)
};

struct HostStep {
    int64_t frame = 0;
    HostRequest request = HostRequest::Resume;
    int32_t index = 0;
    float value = 0.0f;
};

struct MidiMessage {
    int64_t frame = 0;
    uint8_t bytes[3] = {0, 0, 0};
    /// A system-exclusive event in the list in place of a MIDI event; the plug-in skips it.
    bool sysex = false;
};

struct TempoChange {
    int64_t frame = 0;
    double bpm = 120.0;
    /// False: the host answers the time request with no record at all.
    bool given = true;
};

/// From frame on, the audio calls take their frame counts from sizes in turn, over and over.
struct BlockPlan {
    int64_t frame = 0;
    std::vector<int32_t> sizes;
};

struct GateCase {
    std::string name;
    std::vector<HostStep> steps;      // in order; those at frame 0 set the plug-in up
    std::vector<MidiMessage> midi;    // in order of frames
    std::vector<TempoChange> tempo;   // in order of frames; the first at frame 0
    std::vector<BlockPlan> blocks;    // in order of frames; the first at frame 0
    bool accumulate = false;          // the accumulating process call instead of processReplacing
    int64_t frames = 0;               // length of the render
    /// False for cases that send parameter values outside 0..1. Those reach exp, sin and cos with
    /// huge arguments, where the platforms' C runtimes differ (under truncation glibc's exp
    /// overflows to the largest double, the Windows runtime's to infinity), so the Windows
    /// build is held to the other cases only.
    bool parametersInRange = true;
};

/// Every case of the gate, in a fixed order with unique names.
const std::vector<GateCase>& gateCases();

}  // namespace gorak::sameness
