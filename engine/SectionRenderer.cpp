// renderSections: the audio-rate half of the voice. Per sample and sounding section: drive and
// gain smoothing, the two-pole filter on the envelope-weighted oscillator mix of the previous
// sample, the sine shaper and clipper, the pan gains, the glide advance, the oscillator pair
// step and the amplitude envelope, in that order. Section 12 renders the whole slice before
// section 34, and both advance the glide: section 34 walks it one slice further along.
//
// renderSection is that order sample by sample, the reference. renderSectionInPasses computes
// the same numbers with vector kernels, in passes over pieces of the slice: first what depends
// on the previous sample (glide, oscillator phases, envelope), then the shapes of every sample of
// the piece at once, then the filter, the drive and the output. Each value is computed by the
// same operations in the same order as in renderSection; only independent samples run side by
// side.

#include "engine/SoundEngine.h"

#include "engine/ChannelsApart.h"
#include "engine/EngineTuning.h"
#include "engine/RenderRates.h"
#include "engine/Sine.h"

#include <algorithm>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace gorak {

namespace {

/// Moves value toward target by at most step, not past it.
inline float approach(float value, float target, float step)
{
    if (value > target)
        return std::max(value - step, target);
    if (value < target)
        return std::min(value + step, target);
    return value;
}

/// The envelope after one sample: an attack approaches the accent's peak; a release decays and,
/// below the end-of-release level, leaves the section idle.
inline void advanceEnvelope(float& level, int32_t& state, float peak, const RenderRates& rates)
{
    if (state == kEnvelopeAttack) {
        level += (peak - level) * rates.attack;
    } else if (state == kEnvelopeRelease) {
        level = level * rates.release;
        if (level < kEndOfReleaseLevel) {
            level = 0.0f;
            state = kEnvelopeIdle;
        }
    }
}

/// Alternating pan: a falling gain drops at once when the voice is quiet, else by one step;
/// a rising gain climbs five steps per sample.
inline float approachAlternating(float gain, float target, float step, float envLevel)
{
    if (gain > target)
        return envLevel < kQuietLevel ? target : std::max(gain - step, target);
    if (gain < target)
        return std::min(gain + kAlternatingRiseSteps * step, target);
    return gain;
}

/// An idle section's drive and gains stand at their targets, so a new note starts there.
inline void snapToTargets(VoiceSection& section)
{
    section.drive = section.driveTarget;
    section.gainLeft = section.gainLeftTarget;
    section.gainRight = section.gainRightTarget;
}

/// frac(s) for a phase plus its increment: mostly in [0, 2), where the fraction is s or s - 1
/// (exact, as trunc(s) is 0 or 1); anything else takes frac itself. The ranges are told apart by
/// the bits: a float in [0, 1) has a pattern below that of 1, one in [1, 2) below that of 2
/// (negative numbers, -0 included, and NaN lie above both), so the usual case costs one
/// well-predicted comparison.
inline float wrapPhase(float s)
{
    constexpr uint32_t kOneBits = 0x3F800000u;
    constexpr uint32_t kTwoBits = 0x40000000u;
    const uint32_t bits = std::bit_cast<uint32_t>(s);
    if (bits < kOneBits)
        return s;
    if (bits < kTwoBits)
        return s - 1.0f;
    return frac(s);
}

/// wrapPhase for a sum that is +0 or more (a phase in [0, 1) plus an increment of +0 or more, or
/// +infinity or NaN): there the two comparisons of floats tell the same ranges apart as
/// wrapPhase's comparisons of bits, which also sort out negative sums and -0 (never met here).
inline float wrapForwardPhase(float s)
{
    if (s < 1.0f)
        return s;
    if (s < 2.0f)
        return s - 1.0f;
    return frac(s);
}

/// +0 or more: a phase or an increment for which wrapForwardPhase gives wrapPhase's numbers.
inline bool forward(float x)
{
    return x >= 0.0f && !std::signbit(x);
}

template <bool kForward>
inline float wrapStep(float s)
{
    return kForward ? wrapForwardPhase(s) : wrapPhase(s);
}

inline float clipLimit(float drive, float accent)
{
    const float limit = (kClipDriveScale / (drive + kClipDriveOffset) + kClipFloor) * (accent + 1.0f);
    return std::min(limit, kClipCeiling);
}

}  // namespace

void SoundEngine::renderSections(float* const outputs[2], int32_t start, int32_t count)
{
    if (count <= 0) {
        for (VoiceSection& section : sections) {
            if (section.envState == kEnvelopeIdle)
                snapToTargets(section);
        }
        return;
    }
    if (slice.rendered == 0)
        beginSlice(count);
    // Side by side piece by piece only when the channels lie apart: with overlapping channels a
    // sample can take its two sections' additions through both channels, in an order that
    // depends on how far each section has come.
    if (kernels != nullptr && slice.sounding[0] && slice.sounding[1]
        && channelsApart(outputs[0] + start, outputs[1] + start, count)) {
        renderBothSectionsInPasses(outputs, start, count);
    } else {
        for (int32_t s = 0; s < 2; ++s) {
            VoiceSection& section = sections[s];
            if (!slice.sounding[s])
                snapToTargets(section);
            else if (kernels != nullptr)
                renderSectionInPasses(section, slice.glide[s], outputs, start, count);
            else
                renderSection(section, slice.glide[s], outputs, start, count);
        }
    }
    slice.rendered += count;
    if (slice.rendered >= slice.length)
        finishSlice();
}

void SoundEngine::beginSlice(int32_t count)
{
    slice.length = nextSliceLength > count ? nextSliceLength : count;
    nextSliceLength = 0;
    slice.rendered = 0;
    for (int32_t s = 0; s < 2; ++s)
        slice.sounding[s] = sections[s].envState != kEnvelopeIdle;
    // Section 34 takes up the glide where section 12 leaves it at the end of the slice.
    slice.glide[0] = GlideCursor{glideFreq, glideStep};
    slice.glide[1] = slice.glide[0];
    if (slice.sounding[0]) {
        for (int32_t i = 0; i < slice.length && slice.glide[1].step != 0.0f; ++i)
            slice.glide[1].advance(glideTarget);
    }
}

void SoundEngine::finishSlice()
{
    if (slice.sounding[1] || slice.sounding[0]) {
        const GlideCursor& last = slice.glide[slice.sounding[1] ? 1 : 0];
        glideFreq = last.freq;
        glideStep = last.step;
    }
    slice.rendered = 0;
}

void SoundEngine::renderSection(VoiceSection& section, GlideCursor& glide, float* const outputs[2], int32_t start,
                              int32_t count)
{
    const RenderRates rates(sampleRate);
    float* const left = outputs[0];
    float* const right = outputs[1];

    OscillatorState& oscillatorA = section.oscillators[0];
    OscillatorState& oscillatorB = section.oscillators[1];
    const float incrementA = oscillatorIncrement(oscillatorA, bendFactor);
    const float incrementB = oscillatorIncrement(oscillatorB, bendFactor);

    // Hot state in locals: the output buffers are floats too and could otherwise alias it.
    float drive = section.drive;
    float gainLeft = section.gainLeft;
    float gainRight = section.gainRight;
    float envLevel = section.envLevel;
    int32_t envState = section.envState;
    float oscMix = section.oscMix;
    float y1 = section.y1;
    float y2 = section.y2;
    GlideCursor cursor = glide;
    const float target = glideTarget;
    const float driveTarget = section.driveTarget;
    const float gainLeftTarget = section.gainLeftTarget;
    const float gainRightTarget = section.gainRightTarget;
    const float a0 = section.a0;
    const float b1 = section.b1;
    const float b2 = section.b2;
    const bool highPass = section.filterType == 1;
    const bool alternatingPan = section.panMode == 1;
    const float accent = section.accent;
    const float accentPeak = section.accentPeak;

    float limit = clipLimit(drive, accent);
    for (int32_t i = start; i < start + count; ++i) {
        if (drive != driveTarget) {
            drive = approach(drive, driveTarget, rates.driveStep);
            limit = clipLimit(drive, accent);
        }
        if (alternatingPan) {
            gainLeft = approachAlternating(gainLeft, gainLeftTarget, rates.gainStep, envLevel);
            gainRight = approachAlternating(gainRight, gainRightTarget, rates.gainStep, envLevel);
        } else {
            gainLeft = approach(gainLeft, gainLeftTarget, rates.gainStep);
            gainRight = approach(gainRight, gainRightTarget, rates.gainStep);
        }

        const float x = envLevel * oscMix;
        const float y = a0 * x + b2 * y2 + b1 * y1;
        y2 = y1;
        y1 = y;
        float signal = highPass ? x - y : y;

        if (drive > 0.0f) {
            signal = signal + drive * sine(kPi * signal);
            signal = std::clamp(signal, -limit, limit);
        }

        left[i] += signal * gainLeft;
        right[i] += signal * gainRight;

        cursor.advance(target);
        oscMix = stepOscillator(oscillatorA, incrementA, cursor.freq) + stepOscillator(oscillatorB, incrementB, cursor.freq);

        // A release that ends inside the slice leaves the section rendering, with a zero
        // envelope, to the end of the slice; it is idle from the next slice on.
        advanceEnvelope(envLevel, envState, accentPeak, rates);
    }

    section.drive = drive;
    section.gainLeft = gainLeft;
    section.gainRight = gainRight;
    section.envLevel = envLevel;
    section.envState = envState;
    section.oscMix = oscMix;
    section.y1 = y1;
    section.y2 = y2;
    glide = cursor;
}

namespace {

// Samples per pass: the pieces' arrays stay in the first-level cache, and the per-piece set-up
// is spread over enough samples.
constexpr int32_t kPieceLength = 128;
static_assert(kPieceLength % kVoiceKernelStep == 0);

/// Count rounded up to whole kernel steps, the padding zeroed so that the kernels read numbers.
inline int32_t padForKernels(float* const* arrays, int32_t arrayCount, int32_t count)
{
    const int32_t padded = (count + kVoiceKernelStep - 1) / kVoiceKernelStep * kVoiceKernelStep;
    if (padded == count)
        return count;
    for (int32_t a = 0; a < arrayCount; ++a) {
        for (int32_t j = count; j < padded; ++j)
            arrays[a][j] = 0.0f;
    }
    return padded;
}

inline OscillatorShapeSettings shapeSettings(const OscillatorState& oscillator)
{
    return {oscillator.shapeIndex, oscillator.width, oscillator.lowWeight, oscillator.highWeight};
}

/// Per sample j of a piece: the envelope level the sample reads, the phases after each
/// half-step, the oscillator mix, the filtered signal.
struct PieceArrays {
    alignas(32) float env[kPieceLength];
    alignas(32) float firstA[kPieceLength];
    alignas(32) float secondA[kPieceLength];
    alignas(32) float firstB[kPieceLength];
    alignas(32) float secondB[kPieceLength];
    alignas(32) float mix[kPieceLength];
    alignas(32) float signal[kPieceLength];
};

/// What the serial pass carries from sample to sample: glide, phases, envelope. The loops copy
/// it into a local, so that it stays in registers while the arrays are written.
struct SerialState {
    /// Sample j: the level it reads, the glide, both phases' two half-steps, the envelope.
    void step(int32_t j, PieceArrays& arrays, const RenderRates& rates)
    {
        arrays.env[j] = envLevel;
        cursor.advance(glideTarget);
        const float stepOfA = incrementA * cursor.freq;
        phaseA = wrapPhase(phaseA + stepOfA);
        arrays.firstA[j] = phaseA;
        phaseA = wrapPhase(phaseA + stepOfA);
        arrays.secondA[j] = phaseA;
        const float stepOfB = incrementB * cursor.freq;
        phaseB = wrapPhase(phaseB + stepOfB);
        arrays.firstB[j] = phaseB;
        phaseB = wrapPhase(phaseB + stepOfB);
        arrays.secondB[j] = phaseB;
        advanceEnvelope(envLevel, envState, accentPeak, rates);
    }

    /// Without a glide the frequency, and so the phase increments, stay as they are for the
    /// piece; where they and the phases are +0 or more, every sum the wraps see is too.
    bool phasesMoveForward() const
    {
        return forward(incrementA * cursor.freq) && forward(incrementB * cursor.freq) && forward(phaseA)
               && forward(phaseB);
    }

    /// n samples without a glide: step's operations with the increments taken once. In attack (the
    /// common case, which lasts the piece) the envelope needs no test of its state.
    template <bool kForward, bool kAttack>
    void stepsWithoutGlide(int32_t n, PieceArrays& arrays, const RenderRates& rates)
    {
        const float stepOfA = incrementA * cursor.freq;
        const float stepOfB = incrementB * cursor.freq;
        float a = phaseA;
        float b = phaseB;
        float level = envLevel;
        int32_t state = envState;
        const float peak = accentPeak;
        for (int32_t j = 0; j < n; ++j) {
            arrays.env[j] = level;
            a = wrapStep<kForward>(a + stepOfA);
            arrays.firstA[j] = a;
            a = wrapStep<kForward>(a + stepOfA);
            arrays.secondA[j] = a;
            b = wrapStep<kForward>(b + stepOfB);
            arrays.firstB[j] = b;
            b = wrapStep<kForward>(b + stepOfB);
            arrays.secondB[j] = b;
            if (kAttack)
                level += (peak - level) * rates.attack;
            else
                advanceEnvelope(level, state, peak, rates);
        }
        phaseA = a;
        phaseB = b;
        envLevel = level;
        envState = state;
    }

    GlideCursor cursor;
    float glideTarget;
    float incrementA;
    float incrementB;
    float phaseA;
    float phaseB;
    float envLevel;
    int32_t envState;
    float accentPeak;
};

/// What the filter pass carries: the oscillator mix of the previous sample and the two-pole
/// filter.
struct FilterState {
    /// The filter of sample j, then the oscillator mix of the next.
    void step(int32_t j, PieceArrays& arrays)
    {
        const float x = arrays.env[j] * oscMix;
        const float y = a0 * x + b2 * y2 + b1 * y1;
        y2 = y1;
        y1 = y;
        arrays.signal[j] = highPass ? x - y : y;
        oscMix = arrays.mix[j];
    }

    float oscMix;
    float y1;
    float y2;
    float a0;
    float b1;
    float b2;
    bool highPass;
};

/// left[j] += signal[j] x gainLeft, right[j] += signal[j] x gainRight. The host's two buffers and
/// the piece's array are distinct, which the restrict qualifiers tell the compiler: it
/// vectorises the loop without checking for overlaps, a cost small pieces would feel.
inline void addToOutputs(const float* __restrict signal, float gainLeft, float gainRight, float* __restrict left,
                         float* __restrict right, int32_t n)
{
    for (int32_t j = 0; j < n; ++j) {
        left[j] += signal[j] * gainLeft;
        right[j] += signal[j] * gainRight;
    }
}

/// The floating-point control word (rounding mode, flush-to-zero, denormals-are-zero) in force.
inline uint32_t currentControlWord()
{
#if defined(__SSE2__)
    return _mm_getcsr();
#else
    return static_cast<uint32_t>(std::fegetround());
#endif
}

/// One sounding section while the passes run. Each step is the corresponding part of
/// renderSection's sample, with the same operations in the same order.
struct SectionPasses {
    SectionPasses(const VoiceSection& section, const GlideCursor& glide, float bendFactor, float target)
        : serial{glide,
                 target,
                 oscillatorIncrement(section.oscillators[0], bendFactor),
                 oscillatorIncrement(section.oscillators[1], bendFactor),
                 section.oscillators[0].phase,
                 section.oscillators[1].phase,
                 section.envLevel,
                 section.envState,
                 section.accentPeak},
          filter{section.oscMix, section.y1, section.y2, section.a0, section.b1, section.b2, section.filterType == 1},
          shapesA(shapeSettings(section.oscillators[0])), shapesB(shapeSettings(section.oscillators[1])),
          drive(section.drive), gainLeft(section.gainLeft), gainRight(section.gainRight),
          driveTarget(section.driveTarget), gainLeftTarget(section.gainLeftTarget),
          gainRightTarget(section.gainRightTarget), alternatingPan(section.panMode == 1), accent(section.accent),
          limit(clipLimit(drive, accent))
    {
    }

    void store(VoiceSection& section, GlideCursor& glide) const
    {
        section.oscillators[0].phase = serial.phaseA;
        section.oscillators[1].phase = serial.phaseB;
        section.envLevel = serial.envLevel;
        section.envState = serial.envState;
        glide = serial.cursor;
        section.oscMix = filter.oscMix;
        section.y1 = filter.y1;
        section.y2 = filter.y2;
        section.drive = drive;
        section.gainLeft = gainLeft;
        section.gainRight = gainRight;
    }

    /// Both oscillators' shapes for the piece's samples.
    void runShapes(const VoiceKernels& kernels, int32_t n)
    {
        float* const phases[4] = {arrays.firstA, arrays.secondA, arrays.firstB, arrays.secondB};
        const int32_t padded = padForKernels(phases, 4, n);
        const OscillatorPhases stepped{arrays.firstA, arrays.secondA, arrays.firstB, arrays.secondB};
        kernels.oscillator(shapesA, shapesB, stepped, arrays.mix, padded);
    }

    /// Drive and gains at their targets: the smoothing would give the same numbers on every
    /// sample of the piece.
    bool steady() const
    {
        return drive == driveTarget && gainLeft == gainLeftTarget && gainRight == gainRightTarget;
    }

    /// After the filter pass over the piece, at steady drive and gains: the drive stage, then
    /// the piece into the outputs.
    void finishSteady(const VoiceKernels& kernels, double inversePi, float* left, float* right, int32_t n)
    {
        if (drive > 0.0f) {
            float* const signals[1] = {arrays.signal};
            kernels.drive(arrays.signal, padForKernels(signals, 1, n), drive, limit, inversePi);
        }
        if (channelsApart(left, right, n)) {
            addToOutputs(arrays.signal, gainLeft, gainRight, left, right, n);
            return;
        }
        for (int32_t j = 0; j < n; ++j) {
            left[j] += arrays.signal[j] * gainLeft;
            right[j] += arrays.signal[j] * gainRight;
        }
    }

    /// Drive or gains moving: the rest of renderSection's sample, one sample at a time.
    void renderMoving(const RenderRates& rates, float* left, float* right, int32_t n)
    {
        FilterState state = filter;
        for (int32_t j = 0; j < n; ++j) {
            if (drive != driveTarget) {
                drive = approach(drive, driveTarget, rates.driveStep);
                limit = clipLimit(drive, accent);
            }
            const float envLevel = arrays.env[j];
            if (alternatingPan) {
                gainLeft = approachAlternating(gainLeft, gainLeftTarget, rates.gainStep, envLevel);
                gainRight = approachAlternating(gainRight, gainRightTarget, rates.gainStep, envLevel);
            } else {
                gainLeft = approach(gainLeft, gainLeftTarget, rates.gainStep);
                gainRight = approach(gainRight, gainRightTarget, rates.gainStep);
            }
            state.step(j, arrays);
            float shaped = arrays.signal[j];
            if (drive > 0.0f) {
                shaped = shaped + drive * sine(kPi * shaped);
                shaped = std::clamp(shaped, -limit, limit);
            }
            left[j] += shaped * gainLeft;
            right[j] += shaped * gainRight;
        }
        filter = state;
    }

    SerialState serial;
    FilterState filter;
    const OscillatorShapeSettings shapesA;
    const OscillatorShapeSettings shapesB;
    float drive;
    float gainLeft;
    float gainRight;
    const float driveTarget;
    const float gainLeftTarget;
    const float gainRightTarget;
    const bool alternatingPan;
    const float accent;
    float limit;
    PieceArrays arrays;
};

/// The serial pass over n samples, or the filter pass, the carried state in locals.
inline void serialPass(SectionPasses& a, int32_t n, const RenderRates& rates)
{
    SerialState state = a.serial;
    // No glide: a step of 0 leaves the frequency alone.
    if (state.cursor.step == 0.0f) {
        const bool attack = state.envState == kEnvelopeAttack;
        if (state.phasesMoveForward()) {
            if (attack)
                state.stepsWithoutGlide<true, true>(n, a.arrays, rates);
            else
                state.stepsWithoutGlide<true, false>(n, a.arrays, rates);
        } else {
            if (attack)
                state.stepsWithoutGlide<false, true>(n, a.arrays, rates);
            else
                state.stepsWithoutGlide<false, false>(n, a.arrays, rates);
        }
    } else {
        for (int32_t j = 0; j < n; ++j)
            state.step(j, a.arrays, rates);
    }
    a.serial = state;
}

inline void filterPass(SectionPasses& a, int32_t n)
{
    FilterState state = a.filter;
    for (int32_t j = 0; j < n; ++j)
        state.step(j, a.arrays);
    a.filter = state;
}

/// Both sections' filter passes in one loop. The two sections share no state within a slice, so
/// each section's steps are the same operations in the same order as in its own pass; side by
/// side, the processor overlaps the two filters' chains of dependent operations (each sample's
/// output waits on the previous one's). The serial passes stay apart: they gain nothing side by
/// side, and together in one loop they slow small blocks.
inline void filterPasses(SectionPasses& a, SectionPasses& b, int32_t n)
{
    FilterState first = a.filter;
    FilterState second = b.filter;
    for (int32_t j = 0; j < n; ++j) {
        first.step(j, a.arrays);
        second.step(j, b.arrays);
    }
    a.filter = first;
    b.filter = second;
}

/// One piece of a section's slice after its serial pass and its shapes: the filter pass, the
/// drive and the outputs.
inline void finishPiece(SectionPasses& section, const VoiceKernels& kernels, const PassRates& rates, float* left,
                        float* right, int32_t n)
{
    if (section.steady()) {
        filterPass(section, n);
        section.finishSteady(kernels, rates.inversePi, left, right, n);
    } else {
        section.renderMoving(rates.steps, left, right, n);
    }
}

/// The pieces of one section's slice.
void renderPieces(SectionPasses& section, const VoiceKernels& kernels, const PassRates& rates,
                  float* const outputs[2], int32_t start, int32_t count)
{
    for (int32_t pieceStart = start; pieceStart < start + count; pieceStart += kPieceLength) {
        const int32_t n = std::min(kPieceLength, start + count - pieceStart);
        serialPass(section, n, rates.steps);
        section.runShapes(kernels, n);
        finishPiece(section, kernels, rates, outputs[0] + pieceStart, outputs[1] + pieceStart, n);
    }
}

/// Both sections' slice, piece by piece: section 12's piece reaches the outputs before section
/// 34's, so every output sample adds the two sections in the order of renderSections' loop.
void renderPiecePairs(SectionPasses& first, SectionPasses& second, const VoiceKernels& kernels,
                      const PassRates& rates, float* const outputs[2], int32_t start, int32_t count)
{
    for (int32_t pieceStart = start; pieceStart < start + count; pieceStart += kPieceLength) {
        const int32_t n = std::min(kPieceLength, start + count - pieceStart);
        float* const left = outputs[0] + pieceStart;
        float* const right = outputs[1] + pieceStart;
        serialPass(first, n, rates.steps);
        serialPass(second, n, rates.steps);
        first.runShapes(kernels, n);
        second.runShapes(kernels, n);
        if (first.steady() && second.steady()) {
            filterPasses(first, second, n);
            first.finishSteady(kernels, rates.inversePi, left, right, n);
            second.finishSteady(kernels, rates.inversePi, left, right, n);
        } else {
            finishPiece(first, kernels, rates, left, right, n);
            finishPiece(second, kernels, rates, left, right, n);
        }
    }
}

}  // namespace

const PassRates& SoundEngine::currentPassRates()
{
    // The steps and 1 / pi are taken once per rate and rounding mode, rather than on every call:
    // the same numbers, without their divisions in the fixed cost of a small block.
    const uint32_t controlWord = currentControlWord();
    if (passRates.sampleRate != sampleRate || passRates.controlWord != controlWord)
        passRates = PassRates{RenderRates(sampleRate), runtimeInversePi(), sampleRate, controlWord};
    return passRates;
}

void SoundEngine::renderSectionInPasses(VoiceSection& section, GlideCursor& glide, float* const outputs[2],
                                        int32_t start, int32_t count)
{
    const PassRates& rates = currentPassRates();
    SectionPasses passes(section, glide, bendFactor, glideTarget);
    renderPieces(passes, *kernels, rates, outputs, start, count);
    passes.store(section, glide);
}

void SoundEngine::renderBothSectionsInPasses(float* const outputs[2], int32_t start, int32_t count)
{
    const PassRates& rates = currentPassRates();
    SectionPasses first(sections[0], slice.glide[0], bendFactor, glideTarget);
    SectionPasses second(sections[1], slice.glide[1], bendFactor, glideTarget);
    renderPiecePairs(first, second, *kernels, rates, outputs, start, count);
    first.store(sections[0], slice.glide[0]);
    second.store(sections[1], slice.glide[1]);
}

}  // namespace gorak
