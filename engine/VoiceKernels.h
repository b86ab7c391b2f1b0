#pragma once
// The vector kernels of the voice sections' audio-rate passes (see SectionRenderer.cpp). Each
// computes, lane by lane, exactly the operations of the per-sample loop in the same order, so
// each lane's result is the scalar result bit for bit; the lanes are samples that do not depend
// on one another. Counts are multiples of kVoiceKernelStep: the caller pads its arrays.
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

/// out[j] = (blend(first[j]) + blend(second[j])) * 0.5: the oscillator's two half-step values
/// for each sample, from the phases after each half-step.
using OscillatorKernel = void (*)(const OscillatorShapeSettings& settings, const float* first,
                                  const float* second, float* out, int32_t count);

/// signal[j] = clamp(signal[j] + drive x sine(pi x signal[j]), -limit, limit), for a drive above
/// 0 that holds still over the run.
using DriveKernel = void (*)(float* signal, int32_t count, float drive, float limit);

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
