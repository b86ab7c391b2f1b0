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

/// Both oscillators' phases after each half-step of each sample.
struct OscillatorPhases {
    const float* firstA;
    const float* secondA;
    const float* firstB;
    const float* secondB;
};

/// mix[j] = stepA(j) + stepB(j), each oscillator's step the mean of its two half-step values:
/// (blend(first[j]) + blend(second[j])) * 0.5, as stepOscillator computes it.
using OscillatorKernel = void (*)(const OscillatorShapeSettings& a, const OscillatorShapeSettings& b,
                                  const OscillatorPhases& phases, float* mix, int32_t count);

/// signal[j] = clamp(signal[j] + drive x sine(pi x signal[j]), -limit, limit), for a drive above
/// 0 that holds still over the run; inversePi is runtimeInversePi() taken under the block's
/// rounding.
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
