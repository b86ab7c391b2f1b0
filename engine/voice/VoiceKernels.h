#pragma once
// The vector kernels of the voice sections' passes (see engine/SectionPasses.cpp): the steps that
// run in lanes, over arrays of a piece's samples. Each is written once over a lane type
// (VoiceKernelsInLanes.h); a kernel level's file instantiates them for its lane type, and every
// lane computes what the per-sample loop computes, bit for bit. Counts are multiples of
// kVoiceKernelStep: the caller pads its arrays.
//
// Two hidden dependencies of the results: the block's control word (truncation rounding,
// flush-to-zero and denormals-are-zero, set by TruncationRounding) is in force while they run,
// and the sine's 1 / pi is divided at run time under that rounding (see Sine.h).

#include "engine/KernelLevel.h"

#include <cstdint>

namespace gorak {

inline constexpr int32_t kVoiceKernelStep = 8;

/// What an oscillator's blend of two shapes reads during a slice.
struct OscillatorShapeSettings {
    int32_t shapeIndex;  // lower shape of the blend, 0 or 1
    float width;
    float lowWeight;
    float highWeight;
};

/// Both oscillators' phases after each half-step of each sample.
struct OscillatorPhases {
    const float* firstA;
    const float* secondA;
    const float* firstB;
    const float* secondB;
};

/// mix[j] = the oscillator pair's output for sample j: for each oscillator, the mean of its blend
/// at the phases after the two half-steps, and the two oscillators summed.
using OscillatorKernel = void (*)(const OscillatorShapeSettings& a, const OscillatorShapeSettings& b,
                                  const OscillatorPhases& phases, float* mix, int32_t count);

/// signal[j] = the drive stage's shaper and clipper on signal[j], for a drive above 0 that holds
/// still over the run; inversePi is runtimeInversePi() taken under the block's rounding.
using DriveKernel = void (*)(float* signal, int32_t count, float drive, float limit, double inversePi);

struct VoiceKernels {
    OscillatorKernel oscillator;
    DriveKernel drive;
};

/// The kernels of a vector level (kSse2 or kAvx2); null for kScalar or in a build without them.
const VoiceKernels* voiceKernels(KernelLevel level);

namespace detail {
extern const VoiceKernels kSse2VoiceKernels;
extern const VoiceKernels kAvx2VoiceKernels;
}  // namespace detail

}  // namespace gorak
