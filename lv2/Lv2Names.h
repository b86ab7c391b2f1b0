#pragma once
// What the LV2 bundle, its plug-in, its UI and the Turtle generator agree on: the URIs, the file
// names in the bundle and the port layout.

#include "plugin/Parameters.h"

#include <cstdint>

namespace gorak::lv2 {

#define GORAK_LV2_URI "urn:gorak:synth"

constexpr const char* kPluginUri = GORAK_LV2_URI;
constexpr const char* kUiUri = GORAK_LV2_URI "#ui";
/// Program p's preset is kPresetUriPrefix followed by p in two digits.
constexpr const char* kPresetUriPrefix = GORAK_LV2_URI "#program-";

// Properties of the plug-in's own messages and of its saved state.
constexpr const char* kProgramUri = GORAK_LV2_URI "#program";          // atom:Int, 0..63
constexpr const char* kProgramNameUri = GORAK_LV2_URI "#programName";  // atom:String
constexpr const char* kValuesUri = GORAK_LV2_URI "#values";            // atom:Vector of 62 atom:Float
/// The whole state (plugin/StateFormat.h): every program and the current one, as an atom:Chunk.
constexpr const char* kBankUri = GORAK_LV2_URI "#bank";
/// The plug-in's report to its UI: an object of this type with the first three properties.
constexpr const char* kProgramStateUri = GORAK_LV2_URI "#ProgramState";

constexpr const char* kBinaryFile = "Gorak-dsp.so";
constexpr const char* kUiBinaryFile = "Gorak-ui.so";

/// Ports: the 62 parameters first, each at its parameter index, then the rest.
enum PortIndex : uint32_t {
    kEventsInPort = kNumParameters,  // atom:Sequence: MIDI, time:Position, patch:Set and patch:Get
    kLeftOutPort,
    kRightOutPort,
    kLeftMeterPort,   // output control, 0..1
    kRightMeterPort,  // output control, 0..1
    kNotifyPort,      // atom:Sequence to the UI: ProgramState objects
    kPortCount,
};

}  // namespace gorak::lv2
