// The vector kernels against the scalar loops they stand in for: the same bits for every input,
// at every kernel level this processor offers (GORAK_KERNELS caps which ones that are).

#include "engine/KernelLevel.h"
#include "engine/TruncationRounding.h"
#include "engine/voice/DriveStage.h"
#include "engine/voice/Oscillator.h"
#include "engine/voice/Sine.h"
#include "engine/voice/VoiceKernels.h"
#include "engine/effects/EffectPtr.h"
#include "engine/effects/Reverb.h"
#include "engine/effects/ShelvingEq.h"
#include "engine/effects/StereoDelay.h"
#include "tests/engine/StandaloneEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace gorak::testing {
namespace {

// Negating this flips the sign bit, so kNaN and -kNaN are NaNs with different bits.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

/// The vector levels this build and processor can run.
std::vector<KernelLevel> vectorLevels()
{
    std::vector<KernelLevel> levels;
    for (KernelLevel level : {KernelLevel::kSse2, KernelLevel::kAvx2}) {
        // A level needs both the processor's support and a kernel table in this build. On a
        // scalar-only setup the list is empty, and the loops over it compare nothing.
        if (level <= detectedKernelLevel() && voiceKernels(level) != nullptr)
            levels.push_back(level);
    }
    return levels;
}

// How firstDifference treats two NaNs. Ordinary numbers are compared by their bits in both modes.
enum class NaNs {
    kExact,  // a NaN must have the same bits
    kAlike,  // any NaN stands for any other
};

/// Index of the first value whose bits differ, or -1. Where two NaNs meet in an operation the
/// processor passes on one of them, and which one depends on the operand order a compiler
/// picks for a commutative operation, in the scalar code as in the kernels: where inputs hold
/// NaNs of both signs, only that a result is NaN can be compared.
int64_t firstDifference(const std::vector<float>& a, const std::vector<float>& b, NaNs nans = NaNs::kExact)
{
    // A length mismatch counts as a difference at index 0, so it can't be taken for the -1 that
    // means equal.
    if (a.size() != b.size())
        return 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (nans == NaNs::kAlike && std::isnan(a[i]) && std::isnan(b[i]))
            continue;
        // Comparing with == would call 0.0f and -0.0f equal and a NaN different from itself. The
        // bit patterns settle both cases.
        if (std::bit_cast<uint32_t>(a[i]) != std::bit_cast<uint32_t>(b[i]))
            return static_cast<int64_t>(i);
    }
    return -1;
}

/// Values that reach the kernels' edge cases: range limits of the fraction and of the sine's
/// reduction, signed zeros, denormals (read as 0 under the block's control word), huge numbers,
/// infinities and NaN, then random ordinary ones.
std::vector<float> edgeValues(std::mt19937& random, float spread, size_t randomCount)
{
    // From 8388608 (2^23) upwards a float has no fraction bits left, and 8388608.5f itself is
    // stored as 8388608. These 32 fixed values come first, so their indices don't depend on the
    // random generator.
    std::vector<float> values = {0.0f,  -0.0f,    1e-40f,  -1e-40f, 1e-30f, 0.5f,   0.9999999f, 1.0f,
                                 1.5f,  1.9999999f, 2.0f,  2.5f,    -0.25f, -1.0f,  -1.5f,      7.75f,
                                 1e6f,  8388608.5f, 2.6e7f, -2.7e7f, 3e8f,  1e30f,  -1e30f,     kInfinity,
                                 -kInfinity, kNaN, -kNaN, 0.333f, 0.666f, 0.165f, 0.49f, 0.99f};
    std::uniform_real_distribution<float> uniform(-spread, spread);
    for (size_t i = 0; i < randomCount; ++i)
        values.push_back(uniform(random));
    return values;
}

TEST(KernelLevel, TheEnvironmentCapsTheDetectedLevel)
{
    const char* cap = std::getenv("GORAK_KERNELS");
    const std::string asked = cap != nullptr ? cap : "";
    const KernelLevel level = detectedKernelLevel();
    if (asked == "scalar") {
        EXPECT_EQ(level, KernelLevel::kScalar);
    } else if (asked == "sse2") {
        // An upper bound rather than equality: the cap can lower the detected level but can't
        // raise it on a processor or build that offers less.
        EXPECT_LE(level, KernelLevel::kSse2);
    }
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
    // Without a cap the level must be exactly the best one the processor has. The guard keeps this
    // to x86 builds with SSE2, where SSE2 is the least that can be detected.
    if (asked.empty()) {
        __builtin_cpu_init();
        EXPECT_EQ(level, __builtin_cpu_supports("avx2") ? KernelLevel::kAvx2 : KernelLevel::kSse2);
    }
#endif
}

TEST(KernelLevel, AnEngineIsHeldToTheDetectedLevel)
{
    StandaloneEngine standalone;
    EXPECT_EQ(standalone.engine.getKernelLevel(), detectedKernelLevel());
    // Asks for the highest level whatever the processor offers, so the engine has to lower the
    // request itself. Scalar, asked for next, must be granted exactly.
    standalone.engine.setKernelLevel(KernelLevel::kAvx2);
    EXPECT_LE(standalone.engine.getKernelLevel(), detectedKernelLevel());
    standalone.engine.setKernelLevel(KernelLevel::kScalar);
    EXPECT_EQ(standalone.engine.getKernelLevel(), KernelLevel::kScalar);
}

/// What the per-sample loop's oscillator pair gives for a sample, from the phases after each
/// half-step, as the scalar loop computes it.
float scalarMix(const OscillatorState& a, const OscillatorState& b, float a1, float a2, float b1, float b2)
{
    const OscillatorBlend blendA(a);
    const OscillatorBlend blendB(b);
    // Each oscillator's two half-steps are averaged before the oscillators are added: values of
    // 0.2 and 0.4 make a step of 0.3. The grouping matters, since float addition rounds at each
    // operation and another order could change the last bit.
    const float stepA = (blendA(a1) + blendA(a2)) * 0.5f;
    const float stepB = (blendB(b1) + blendB(b2)) * 0.5f;
    return stepA + stepB;
}

// Sets the four fields that the test also copies into OscillatorShapeSettings for the kernel; the
// rest of the state stays zero.
OscillatorState oscillatorWith(int32_t shapeIndex, float width, float lowWeight, float highWeight)
{
    OscillatorState oscillator{};
    oscillator.shapeIndex = shapeIndex;
    oscillator.width = width;
    oscillator.lowWeight = lowWeight;
    oscillator.highWeight = highWeight;
    return oscillator;
}

TEST(VoiceKernels, OscillatorShapesMatchTheScalarShapesForEveryPhaseAndWidth)
{
    std::mt19937 random(12);
    const std::vector<float> phases = edgeValues(random, 1.0f, 200);
    const float widths[] = {0.49f, 0.7431f, 0.99f, 0.0f, -3.0f, 5.0f, 1e9f, kNaN};
    const float weights[][2] = {{0.3f, 0.7f}, {1.0f, 0.0f}, {0.0f, 0.26f}, {-2.0f, 1e9f}, {kNaN, 0.5f}};
    // The kernels and the scalar expectation must run under the same rounding, as the results are
    // compared bit by bit. The guard therefore covers the whole loop.
    const TruncationRounding truncation;
    for (KernelLevel level : vectorLevels()) {
        const VoiceKernels& kernels = *voiceKernels(level);
        for (int32_t shapeA = 0; shapeA < 2; ++shapeA) {
            for (int32_t shapeB = 0; shapeB < 2; ++shapeB) {
                for (float width : widths) {
                    for (const auto& weight : weights) {
                        const OscillatorState a = oscillatorWith(shapeA, width, weight[0], weight[1]);
                        // The second oscillator gets the mirrored width and the swapped weights. A
                        // width of 0.49 is paired with 0.99 and the other way round, so a kernel
                        // that mixed up the two settings would show.
                        const OscillatorState b = oscillatorWith(shapeB, 1.48f - width, weight[1], weight[0]);
                        // Each sample's four phases come from different places in the list.
                        const size_t count = phases.size() / kVoiceKernelStep * kVoiceKernelStep;
                        // The 32 edge values and 200 random ones are cut down to a whole number of
                        // kernel steps, because the kernel is called here with whole steps only.
                        std::vector<float> first(count), second(count), third(count), fourth(count);
                        // The strides 7, 13 and 31 share no factor with the 232 phases, so none of
                        // the lists repeats an entry. Sample 2, for example, takes entries 2, 17,
                        // 31 and 73.
                        for (size_t j = 0; j < count; ++j) {
                            first[j] = phases[j];
                            second[j] = phases[(j * 7 + 3) % phases.size()];
                            third[j] = phases[(j * 13 + 5) % phases.size()];
                            fourth[j] = phases[(j * 31 + 11) % phases.size()];
                        }
                        std::vector<float> mix(count), expected(count);
                        const OscillatorShapeSettings settingsA{a.shapeIndex, a.width, a.lowWeight, a.highWeight};
                        const OscillatorShapeSettings settingsB{b.shapeIndex, b.width, b.lowWeight, b.highWeight};
                        kernels.oscillator(settingsA, settingsB,
                                           {first.data(), second.data(), third.data(), fourth.data()}, mix.data(),
                                           static_cast<int32_t>(count));
                        for (size_t j = 0; j < count; ++j)
                            expected[j] = scalarMix(a, b, first[j], second[j], third[j], fourth[j]);
                        // Phases, widths and weights can each bring in a NaN, and the phases hold
                        // both signs. Several may meet in one sum, so only the fact that the
                        // result is NaN is compared.
                        const int64_t at = firstDifference(mix, expected, NaNs::kAlike);
                        // The streamed text is evaluated only when the assertion fails, so at is
                        // never -1 when it is used as an index here.
                        ASSERT_EQ(at, -1) << kernelLevelName(level) << " shapes " << shapeA << shapeB << " width "
                                          << width << " weights " << weight[0] << "," << weight[1] << ": phases "
                                          << first[at] << " " << second[at] << " " << third[at] << " "
                                          << fourth[at] << " give " << mix[at] << ", not " << expected[at];
                    }
                }
            }
        }
    }
}

TEST(VoiceKernels, DriveMatchesTheScalarSineAndClipForEverySignal)
{
    std::mt19937 random(34);
    std::vector<float> signals = edgeValues(random, 2.5f, 2000);
    // Arguments right at the sine reduction's limit, and signals whose pi x signal lands there.
    for (float x : {26353588.0f, 26353586.0f, -26353588.0f, 8388608.0f / 3.1415927f, 8388608.0f})
        signals.push_back(x / kPi);
    // Signals at odd multiples of a half, and their neighbours: pi x signal lies on a boundary
    // between two whole numbers of half-turns, where the reduction's choice hangs on the last
    // bit of 1 / pi.
    for (int32_t k = -3000; k <= 3000; ++k) {
        // For k = 0 this adds 0.5 and the floats just above and just below it. The 6001 values of
        // k make 18003 signals, which lie on and on both sides of the boundaries.
        const float half = static_cast<float>(k) + 0.5f;
        signals.push_back(half);
        signals.push_back(std::nextafter(half, kInfinity));
        signals.push_back(std::nextafter(half, -kInfinity));
    }
    // Rounds the length up, so that no signal is lost: with a step of 8, a list of 2037 would grow
    // to 2040. The new places are filled with 0.75, an ordinary signal.
    signals.resize((signals.size() + kVoiceKernelStep - 1) / kVoiceKernelStep * kVoiceKernelStep, 0.75f);
    const float drives[] = {0.05f, 1.0f, 3.0f, 1e-30f, 1e30f};
    const float limits[] = {0.9f, 2.0f, 0.0f, -1.0f, kInfinity, kNaN};
    const TruncationRounding truncation;
    // Must be computed after the truncation guard is set up: the quotient depends on the rounding
    // in force, and a value taken earlier could be one unit higher than the one wanted here.
    const double inversePi = runtimeInversePi();
    for (KernelLevel level : vectorLevels()) {
        const VoiceKernels& kernels = *voiceKernels(level);
        for (float drive : drives) {
            for (float limit : limits) {
                std::vector<float> shaped = signals;
                kernels.drive(shaped.data(), static_cast<int32_t>(shaped.size()), drive, limit, inversePi);
                std::vector<float> expected = signals;
                for (float& value : expected) {
                    // The sine is taken of the unshaped signal, and the clip comes after the sum.
                    // A signal of 0.5 with drive 1 becomes about 0.5 + 1 = 1.5, which a limit of
                    // 0.9 then cuts to 0.9.
                    value = value + drive * sine(kPi * value);
                    value = std::clamp(value, -limit, limit);
                }
                // Compares with the default kExact, so a NaN result must carry the same bits as
                // the scalar one, unlike in the oscillator test.
                const int64_t at = firstDifference(shaped, expected);
                ASSERT_EQ(at, -1) << kernelLevelName(level) << " drive " << drive << " limit " << limit
                                  << ": signal " << signals[at] << " gives " << shaped[at] << ", not " << expected[at];
            }
        }
    }
}

TEST(VoiceKernels, TheInversePiIsDividedUnderTheRoundingInForce)
{
    const double nearest = runtimeInversePi();
    double truncated = 0.0;
    {
        // The guard has a block of its own, so truncation applies to this one division and has
        // ended before the expectations are evaluated.
        const TruncationRounding truncation;
        truncated = runtimeInversePi();
    }
    // 1 / pi lies just below the double above it: truncation gives one unit less.
    EXPECT_EQ(nearest, 1.0 / sine_series::kDoublePi);
    EXPECT_EQ(truncated, std::nextafter(nearest, 0.0));
}

/// A session of the engine as a host plays it, rendered at one kernel level.
struct Session {
    const char* name;
    Patch patch;
    float sampleRate;
    int32_t blockSize;
};

Patch variedPatch()
{
    // Starts from kFullPatch and changes twelve settings, so that drive, resonance and the pan
    // modes are at work in one session. The two drives differ (1.0 and 0.4), which keeps the
    // sections from rendering alike by chance.
    Patch patch = kFullPatch;
    patch[DRIVE12] = 1.0f;
    patch[DRIVE34] = 0.4f;
    patch[RESONANCE12] = 1.0f;
    patch[FLT34_TYPE] = 1.0f;
    patch[PAN12_MODE] = 1.0f;
    patch[PAN34_MODE] = 1.0f;
    patch[PORT_SPD] = 0.7f;
    patch[WAVE1] = 0.0f;
    patch[WAVE2] = 1.0f;
    patch[WAVE3] = 0.3f;
    patch[DRIVE12_VEL] = 1.0f;
    patch[FX1_TIME] = 0.0f;
    return patch;
}

Patch randomPatch(uint32_t variant, bool outOfRange)
{
    // The variant is the seed: the same variant and flag give the same patch on each call, so the
    // levels are compared on equal settings.
    std::mt19937 random(variant);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float wild[] = {-0.5f, 2.0f, 1e9f, -1e9f, 3.4e38f, 1e-30f, 1.5f};
    Patch patch{};
    for (float& value : patch) {
        value = unit(random);
        // When outOfRange is set, about one value in five is replaced by a wild one. The second
        // draw happens only in that case, so a variant gives different patches with and without
        // the flag, not just different outliers.
        if (outOfRange && unit(random) < 0.2f)
            value = wild[random() % std::size(wild)];
    }
    // Set after the loop, over whatever was drawn there. A main volume that happened to be near 0
    // would leave little signal to compare.
    patch[MAIN_VOL] = 1.0f;
    return patch;
}

std::vector<float> renderSession(const Session& session, KernelLevel level)
{
    StandaloneEngine standalone(session.patch);
    SoundEngine& engine = standalone.engine;
    // The level is chosen before the rate, the block size and resume(), so the whole session runs
    // on it from the first block.
    engine.setKernelLevel(level);
    engine.setSampleRate(session.sampleRate);
    engine.setBlockSize(session.blockSize);
    engine.resume();
    // One and a half seconds, for example 66150 samples at 44100 Hz. The last block may run past
    // this, as blocks are rendered whole.
    const int64_t total = static_cast<int64_t>(session.sampleRate * 1.5f);
    std::vector<float> left(static_cast<size_t>(session.blockSize)), right(left.size());
    std::vector<float> rendered;
    // A fixed seed, so each level is played the same notes, bends and volume moves. Drawing a
    // number for one level only would shift the rest of its session.
    std::mt19937 random(56);
    int64_t position = 0;
    for (int32_t block = 0; position < total; ++block) {
        std::vector<MidiEvent> events;
        // Overlapping notes (glides), a staccato note, pitch bends, a volume move, silence.
        if (block % 9 == 0 && position < total * 2 / 3) {
            // Notes 36 to 83. New ones stop after two thirds of the session, which leaves the last
            // half second to whatever is still sounding and to the effects.
            const uint8_t note = static_cast<uint8_t>(36 + random() % 48);
            events.push_back(MidiEvent{0, {0x90, note, static_cast<uint8_t>(1 + random() % 127)}});
            // Releases the key five below the one just struck, not that key itself, so the new
            // note stays held and later ones overlap it. In a block of 1 sample the offset is 0.
            events.push_back(MidiEvent{session.blockSize / 2, {0x80, static_cast<uint8_t>(note - 5), 0}});
        }
        // Two random 7-bit halves, low one first, so the bend can land anywhere in its 14-bit
        // range.
        if (block % 13 == 5)
            events.push_back(MidiEvent{0, {0xE0, static_cast<uint8_t>(random() % 128), static_cast<uint8_t>(random() % 128)}});
        if (block % 17 == 3)
            events.push_back(MidiEvent{0, {0xB0, 7, static_cast<uint8_t>(random() % 128)}});
        // Controller 123 is MIDI's all notes off. It ends the notes whose own release was not
        // sent.
        if (block % 23 == 11)
            events.push_back(MidiEvent{0, {0xB0, 123, 0}});
        engine.processEvents(events.data(), static_cast<int32_t>(events.size()));
        float* outputs[2] = {left.data(), right.data()};
        // Even blocks replace and odd ones add, starting with a replacing one, so both output
        // modes run in each session that has more than one block.
        engine.process(outputs, session.blockSize, 120.0, block % 2 == 0 ? BlockOutput::kReplace : BlockOutput::kAccumulate);
        // Each block is stored as its left samples and then its right ones. With blocks of 512, a
        // difference at index 1500 is in block 1 (1500 / 1024), left channel, sample 476.
        rendered.insert(rendered.end(), left.begin(), left.end());
        rendered.insert(rendered.end(), right.begin(), right.end());
        // A replacing block comes next, so a sample it failed to write would keep 0.25 or -0.125.
        // The channels get different constants so that a swap would show too.
        if (block % 2 == 1) {
            // Accumulating blocks add into what the previous block left: start again from it.
            std::fill(left.begin(), left.end(), 0.25f);
            std::fill(right.begin(), right.end(), -0.125f);
        }
        position += session.blockSize;
    }
    return rendered;
}

TEST(KernelAgreement, EverySessionRendersTheSameBytesAtEveryLevel)
{
    const Session sessions[] = {
        {"full patch, blocks of 512", kFullPatch, 44100.0f, 512},
        {"full patch, blocks of 1", kFullPatch, 44100.0f, 1},
        {"drive, resonance, high-pass, alternating pan, blocks of 37", variedPatch(), 48000.0f, 37},
        {"drive, resonance, high-pass, alternating pan at 96 kHz", variedPatch(), 96000.0f, 4096},
        {"the lowest rate, short memories", variedPatch(), 8000.0f, 61},
        {"plain patch, blocks of 7", kPlainPatch, 44100.0f, 7},
        {"random patch", randomPatch(1, false), 44100.0f, 300},
        {"random patch with values outside 0..1", randomPatch(2, true), 44100.0f, 64},
        {"another with values outside 0..1", randomPatch(3, true), 96000.0f, 129},
    };
    for (const Session& session : sessions) {
        // Each rendering has an engine of its own, so nothing carries over from one level to the
        // next. Odd block sizes such as 37 and 129 can't be split into even-sized vector groups,
        // so samples are left over for single steps.
        const std::vector<float> reference = renderSession(session, KernelLevel::kScalar);
        for (KernelLevel level : vectorLevels()) {
            const std::vector<float> rendered = renderSession(session, level);
            EXPECT_EQ(firstDifference(rendered, reference), -1) << session.name << " at " << kernelLevelName(level);
        }
    }
}

/// A host that hands over one buffer for both channels, or two overlapping ones: the engine
/// renders into them as the scalar loops do, whatever the kernels.
std::vector<float> renderIntoSharedMemory(KernelLevel level, int32_t rightOffset, BlockOutput output)
{
    StandaloneEngine standalone(variedPatch());
    SoundEngine& engine = standalone.engine;
    engine.setKernelLevel(level);
    engine.setSampleRate(44100.0f);
    engine.setBlockSize(256);
    engine.resume();
    // The eight extra floats make room for the largest right offset used: the right channel then
    // ends at 8 + 256 = 264, the end of the memory.
    std::vector<float> memory(256 + 8, 0.0f);
    std::vector<float> rendered;
    for (int32_t block = 0; block < 200; ++block) {
        if (block % 40 == 0) {
            // Blocks 0, 40, 80, 120 and 160 start notes 40, 45, 50, 55 and 60. No note is
            // released, so they overlap.
            const MidiEvent note{0, {0x90, static_cast<uint8_t>(40 + block / 8), 100}};
            engine.processEvents(&note, 1);
        }
        float* outputs[2] = {memory.data(), memory.data() + rightOffset};
        engine.process(outputs, 256, 120.0, output);
        // Keeps the whole memory, including the floats past the end of either channel, so a stray
        // write there would show. It is not cleared between blocks, so when accumulating, a
        // difference stays in the later ones.
        rendered.insert(rendered.end(), memory.begin(), memory.end());
    }
    return rendered;
}

TEST(KernelAgreement, ChannelsSharingMemoryRenderAsTheScalarLoopsDo)
{
    // With an offset of 3, right[0] and left[3] are the same float. A loop that handles several
    // samples at once would read and write it in a different order than one going sample by
    // sample, which is what would change the result.
    for (int32_t rightOffset : {0, 3, 8}) {
        for (BlockOutput output : {BlockOutput::kReplace, BlockOutput::kAccumulate}) {
            const std::vector<float> reference = renderIntoSharedMemory(KernelLevel::kScalar, rightOffset, output);
            for (KernelLevel level : vectorLevels()) {
                EXPECT_EQ(firstDifference(renderIntoSharedMemory(level, rightOffset, output), reference), -1)
                    << kernelLevelName(level) << ", right channel " << rightOffset << " floats after the left";
            }
        }
    }
}

/// An effect's state and output after the same signal at the scalar and at a vector level, fed
/// in slices of changing lengths so that groups meet every wrap position.
template <typename Effect, typename Setup>
void expectSameEffect(const char* name, Effect* (*create)(float), Setup setup, float sampleRate)
{
    for (KernelLevel level : vectorLevels()) {
        EffectPtr<Effect> scalar(create(sampleRate));
        EffectPtr<Effect> vector(create(sampleRate));
        ASSERT_NE(scalar, nullptr);
        ASSERT_NE(vector, nullptr);
        setup(*scalar);
        setup(*vector);
        setKernelLevel(scalar.get(), KernelLevel::kScalar);
        setKernelLevel(vector.get(), level);
        std::mt19937 random(78);
        std::uniform_real_distribution<float> signal(-1.0f, 1.0f);
        std::vector<float> outputs[2][2];
        const TruncationRounding truncation;
        for (int32_t slice = 0, done = 0; done < static_cast<int32_t>(sampleRate) / 2; ++slice) {
            // 7 and 37 share no factor, so the lengths go through all values from 1 to 37 before
            // they repeat: 1, 8, 15, 22, 29, 36, 6 and so on.
            const int32_t count = 1 + (slice * 7) % 37;
            std::vector<float> left(static_cast<size_t>(count)), right(left.size());
            for (size_t i = 0; i < left.size(); ++i) {
                // Every 29th slice, the first included, has a silent left channel beside a live
                // right one, so the two can't be confused.
                left[i] = slice % 29 == 0 ? 0.0f : signal(random);
                right[i] = signal(random);
            }
            for (int32_t which = 0; which < 2; ++which) {
                // The effect works in place, with the same pair as input and output. Each run
                // needs its own copy, or the second would be fed the first one's result.
                std::vector<float> l = left, r = right;
                float* pair[2] = {l.data(), r.data()};
                process(which == 0 ? scalar.get() : vector.get(), pair, pair, count);
                outputs[which][0].insert(outputs[which][0].end(), l.begin(), l.end());
                outputs[which][1].insert(outputs[which][1].end(), r.begin(), r.end());
            }
            done += count;
        }
        for (int32_t c = 0; c < 2; ++c) {
            EXPECT_EQ(firstDifference(outputs[1][c], outputs[0][c]), -1)
                << name << " at " << kernelLevelName(level) << ", channel " << c;
        }
    }
}

Reverb* reverbAt(float rate)
{
    return createReverb(rate);
}

// Fixes the shelf settings so that only the rate is left as a parameter, which is the form of
// creator the templates take. The caller owns the result and puts it in an EffectPtr.
ShelvingEq* equaliserAt(float rate)
{
    return createShelvingEq(rate, kLowShelfHz, kLowShelfGainDb, kHighShelfHz, kHighShelfGainDb);
}

StereoDelay* delayAt(float rate)
{
    return createStereoDelay(rate, kDelayMaxMilliseconds);
}

/// Each effect's kernels when asked for a level: held to the detected one, none at the scalar one.
template <typename Effect>
void expectEffectHeldToTheDetectedLevel(const char* name, Effect* (*create)(float))
{
    EffectPtr<Effect> asked(create(44100.0f));
    EffectPtr<Effect> detected(create(44100.0f));
    setKernelLevel(asked.get(), KernelLevel::kAvx2);
    setKernelLevel(detected.get(), detectedKernelLevel());
    // Equal pointers mean that both requests ended at the same kernels. On a processor without
    // AVX2 this shows that the higher request was lowered; with AVX2 both requests are the same.
    EXPECT_EQ(asked->kernels, detected->kernels) << name;
    setKernelLevel(asked.get(), KernelLevel::kScalar);
    EXPECT_EQ(asked->kernels, nullptr) << name;
}

TEST(KernelLevel, AnEffectIsHeldToTheDetectedLevel)
{
    expectEffectHeldToTheDetectedLevel("reverb", reverbAt);
    expectEffectHeldToTheDetectedLevel("equaliser", equaliserAt);
    expectEffectHeldToTheDetectedLevel("delay", delayAt);
}

TEST(KernelAgreement, TheEffectsGiveTheScalarBytesAcrossEveryWrap)
{
    for (float rate : {8000.0f, 44100.0f}) {
        expectSameEffect("reverb", reverbAt, [](Reverb& reverb) {
            setMix(&reverb, 0.7f, 0.4f);
            setRoomSize(&reverb, 0.9f);
            setDamping(&reverb, 0.6f);
        }, rate);
        expectSameEffect("equaliser", equaliserAt, [](ShelvingEq&) {}, rate);
        // The short lengths wrap several times within one slice, while 1000 goes many slices
        // without a wrap. The right channel is one sample longer, so for a length of 3 the
        // channels wrap after 3 and 4 samples, at different places in a group.
        for (int32_t length : {1, 2, 3, 4, 5, 8, 63, 1000}) {
            expectSameEffect("delay", delayAt, [length](StereoDelay& delay) {
                setMix(&delay, 0.5f, 0.8f);
                setFeedback(&delay, 0.7f);
                setLength(&delay, 0, length);
                setLength(&delay, 1, length + 1);
            }, rate);
        }
    }
}

/// Each memory's position and each comb's loop state.
std::vector<float> reverbState(const Reverb& reverb)
{
    std::vector<float> state;
    // Positions become floats so that firstDifference can compare them; whole numbers up to 2^24
    // survive that exactly. An index below kReverbMemories in a failure is a position, a higher
    // one a comb's loop state.
    for (int32_t m = 0; m < kReverbMemories; ++m)
        state.push_back(static_cast<float>(memoryPosition(&reverb, m)));
    for (int32_t c = 0; c < kReverbCombs; ++c)
        state.push_back(combLoopState(&reverb, c));
    return state;
}

// The vector groups keep their place in the memories from call to call. Long stretches of calls
// of whole groups and of calls that end in single samples, a cleared memory and rate changes (new
// memories) must leave the output and, after every call, the positions and loop states as the
// per-sample loop does; at 8 kHz the memories are shorter than the longest run of groups.
TEST(KernelAgreement, TheReverbKeepsItsPlaceInTheMemoriesFromCallToCall)
{
    // One stretch of equal calls. The action in before is carried out once, ahead of the first
    // call, and rate is read only for kRate.
    struct Step {
        int32_t count;  // frames per call
        int32_t calls;
        enum { kNone, kClear, kRate } before;
        float rate;
    };
    // The frame counts are multiples of four except 37 (9 x 4 + 1) and 6 (4 + 2), which leave
    // single samples over. The stretches after those must pick up from a place in the memories
    // that the single samples moved.
    const Step plan[] = {
        {4, 700, Step::kNone, 0.0f},     {512, 12, Step::kNone, 0.0f},  {37, 3, Step::kNone, 0.0f},
        {16, 300, Step::kNone, 0.0f},    {4096, 2, Step::kClear, 0.0f}, {128, 40, Step::kNone, 0.0f},
        {64, 90, Step::kRate, 8000.0f},  {6, 50, Step::kNone, 0.0f},    {1024, 4, Step::kNone, 0.0f},
        {12, 200, Step::kRate, 96000.0f}, {500, 10, Step::kNone, 0.0f}, {4, 1000, Step::kNone, 0.0f},
    };
    for (KernelLevel level : vectorLevels()) {
        EffectPtr<Reverb> scalar(createReverb(44100.0f));
        EffectPtr<Reverb> vector(createReverb(44100.0f));
        ASSERT_NE(scalar, nullptr);
        ASSERT_NE(vector, nullptr);
        for (Reverb* reverb : {scalar.get(), vector.get()}) {
            setMix(reverb, 0.7f, 0.4f);
            setRoomSize(reverb, 0.9f);
            setDamping(reverb, 0.6f);
        }
        setKernelLevel(scalar.get(), KernelLevel::kScalar);
        setKernelLevel(vector.get(), level);
        std::mt19937 random(91);
        std::uniform_real_distribution<float> signal(-1.0f, 1.0f);
        const TruncationRounding truncation;
        int32_t call = 0;
        for (const Step& step : plan) {
            // Both reverbs are cleared or change rate at the same point of the stream; otherwise
            // their states could differ for reasons that have nothing to do with the kernels.
            for (Reverb* reverb : {scalar.get(), vector.get()}) {
                if (step.before == Step::kClear) {
                    clear(reverb);
                } else if (step.before == Step::kRate) {
                    ASSERT_EQ(setSampleRate(reverb, step.rate), 24);
                }
            }
            for (int32_t c = 0; c < step.calls; ++c, ++call) {
                std::vector<float> left(static_cast<size_t>(step.count)), right(left.size());
                for (size_t i = 0; i < left.size(); ++i) {
                    left[i] = signal(random);
                    right[i] = signal(random);
                }
                std::vector<float> outputs[2][2];
                for (int32_t which = 0; which < 2; ++which) {
                    outputs[which][0] = left;
                    outputs[which][1] = right;
                    float* pair[2] = {outputs[which][0].data(), outputs[which][1].data()};
                    process(which == 0 ? scalar.get() : vector.get(), pair, pair, step.count);
                }
                ASSERT_EQ(firstDifference(outputs[1][0], outputs[0][0]), -1)
                    << kernelLevelName(level) << ", call " << call << " of " << step.count << " frames, left";
                ASSERT_EQ(firstDifference(outputs[1][1], outputs[0][1]), -1)
                    << kernelLevelName(level) << ", call " << call << " of " << step.count << " frames, right";
                // Checked after each call, because a wrong position or loop state may reach the
                // output only much later. ASSERT ends the test here, so the call named is the
                // first that went wrong.
                ASSERT_EQ(firstDifference(reverbState(*vector), reverbState(*scalar)), -1)
                    << kernelLevelName(level) << ", records after call " << call;
            }
        }
    }
}

TEST(KernelAgreement, TheEqualiserTakesTheMeterSumsInTheScalarOrder)
{
    for (KernelLevel level : vectorLevels()) {
        EffectPtr<ShelvingEq> scalar(equaliserAt(48000.0f));
        EffectPtr<ShelvingEq> vector(equaliserAt(48000.0f));
        setKernelLevel(scalar.get(), KernelLevel::kScalar);
        setKernelLevel(vector.get(), level);
        std::mt19937 random(90);
        std::uniform_real_distribution<float> signal(-1.0f, 1.0f);
        // Near 1e6 neighbouring floats are 0.0625 apart, so how much of each small addition
        // survives depends on when it is added. Summing in groups and adding the groups' totals
        // would leave other bits.
        float scalarSums[2] = {0.5f, 1e6f};  // large sums lose the small additions' low bits
        float vectorSums[2] = {0.5f, 1e6f};
        const TruncationRounding truncation;
        // The sums are not reset between these calls, so each length continues from the sums the
        // previous one left.
        for (int32_t count : {1, 5, 64, 333}) {
            std::vector<float> left(static_cast<size_t>(count)), right(left.size());
            for (size_t i = 0; i < left.size(); ++i) {
                left[i] = signal(random);
                right[i] = -signal(random);
            }
            std::vector<float> l = left, r = right;
            float* scalarPair[2] = {left.data(), right.data()};
            float* vectorPair[2] = {l.data(), r.data()};
            processAndSum(scalar.get(), scalarPair, count, scalarSums);
            processAndSum(vector.get(), vectorPair, count, vectorSums);
            EXPECT_EQ(firstDifference(l, left), -1) << kernelLevelName(level);
            EXPECT_EQ(firstDifference(r, right), -1) << kernelLevelName(level);
            EXPECT_EQ(std::bit_cast<uint32_t>(vectorSums[0]), std::bit_cast<uint32_t>(scalarSums[0]));
            EXPECT_EQ(std::bit_cast<uint32_t>(vectorSums[1]), std::bit_cast<uint32_t>(scalarSums[1]));
        }
    }
}

TEST(KernelAgreement, AnEqualiserWithOneChannelMissingRunsTheOtherAlone)
{
    for (KernelLevel level : vectorLevels()) {
        EffectPtr<ShelvingEq> scalar(equaliserAt(44100.0f));
        EffectPtr<ShelvingEq> vector(equaliserAt(44100.0f));
        setKernelLevel(scalar.get(), KernelLevel::kScalar);
        setKernelLevel(vector.get(), level);
        std::vector<float> a(100, 0.5f), b(100, 0.5f);
        // A jump from 1.0 to a steady 0.5 sets the filters moving, so there is changing state to
        // compare and not just silence.
        a[0] = b[0] = 1.0f;
        float* scalarPair[2] = {a.data(), nullptr};
        float* vectorPair[2] = {b.data(), nullptr};
        const TruncationRounding truncation;
        process(scalar.get(), scalarPair, scalarPair, 100);
        process(vector.get(), vectorPair, vectorPair, 100);
        EXPECT_EQ(firstDifference(a, b), -1) << kernelLevelName(level);
        // Compares the bytes of the record that lie before the kernels field. That field is left
        // out because it differs on purpose: it is null at the scalar level.
        EXPECT_EQ(std::memcmp(scalar.get(), vector.get(), offsetof(ShelvingEq, kernels)), 0);
    }
}

}  // namespace
}  // namespace gorak::testing
