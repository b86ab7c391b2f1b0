// renderSections at a vector kernel level: the steps of renderSection's sample (see
// engine/voice/SectionSample.h) in passes over pieces of the slice, with the same numbers. First
// the source half's serial steps for every sample of the piece (glide, oscillator phases,
// envelope), then the shapes of all of them in lanes; then the output half: the filter serially,
// the drive stage in lanes and the gains into the outputs, or, while the drive or a gain moves,
// the output half sample by sample. Each value is computed by the same operations in the same
// order as in renderSection; only independent samples run side by side.

#include "engine/SoundEngine.h"

#include "engine/ChannelsApart.h"
#include "engine/voice/SectionSample.h"
#include "engine/voice/Sine.h"

#include <algorithm>
#include <cfenv>
#include <cstdint>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace gorak {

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

/// The source half's serial steps: glide, both oscillators' phases, envelope. A pass copies the
/// state into a local, so that it stays in registers while the arrays are written.
struct SerialPass {
    /// n samples. Without a glide (kGlide false) the frequency and so the phase steps stay as they
    /// are for the piece; kForward: the phases and steps are +0 or more; kAttack: the envelope is
    /// in attack, which lasts the piece (only note events end it).
    template <bool kGlide, bool kForward, bool kAttack>
    void run(int32_t n, PieceArrays& arrays, const RenderRates& rates)
    {
        GlideCursor glide = cursor;
        float a = phaseA;
        float b = phaseB;
        float level = envLevel;
        int32_t state = envState;
        const float peak = accentPeak;
        float stepOfA = incrementA * glide.freq;
        float stepOfB = incrementB * glide.freq;
        for (int32_t j = 0; j < n; ++j) {
            arrays.env[j] = level;
            if constexpr (kGlide) {
                glide.advance(glideTarget);
                stepOfA = incrementA * glide.freq;
                stepOfB = incrementB * glide.freq;
            }
            a = advancePhase<kForward>(a, stepOfA);
            arrays.firstA[j] = a;
            a = advancePhase<kForward>(a, stepOfA);
            arrays.secondA[j] = a;
            b = advancePhase<kForward>(b, stepOfB);
            arrays.firstB[j] = b;
            b = advancePhase<kForward>(b, stepOfB);
            arrays.secondB[j] = b;
            if constexpr (kAttack)
                level = attackStep(level, peak, rates.attack);
            else
                advanceEnvelope(level, state, peak, rates.attack, rates.release);
        }
        cursor = glide;
        phaseA = a;
        phaseB = b;
        envLevel = level;
        envState = state;
    }

    template <bool kGlide, bool kForward>
    void runInState(int32_t n, PieceArrays& arrays, const RenderRates& rates)
    {
        if (envState == kEnvelopeAttack)
            run<kGlide, kForward, true>(n, arrays, rates);
        else
            run<kGlide, kForward, false>(n, arrays, rates);
    }

    void run(int32_t n, PieceArrays& arrays, const RenderRates& rates)
    {
        // A glide step of 0 leaves the frequency alone.
        if (cursor.step != 0.0f)
            runInState<true, false>(n, arrays, rates);
        else if (movesForward(incrementA * cursor.freq) && movesForward(incrementB * cursor.freq)
                 && movesForward(phaseA) && movesForward(phaseB))
            runInState<false, true>(n, arrays, rates);
        else
            runInState<false, false>(n, arrays, rates);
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

/// The output half's filter on sample j: its input is the level the sample read times the mix of
/// the sample before; then the sample's own mix is carried on.
inline void filterSample(TwoPoleFilter<float>& filter, float& oscMix, PieceArrays& arrays, int32_t j)
{
    arrays.signal[j] = filter.step(arrays.env[j] * oscMix);
    oscMix = arrays.mix[j];
}

/// The steady piece's signal into the outputs. The host's two buffers and the piece's array are
/// distinct, which the restrict qualifiers tell the compiler: it vectorises the loop without
/// checking for overlaps, a cost small pieces would feel.
inline void addToOutputs(const float* __restrict signal, const PanGains gains, float* __restrict left,
                         float* __restrict right, int32_t n)
{
    for (int32_t j = 0; j < n; ++j)
        gains.addTo(signal[j], left[j], right[j]);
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

/// One sounding section while the passes run.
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
          output(section), oscMix(section.oscMix), shapesA(shapeSettings(section.oscillators[0])),
          shapesB(shapeSettings(section.oscillators[1]))
    {
    }

    void store(VoiceSection& section, GlideCursor& glide) const
    {
        section.oscillators[0].phase = serial.phaseA;
        section.oscillators[1].phase = serial.phaseB;
        section.envLevel = serial.envLevel;
        section.envState = serial.envState;
        glide = serial.cursor;
        section.oscMix = oscMix;
        output.store(section);
    }

    void runSerial(int32_t n, const RenderRates& rates)
    {
        SerialPass pass = serial;
        pass.run(n, arrays, rates);
        serial = pass;
    }

    /// Both oscillators' shapes for the piece's samples.
    void runShapes(const VoiceKernels& kernels, int32_t n)
    {
        float* const phases[4] = {arrays.firstA, arrays.secondA, arrays.firstB, arrays.secondB};
        const int32_t padded = padForKernels(phases, 4, n);
        const OscillatorPhases stepped{arrays.firstA, arrays.secondA, arrays.firstB, arrays.secondB};
        kernels.oscillator(shapesA, shapesB, stepped, arrays.mix, padded);
    }

    void runFilter(int32_t n)
    {
        TwoPoleFilter<float> filter = output.filter;
        float mix = oscMix;
        for (int32_t j = 0; j < n; ++j)
            filterSample(filter, mix, arrays, j);
        output.filter = filter;
        oscMix = mix;
    }

    /// After the filter pass, at steady drive and gains: the drive stage, then the piece into the
    /// outputs.
    void finishSteady(const VoiceKernels& kernels, double inversePi, float* left, float* right, int32_t n)
    {
        const DriveStage& drive = output.drive;
        if (drive.drive > 0.0f) {
            float* const signals[1] = {arrays.signal};
            kernels.drive(arrays.signal, padForKernels(signals, 1, n), drive.drive, drive.limit, inversePi);
        }
        if (channelsApart(left, right, n)) {
            addToOutputs(arrays.signal, output.gains, left, right, n);
            return;
        }
        for (int32_t j = 0; j < n; ++j)
            output.gains.addTo(arrays.signal[j], left[j], right[j]);
    }

    /// Drive or gains moving: the output half one sample at a time.
    void renderMoving(const PassRates& rates, float* left, float* right, int32_t n)
    {
        SectionOutput sample = output;
        float mix = oscMix;
        for (int32_t j = 0; j < n; ++j) {
            sample.render(arrays.env[j], mix, left[j], right[j], rates.steps, rates.inversePi);
            mix = arrays.mix[j];
        }
        output = sample;
        oscMix = mix;
    }

    SerialPass serial;
    SectionOutput output;
    float oscMix;  // the mix of the sample before the next: the other factor of its filter input
    const OscillatorShapeSettings shapesA;
    const OscillatorShapeSettings shapesB;
    PieceArrays arrays;
};

/// Both sections' filter passes in one loop. The two sections share no state within a slice, so
/// each section's steps are the same operations in the same order as in its own pass; side by
/// side, the processor overlaps the two filters' chains of dependent operations (each sample's
/// output waits on the previous one's). The serial passes stay apart: they gain nothing side by
/// side, and together in one loop they slow small blocks. A function of its own: inside the
/// pieces' loop some compilers (mingw-w64's) keep a filter's state in memory or in an integer
/// register, on the chain.
[[gnu::noinline]] void runFilters(SectionPasses& a, SectionPasses& b, int32_t n)
{
    TwoPoleFilter<float> first = a.output.filter;
    TwoPoleFilter<float> second = b.output.filter;
    float firstMix = a.oscMix;
    float secondMix = b.oscMix;
    for (int32_t j = 0; j < n; ++j) {
        filterSample(first, firstMix, a.arrays, j);
        filterSample(second, secondMix, b.arrays, j);
    }
    a.output.filter = first;
    b.output.filter = second;
    a.oscMix = firstMix;
    b.oscMix = secondMix;
}

/// One piece of a section's slice after its serial pass and its shapes: the output half.
inline void finishPiece(SectionPasses& section, const VoiceKernels& kernels, const PassRates& rates, float* left,
                        float* right, int32_t n)
{
    if (section.output.steady()) {
        section.runFilter(n);
        section.finishSteady(kernels, rates.inversePi, left, right, n);
    } else {
        section.renderMoving(rates, left, right, n);
    }
}

/// The pieces of one section's slice.
void renderPieces(SectionPasses& section, const VoiceKernels& kernels, const PassRates& rates,
                  float* const outputs[2], int32_t start, int32_t count)
{
    for (int32_t pieceStart = start; pieceStart < start + count; pieceStart += kPieceLength) {
        const int32_t n = std::min(kPieceLength, start + count - pieceStart);
        section.runSerial(n, rates.steps);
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
        first.runSerial(n, rates.steps);
        second.runSerial(n, rates.steps);
        first.runShapes(kernels, n);
        second.runShapes(kernels, n);
        if (first.output.steady() && second.output.steady()) {
            runFilters(first, second, n);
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
