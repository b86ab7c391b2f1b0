/*
 * Maps a parameter index to its name through a fixed table, answering with an empty text, never
 * null, for unnamed and out-of-range indices alike.
 */
#include "plugin/Parameters.h"

namespace gorak {

namespace {

// The position is the parameter index, so the empty entries at 27, 51, 55 and 59 must stay:
// removing one would shift the names after it.
constexpr const char* kParameterNames[kNumParameters] = {
    "OSC1", "OSC2", "OSC3", "OSC4",
    // Section 12.
    "OCT1", "TUNE1", "WAVE1", "PWM1", "OCT2", "TUNE2", "WAVE2", "PWM2",
    "CUTOFF12", "RESONANCE12", "ENVMOD12", "DECAY12", "ACCENT12", "DRIVE12", "VOLUME12", "PAN12",
    "PWM1_MODE", "PWM2_MODE", "FLT12_TYPE", "CUTOFF12_VEL", "ACCENT12_VEL", "DRIVE12_VEL",
    "PAN12_MODE", "",
    // Section 34.
    "OCT3", "TUNE3", "WAVE3", "PWM3", "OCT4", "TUNE4", "WAVE4", "PWM4",
    "CUTOFF34", "RESONANCE34", "ENVMOD34", "DECAY34", "ACCENT34", "DRIVE34", "VOLUME34", "PAN34",
    "PWM3_MODE", "PWM4_MODE", "FLT34_TYPE", "CUTOFF34_VEL", "ACCENT34_VEL", "DRIVE34_VEL",
    "PAN34_MODE", "",
    // Effects, glide and main volume.
    "FX1_LEV", "FX1_TIME", "FX1_FBCK", "",
    "FX2_LEV", "FX2_SIZE", "FX2_DAMP", "",
    "PORT_SPD", "MAIN_VOL",
};

}  // namespace

const char* parameterName(int32_t index)
{
    return isParameterIndex(index) ? kParameterNames[index] : "";
}

}  // namespace gorak
