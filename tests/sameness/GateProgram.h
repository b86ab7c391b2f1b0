#pragma once
// The command line shared by the gate's two programs:
//
//   PROGRAM [PLUGIN] [--only NAME,NAME...] [--in-range] [--reverse] [--dirt N]
//           [--dump DIRECTORY] [--list]
//
// --only and --in-range (the cases whose parameter values all lie in 0..1) select cases; --list
// prints the names of those selected instead of rendering them.
// Each case rendered prints one line, "NAME FRAMES AUDIO-SHA256", followed on the meter
// program's lines by "METER-CALLS METERS-SHA256". --reverse plays the cases in the opposite
// order and --dirt changes what the stack holds before each audio call: neither may change a
// line. --dump writes each render's interleaved float32 frames to DIRECTORY/NAME.audio (and the
// meter calls, 12 bytes each, to NAME.meters) for a comparison frame by frame.

#include "GateCase.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace gorak::sameness {

struct GateOptions {
    std::string plugin;
    std::vector<std::string> only;
    bool inRangeOnly = false;
    bool reverse = false;
    uint32_t dirt = 0;
    std::string dumpDirectory;
    bool list = false;
};

/// False with the reason in error. The plug-in path is required when wantsPlugin is set.
bool parseGateOptions(int argc, char** argv, bool wantsPlugin, GateOptions& options, std::string& error);

/// The cases to play, in order; false when --only names a case that does not exist.
bool selectCases(const GateOptions& options, std::vector<const GateCase*>& cases, std::string& error);

/// DIRECTORY/NAME.suffix opened for writing, or null when no dump was asked for.
std::FILE* openDump(const GateOptions& options, const GateCase& gateCase, const char* suffix, std::string& error);

}  // namespace gorak::sameness
