#pragma once
// The plan of a render, made before any plug-in is loaded: what the command line asks for,
// checked; the input read and the part chosen; the length; the events on their frames; and
// what the render will leave out (program changes that --program overrides). Whatever cannot
// give the file that was asked for is refused here, with a message that says what to give.

#include "tools/host/EventSchedule.h"
#include "tools/host/PartSelection.h"
#include "tools/host/PluginSession.h"
#include "tools/host/TempoMap.h"
#include "tools/host/WavHeader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gorak::host {

/// A program change of the file that --program overrides.
struct DroppedProgramChange {
    double seconds = 0.0;
    int program = 0;
    int track = 0;
    int channel = 0;
};

struct RenderPlan {
    std::string pluginPath;
    std::string outPath;
    std::string midiPath;  // empty for a note string or no input
    bool listPrograms = false;  // --list-programs: no render
    bool quiet = false;
    bool verbose = false;
    SampleFormat format = SampleFormat::Float32;
    bool rf64 = false;  // the file is named .rf64
    SessionSettings settings;
    uint32_t sampleRate = 44100;
    TempoMap tempo{{}, 120.0};
    double seconds = 0.0;
    int64_t totalFrames = 0;
    std::vector<ScheduledEvent> events;
    int64_t notesSent = 0;  // note-ons among the events
    std::vector<int> filePrograms;  // the file's program changes that play, each program once
    std::vector<DroppedProgramChange> droppedPrograms;
    std::vector<std::string> warnings;  // about the input, for standard error before the render
};

struct PlanFailure {
    int status = 0;
    std::string message;
    bool showUsage = false;  // the shape of the command line: the usage line helps
};

/// The words after "render", into a plan made as RenderPlan{} makes it; false with the failure.
bool planRender(const std::vector<std::string>& words, RenderPlan& plan, PlanFailure& failure);

/// The note on standard error that says which of the file's program changes --program left out;
/// playing names the program that plays instead.
std::string droppedProgramsNote(const RenderPlan& plan, const std::string& playing);

}  // namespace gorak::host
