// The gate's cases. Every input is fixed here: notes, controllers, parameter values, tempo,
// block sizes and host requests, with random values from a seeded generator whose numbers are
// exact floats, so that every build on every platform plays the same cases.
//
// Apart from the program-NN cases and the MIDI program changes, the cases set all 62 parameters
// themselves and so do not depend on the factory bank.

#include "GateCase.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

namespace gorak::sameness {

namespace {

// The parameter numbers a host addresses; they are part of every stored project and never change.
enum Parameter : int32_t {
    OSC1, OSC2, OSC3, OSC4,
    OCT1, TUNE1, WAVE1, PWM1, OCT2, TUNE2, WAVE2, PWM2,
    CUTOFF12, RESONANCE12, ENVMOD12, DECAY12, ACCENT12, DRIVE12, VOLUME12, PAN12,
    PWM1_MODE, PWM2_MODE, FLT12_TYPE, CUTOFF12_VEL, ACCENT12_VEL, DRIVE12_VEL, PAN12_MODE, UNUSED27,
    OCT3, TUNE3, WAVE3, PWM3, OCT4, TUNE4, WAVE4, PWM4,
    CUTOFF34, RESONANCE34, ENVMOD34, DECAY34, ACCENT34, DRIVE34, VOLUME34, PAN34,
    PWM3_MODE, PWM4_MODE, FLT34_TYPE, CUTOFF34_VEL, ACCENT34_VEL, DRIVE34_VEL, PAN34_MODE, UNUSED51,
    FX1_LEV, FX1_TIME, FX1_FBCK, UNUSED55,
    FX2_LEV, FX2_SIZE, FX2_DAMP, UNUSED59,
    PORT_SPD, MAIN_VOL,
    kParameterCount
};
static_assert(kParameterCount == 62);

constexpr int32_t kProgramCount = 64;

using Patch = std::array<float, kParameterCount>;

// Both sections sounding, with different oscillator shapes, octaves, pulse-width modes, filter
// types, velocity modes and pan modes; both effects on.
constexpr Patch kGatePatch = {
    0.8f, 0.5f, 0.6f, 0.4f,                                  // OSC1..OSC4
    0.5f, 0.5f, 0.3f, 0.6f, 0.3f, 0.55f, 0.8f, 0.2f,         // oscillators 1 and 2
    0.6f, 0.7f, 0.6f, 0.4f, 0.7f, 0.3f, 0.8f, 0.25f,         // section 12: CUTOFF12..PAN12
    0.5f, 1.0f, 0.0f, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f,          // PWM1_MODE..PAN12_MODE, unused
    0.7f, 0.45f, 0.5f, 0.9f, 0.5f, 0.6f, 1.0f, 0.05f,        // oscillators 3 and 4
    0.45f, 0.5f, 0.8f, 0.7f, 0.5f, 0.6f, 0.7f, 0.8f,         // section 34: CUTOFF34..PAN34
    0.0f, 0.5f, 1.0f, 1.0f, 0.0f, 0.5f, 1.0f, 0.0f,          // PWM3_MODE..PAN34_MODE, unused
    0.5f, 0.45f, 0.6f, 0.0f,                                 // FX1_LEV, FX1_TIME, FX1_FBCK, unused
    0.5f, 0.7f, 0.4f, 0.0f,                                  // FX2_LEV, FX2_SIZE, FX2_DAMP, unused
    0.6f, 0.8f,                                              // PORT_SPD, MAIN_VOL
};

/// SplitMix64: the same numbers on every platform.
class Random {
public:
    explicit Random(uint64_t start) : state(start) {}

    uint64_t next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    /// 0 .. count - 1.
    int32_t below(int32_t count) { return static_cast<int32_t>(next() % static_cast<uint64_t>(count)); }
    /// A multiple of 2^-24 in [0, 1): exact in single and double precision.
    double unit() { return static_cast<double>(next() >> 40) * 0x1p-24; }
    /// A parameter value in 0..1, now and then exactly 0 or 1.
    float parameterValue()
    {
        const int32_t pick = below(16);
        if (pick == 0)
            return 0.0f;
        if (pick == 1)
            return 1.0f;
        return static_cast<float>(unit());
    }

private:
    uint64_t state;
};

struct Setup {
    float sampleRate = 44100.0f;
    std::vector<int32_t> blocks = {512};
    bool accumulate = false;
    bool declareBlockSize = true;
    int32_t program = -1;  // effSetProgram before the parameters; -1 makes none
    const Patch* patch = &kGatePatch;  // null keeps the program's values
    double seconds = 1.6;
};

/// Places notes, controllers, host requests and tempo changes in seconds.
class Score {
public:
    Score(GateCase& target, double sampleRate) : gateCase(target), rate(sampleRate) {}

    int64_t at(double seconds) const { return static_cast<int64_t>(std::llround(seconds * rate)); }

    void message(double seconds, uint8_t status, uint8_t data1, uint8_t data2)
    {
        messageAt(at(seconds), status, data1, data2);
    }
    void messageAt(int64_t frame, uint8_t status, uint8_t data1, uint8_t data2)
    {
        MidiMessage midi;
        midi.frame = frame;
        midi.bytes[0] = status;
        midi.bytes[1] = data1;
        midi.bytes[2] = data2;
        gateCase.midi.push_back(midi);
    }
    void sysex(double seconds)
    {
        MidiMessage midi;
        midi.frame = at(seconds);
        midi.sysex = true;
        gateCase.midi.push_back(midi);
    }
    /// A note on and, length seconds later, its note off: a 0x80 message, or with zeroVelocityOff
    /// a note on of velocity 0.
    void note(double start, double length, int key, int velocity, int channel = 0, bool zeroVelocityOff = false)
    {
        message(start, static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(key), static_cast<uint8_t>(velocity));
        if (zeroVelocityOff)
            message(start + length, static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(key), 0);
        else
            message(start + length, static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(key), 64);
    }
    void noteOn(double seconds, int key, int velocity, int channel = 0)
    {
        message(seconds, static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(key), static_cast<uint8_t>(velocity));
    }
    void noteOff(double seconds, int key, int channel = 0)
    {
        message(seconds, static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(key), 0);
    }
    void controller(double seconds, int number, int value, int channel = 0)
    {
        message(seconds, static_cast<uint8_t>(0xB0 | channel), static_cast<uint8_t>(number), static_cast<uint8_t>(value));
    }
    /// value 0..16383, centre 8192.
    void bend(double seconds, int value, int channel = 0)
    {
        message(seconds, static_cast<uint8_t>(0xE0 | channel), static_cast<uint8_t>(value & 0x7F),
                static_cast<uint8_t>(value >> 7));
    }
    void program(double seconds, int number, int channel = 0)
    {
        message(seconds, static_cast<uint8_t>(0xC0 | channel), static_cast<uint8_t>(number), 0);
    }
    void request(double seconds, HostRequest request, int32_t index = 0, float value = 0.0f)
    {
        gateCase.steps.push_back(HostStep{at(seconds), request, index, value});
    }
    void parameter(double seconds, int32_t index, float value) { request(seconds, HostRequest::Parameter, index, value); }
    void tempo(double seconds, double bpm, bool given = true)
    {
        gateCase.tempo.push_back(TempoChange{at(seconds), bpm, given});
    }
    void blocks(double seconds, std::vector<int32_t> sizes)
    {
        gateCase.blocks.push_back(BlockPlan{at(seconds), std::move(sizes)});
    }

private:
    GateCase& gateCase;
    double rate;
};

GateCase makeCase(const std::string& name, const Setup& setup)
{
    GateCase gateCase;
    gateCase.name = name;
    gateCase.accumulate = setup.accumulate;
    gateCase.frames = static_cast<int64_t>(std::llround(setup.seconds * setup.sampleRate));
    gateCase.steps.push_back(HostStep{0, HostRequest::SampleRate, 0, setup.sampleRate});
    if (setup.declareBlockSize) {
        const int32_t largest = *std::max_element(setup.blocks.begin(), setup.blocks.end());
        gateCase.steps.push_back(HostStep{0, HostRequest::BlockSize, largest, 0.0f});
    }
    if (setup.program >= 0)
        gateCase.steps.push_back(HostStep{0, HostRequest::Program, setup.program, 0.0f});
    if (setup.patch != nullptr) {
        for (int32_t i = 0; i < kParameterCount; ++i)
            gateCase.steps.push_back(HostStep{0, HostRequest::Parameter, i, (*setup.patch)[static_cast<size_t>(i)]});
    }
    gateCase.steps.push_back(HostStep{0, HostRequest::Resume, 0, 0.0f});
    gateCase.tempo.push_back(TempoChange{0, 120.0, true});
    gateCase.blocks.push_back(BlockPlan{0, setup.blocks});
    return gateCase;
}

/// Events in order of frames, keeping the order of those on the same frame.
void finish(GateCase& gateCase)
{
    auto byFrame = [](const auto& a, const auto& b) { return a.frame < b.frame; };
    std::stable_sort(gateCase.midi.begin(), gateCase.midi.end(), byFrame);
    std::stable_sort(gateCase.steps.begin(), gateCase.steps.end(), byFrame);
    std::stable_sort(gateCase.tempo.begin(), gateCase.tempo.end(), byFrame);
    std::stable_sort(gateCase.blocks.begin(), gateCase.blocks.end(), byFrame);
}

std::string numbered(const char* prefix, int number)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s-%02d", prefix, number);
    return text;
}

/// Retriggered and legato notes over a wide range of keys and velocities, pitch bend, channel
/// volume and an ignored controller; the last note ends at 1.3 s.
void standardPhrase(Score& score)
{
    score.note(0.000, 0.180, 36, 100);
    score.controller(0.200, 1, 90);
    score.note(0.250, 0.200, 48, 127);
    score.bend(0.300, 10000);
    score.note(0.400, 0.250, 55, 30);  // legato: the key before is still held
    score.bend(0.500, 16383);
    score.note(0.600, 0.150, 43, 80);  // legato
    score.bend(0.700, 0);
    score.note(0.850, 0.120, 60, 1);
    score.bend(0.900, 8192);
    score.controller(0.950, 7, 90);
    score.note(1.000, 0.300, 31, 110);
    score.note(1.100, 0.100, 67, 64);  // legato up, then back down to the held key
    score.note(1.150, 0.010, 72, 90);
    score.controller(1.200, 7, 127);
}

/// Mostly legato: a long low key under shorter ones, released in an order that glides back to
/// the most recent key still held; the last note ends at 1.35 s.
void gliding(Score& score)
{
    score.note(0.00, 1.30, 36, 100);
    score.note(0.20, 0.40, 48, 80);
    score.note(0.35, 0.45, 43, 120);
    score.note(0.55, 0.10, 60, 40);
    score.note(0.90, 0.30, 24, 127);
    score.note(1.05, 0.30, 72, 64);
}

/// Short retriggered notes every 0.1 s, loud and quiet, for the pan side and the envelope.
void staccato(Score& score)
{
    const int keys[] = {45, 57, 52, 64, 40, 69, 47, 59, 33, 50, 62, 55};
    const int velocities[] = {127, 1, 90, 20, 64, 127, 5, 100, 70, 30, 127, 50};
    for (int i = 0; i < 12; ++i)
        score.note(0.1 * i, 0.06, keys[i], velocities[i]);
}

void addPrograms(std::vector<GateCase>& cases)
{
    for (int32_t program = 0; program < kProgramCount; ++program) {
        Setup setup;
        setup.program = program;
        setup.patch = nullptr;
        GateCase gateCase = makeCase(numbered("program", program), setup);
        Score score(gateCase, setup.sampleRate);
        standardPhrase(score);
        finish(gateCase);
        cases.push_back(std::move(gateCase));
    }
}

void addRatesAndBlocks(std::vector<GateCase>& cases)
{
    for (const float rate : {44100.0f, 48000.0f, 96000.0f}) {
        for (const int32_t block : {1, 37, 64, 512, 4096}) {
            for (const bool accumulate : {false, true}) {
                Setup setup;
                setup.sampleRate = rate;
                setup.blocks = {block};
                setup.accumulate = accumulate;
                char name[96];
                std::snprintf(name, sizeof name, "rate-%.0f-block-%d-%s", static_cast<double>(rate), block,
                              accumulate ? "accumulating" : "replacing");
                GateCase gateCase = makeCase(name, setup);
                Score score(gateCase, rate);
                standardPhrase(score);
                finish(gateCase);
                cases.push_back(std::move(gateCase));
            }
        }
    }

    // Hosts cut the stream into blocks of any size up to the one they announced, zero included.
    const std::vector<int32_t> varying = {512, 1, 37, 0, 64, 4096, 200, 441, 0, 3, 1000, 220, 221, 2};
    for (const auto& [rate, accumulate] : {std::pair{44100.0f, false}, std::pair{96000.0f, true}}) {
        Setup setup;
        setup.sampleRate = rate;
        setup.blocks = varying;
        setup.accumulate = accumulate;
        char name[96];
        std::snprintf(name, sizeof name, "block-sizes-varying-%.0f-%s", static_cast<double>(rate),
                      accumulate ? "accumulating" : "replacing");
        GateCase gateCase = makeCase(name, setup);
        Score score(gateCase, rate);
        standardPhrase(score);
        finish(gateCase);
        cases.push_back(std::move(gateCase));
    }

    // Blocks that end exactly on a control tick (240 frames at 48 kHz is nearly always one tick,
    // 441 at 44.1 kHz two), with events on the first and the last frame of blocks.
    for (const auto& [rate, block] : {std::pair{48000.0f, 240}, std::pair{44100.0f, 441}}) {
        Setup setup;
        setup.sampleRate = rate;
        setup.blocks = {block};
        setup.seconds = 1.0;
        char name[96];
        std::snprintf(name, sizeof name, "blocks-end-on-ticks-%.0f-block-%d", static_cast<double>(rate), block);
        GateCase gateCase = makeCase(name, setup);
        Score score(gateCase, rate);
        const int keys[] = {40, 52, 47, 59, 45, 64, 36, 55};
        for (int i = 0; i < 8; ++i) {
            const int64_t blockStart = static_cast<int64_t>(block) * (3 * i + 1);
            score.messageAt(blockStart, 0x90, static_cast<uint8_t>(keys[i]), static_cast<uint8_t>(40 + 10 * i));
            score.messageAt(blockStart + block - 1, 0xE0, 0, static_cast<uint8_t>(i * 16));
            score.messageAt(blockStart + 2 * block + block - 1, 0x80, static_cast<uint8_t>(keys[i]), 0);
        }
        finish(gateCase);
        cases.push_back(std::move(gateCase));
    }
}

void addLifecycle(std::vector<GateCase>& cases)
{
    {
        // Switched off and on again in the middle of held notes: voices and effects start over,
        // the control clock runs on, and the note offs of the forgotten keys change nothing.
        Setup setup;
        setup.blocks = {256};
        GateCase gateCase = makeCase("suspend-resume-mid-phrase", setup);
        Score score(gateCase, setup.sampleRate);
        standardPhrase(score);
        score.request(0.42, HostRequest::Suspend);
        score.request(0.42, HostRequest::Resume);
        score.request(1.11, HostRequest::Suspend);
        score.request(1.11, HostRequest::Resume);
        finish(gateCase);
        cases.push_back(std::move(gateCase));
    }
    {
        // The sample rate and the block size changed while switched off, as hosts do when the
        // user changes the audio settings.
        Setup setup;
        setup.blocks = {300};
        setup.seconds = 0.6;
        GateCase gateCase = makeCase("sample-rate-change-while-suspended", setup);
        Score score(gateCase, setup.sampleRate);
        score.note(0.0, 0.3, 45, 100);
        score.note(0.4, 0.3, 52, 100);  // still held when the rate changes
        const int64_t change = score.at(0.6);
        gateCase.steps.push_back(HostStep{change, HostRequest::Suspend, 0, 0.0f});
        gateCase.steps.push_back(HostStep{change, HostRequest::SampleRate, 0, 96000.0f});
        gateCase.steps.push_back(HostStep{change, HostRequest::BlockSize, 1024, 0.0f});
        gateCase.steps.push_back(HostStep{change, HostRequest::Resume, 0, 0.0f});
        gateCase.blocks.push_back(BlockPlan{change, {1024}});
        const double after = 96000.0;
        for (int i = 0; i < 4; ++i) {
            const int64_t start = change + static_cast<int64_t>(std::llround((0.05 + 0.2 * i) * after));
            score.messageAt(start, 0x90, static_cast<uint8_t>(48 + 5 * i), 100);
            score.messageAt(start + static_cast<int64_t>(0.15 * after), 0x80, static_cast<uint8_t>(48 + 5 * i), 0);
        }
        gateCase.frames = change + static_cast<int64_t>(1.2 * after);
        finish(gateCase);
        cases.push_back(std::move(gateCase));
    }
    {
        Setup setup;
        setup.blocks = {64};
        setup.accumulate = true;
        GateCase gateCase = makeCase("block-size-change-while-suspended", setup);
        Score score(gateCase, setup.sampleRate);
        standardPhrase(score);
        score.request(0.5, HostRequest::Suspend);
        score.request(0.5, HostRequest::BlockSize, 2048);
        score.request(0.5, HostRequest::Resume);
        score.blocks(0.5, {2048});
        finish(gateCase);
        cases.push_back(std::move(gateCase));
    }
    {
        // A host that never announces its block size, with the accumulating call.
        Setup setup;
        setup.blocks = {700};
        setup.accumulate = true;
        setup.declareBlockSize = false;
        GateCase gateCase = makeCase("accumulating-without-block-size", setup);
        Score score(gateCase, setup.sampleRate);
        standardPhrase(score);
        finish(gateCase);
        cases.push_back(std::move(gateCase));
    }
}

void addTempo(std::vector<GateCase>& cases)
{
    {
        Setup setup;
        GateCase gateCase = makeCase("tempo-no-time-info", setup);
        Score score(gateCase, setup.sampleRate);
        gateCase.tempo.front().given = false;
        gliding(score);
        finish(gateCase);
        cases.push_back(std::move(gateCase));
    }
    {
        // Glide and delay times follow the tempo of each block.
        Setup setup;
        setup.blocks = {128};
        GateCase gateCase = makeCase("tempo-changes", setup);
        Score score(gateCase, setup.sampleRate);
        const double tempos[] = {60.0, 97.5, 140.0, 180.0, 240.0, 33.3, 120.0, 75.25, 200.0, 90.0};
        for (int i = 0; i < 10; ++i)
            score.tempo(0.15 * (i + 1), tempos[i]);
        gliding(score);
        finish(gateCase);
        cases.push_back(std::move(gateCase));
    }
    {
        Setup setup;
        GateCase gateCase = makeCase("tempo-out-of-range", setup);
        Score score(gateCase, setup.sampleRate);
        const double tempos[] = {0.0, -30.0, 1.0e6, 0.25, 999.0, std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity(), 1.0};
        for (int i = 0; i < 8; ++i)
            score.tempo(0.18 * (i + 1), tempos[i]);
        gliding(score);
        finish(gateCase);
        cases.push_back(std::move(gateCase));
    }
}

void addGlide(std::vector<GateCase>& cases)
{
    for (const float speed : {0.0f, 0.5f, 1.0f}) {
        Setup setup;
        Patch patch = kGatePatch;
        patch[PORT_SPD] = speed;
        setup.patch = &patch;
        char name[64];
        std::snprintf(name, sizeof name, "glide-legato-speed-%.1f", static_cast<double>(speed));
        GateCase gateCase = makeCase(name, setup);
        Score score(gateCase, setup.sampleRate);
        gliding(score);
        finish(gateCase);
        cases.push_back(std::move(gateCase));
    }
    {
        // Only section 12 audible at first, then only section 34: each section's walk along the
        // glide is heard on its own.
        Setup setup;
        Patch patch = kGatePatch;
        patch[OSC3] = patch[OSC4] = 0.0f;
        setup.patch = &patch;
        GateCase gateCase = makeCase("glide-one-section-audible", setup);
        Score score(gateCase, setup.sampleRate);
        gliding(score);
        score.parameter(0.8, OSC3, 0.7f);
        score.parameter(0.8, OSC1, 0.0f);
        score.parameter(0.8, OSC2, 0.0f);
        finish(gateCase);
        cases.push_back(std::move(gateCase));
    }
    {
        // More keys held than the note stack keeps, some twice, released out of order.
        Setup setup;
        GateCase gateCase = makeCase("note-stack-overflow", setup);
        Score score(gateCase, setup.sampleRate);
        for (int i = 0; i < 23; ++i)
            score.noteOn(0.02 * i, 30 + (i * 7) % 40, 60 + i);
        score.noteOn(0.50, 37, 100);  // held twice
        score.noteOff(0.55, 99);      // never held
        for (int i = 22; i >= 0; i -= 2)
            score.noteOff(0.6 + 0.02 * (22 - i), 30 + (i * 7) % 40);
        score.noteOff(0.90, 37);
        for (int i = 21; i >= 0; i -= 2)
            score.noteOff(1.0 + 0.02 * (21 - i), 30 + (i * 7) % 40);
        score.noteOff(1.30, 37);
        finish(gateCase);
        cases.push_back(std::move(gateCase));
    }
}

void addControllers(std::vector<GateCase>& cases)
{
    {
        Setup setup;
        GateCase gateCase = makeCase("pitch-bend-sweeps", setup);
        Score score(gateCase, setup.sampleRate);
        score.note(0.0, 1.4, 45, 100);
        for (int i = 0; i <= 30; ++i)
            score.bend(0.01 * i, 8192 + (8191 * i) / 30);
        for (int i = 0; i <= 40; ++i)
            score.bend(0.31 + 0.01 * i, 16383 - (16383 * i) / 40);
        score.bend(0.75, 8193);
        score.bend(0.80, 8191);
        score.bend(0.90, 8192);
        score.note(1.0, 0.3, 57, 90);
        score.bend(1.02, 12000);
        score.bend(1.03, 2000);
        score.bend(1.2, 16383, 9);
        finish(gateCase);
        cases.push_back(std::move(gateCase));
    }
    {
        Setup setup;
        GateCase gateCase = makeCase("channel-volume", setup);
        Score score(gateCase, setup.sampleRate);
        score.note(0.0, 0.9, 40, 110);
        for (int i = 0; i < 128; ++i)
            score.controller(0.1 + 0.004 * i, 7, 127 - i, i % 16);
        score.controller(0.7, 7, 127);
        score.controller(0.75, 7, 64);
        score.note(1.0, 0.3, 52, 127);
        score.controller(1.1, 7, 1);
        score.controller(1.2, 7, 100, 15);
        finish(gateCase);
        cases.push_back(std::move(gateCase));
    }
    {
        // The channel-mode controllers reset at once, before the block renders; the records of
        // the same block still play at their ticks.
        Setup setup;
        GateCase gateCase = makeCase("midi-resets", setup);
        Score score(gateCase, setup.sampleRate);
        score.noteOn(0.00, 45, 100);
        score.controller(0.10, 7, 40);
        score.bend(0.15, 3000);
        score.controller(0.30, 121, 0);
        score.noteOn(0.35, 50, 80);
        score.controller(0.50, 123, 0);
        score.noteOn(0.501, 52, 90);
        score.controller(0.60, 122, 0);
        score.controller(0.80, 120, 0);
        score.noteOn(0.85, 57, 127);
        score.controller(1.00, 124, 0);
        score.noteOn(1.02, 40, 70);
        score.controller(1.10, 125, 0);
        score.controller(1.12, 7, 20);
        score.controller(1.15, 121, 0);
        score.noteOn(1.16, 47, 100);
        score.controller(1.20, 126, 1);
        score.noteOn(1.22, 59, 100);
        score.controller(1.30, 127, 0);
        finish(gateCase);
        cases.push_back(std::move(gateCase));
    }
    {
        // Program changes by MIDI (64 and above ignored) and by the host; an edited program keeps
        // its edit when it comes back.
        Setup setup;
        setup.program = 5;
        setup.patch = nullptr;
        GateCase gateCase = makeCase("midi-program-changes", setup);
        Score score(gateCase, setup.sampleRate);
        standardPhrase(score);
        score.program(0.30, 17);
        score.program(0.60, 63, 9);
        score.program(0.70, 64);
        score.program(0.72, 127);
        score.parameter(0.80, CUTOFF12, 0.1f);
        score.parameter(0.80, FX2_LEV, 0.9f);
        score.program(0.90, 2);
        score.request(1.00, HostRequest::Program, 40);
        score.program(1.20, 63);
        finish(gateCase);
        cases.push_back(std::move(gateCase));
    }
    {
        // Every channel alike; note ons of velocity 0 end notes; messages that do nothing, a
        // system-exclusive event and a data byte where a status belongs are skipped.
        Setup setup;
        GateCase gateCase = makeCase("midi-channels-and-ignored-messages", setup);
        Score score(gateCase, setup.sampleRate);
        for (int channel = 0; channel < 16; ++channel)
            score.note(0.07 * channel, 0.09, 36 + 2 * channel, 30 + 6 * channel, channel, channel % 2 == 1);
        score.message(0.05, 0xA0, 38, 100);
        score.message(0.12, 0xD0, 90, 0);
        score.sysex(0.20);
        score.message(0.25, 0xF8, 0, 0);
        score.message(0.30, 0x40, 12, 34);
        score.controller(0.35, 1, 127);
        score.controller(0.40, 64, 127);
        score.controller(0.45, 74, 10);
        score.program(0.50, 64);
        score.program(0.55, 100);
        score.sysex(0.60);
        score.message(0.65, 0xF0, 0x7E, 0x7F);
        finish(gateCase);
        cases.push_back(std::move(gateCase));
    }
    {
        // More events in one block than the adapter hands over at once, and later more than the
        // event queue holds: the excess is dropped, the rest keeps its order.
        Setup setup;
        setup.blocks = {4096};
        GateCase gateCase = makeCase("midi-event-bursts", setup);
        Score score(gateCase, setup.sampleRate);
        for (int i = 0; i < 300; ++i) {
            const int64_t frame = (i * 4096) / 300;
            if (i % 3 == 2)
                score.messageAt(frame, 0xB0, 74, static_cast<uint8_t>(i % 128));
            else
                score.messageAt(frame, static_cast<uint8_t>(i % 3 == 0 ? 0x90 : 0x80), static_cast<uint8_t>(30 + i % 50), 100);
        }
        const int64_t burst = 4096 * 5;
        for (int i = 0; i < 1100; ++i) {
            const int64_t frame = burst + (i * 4096) / 1100;
            if (i % 2 == 0)
                score.messageAt(frame, 0x90, static_cast<uint8_t>(24 + (i / 2) % 60), static_cast<uint8_t>(1 + i % 127));
            else
                score.messageAt(frame, 0xE0, static_cast<uint8_t>(i % 128), static_cast<uint8_t>((i * 5) % 128));
        }
        for (int key = 0; key < 128; ++key)
            score.messageAt(4096 * 10 + key, 0x80, static_cast<uint8_t>(key), 0);
        finish(gateCase);
        cases.push_back(std::move(gateCase));
    }
}

void addSound(std::vector<GateCase>& cases)
{
    // Pan: fixed positions, and the alternating mode that swaps sides on each retriggered note.
    for (const bool alternating : {false, true}) {
        Setup setup;
        Patch patch = kGatePatch;
        patch[PAN12_MODE] = patch[PAN34_MODE] = alternating ? 1.0f : 0.0f;
        patch[PAN12] = alternating ? 0.3f : 0.0f;
        patch[PAN34] = 1.0f;
        setup.patch = &patch;
        GateCase gateCase = makeCase(alternating ? "pan-alternating" : "pan-fixed", setup);
        Score score(gateCase, setup.sampleRate);
        staccato(score);
        score.parameter(0.62, PAN12, 0.5f);
        score.parameter(0.85, PAN34, 0.0f);
        finish(gateCase);
        cases.push_back(std::move(gateCase));
    }

    struct Extreme {
        const char* name;
        float resonance, drive, cutoff, filterType, accent;
    };
    const Extreme extremes[] = {
        {"extreme-resonance-1-drive-1", 1.0f, 1.0f, 1.0f, 0.0f, 1.0f},
        {"extreme-resonance-0-drive-0", 0.0f, 0.0f, 0.5f, 0.0f, 0.0f},
        {"extreme-cutoff-0-resonance-1", 1.0f, 0.5f, 0.0f, 0.0f, 1.0f},
        {"extreme-highpass-drive-1", 0.9f, 1.0f, 0.2f, 1.0f, 1.0f},
    };
    for (const Extreme& extreme : extremes) {
        Setup setup;
        Patch patch = kGatePatch;
        for (const int32_t offset : {0, 24}) {
            patch[static_cast<size_t>(RESONANCE12 + offset)] = extreme.resonance;
            patch[static_cast<size_t>(DRIVE12 + offset)] = extreme.drive;
            patch[static_cast<size_t>(CUTOFF12 + offset)] = extreme.cutoff;
            patch[static_cast<size_t>(FLT12_TYPE + offset)] = extreme.filterType;
            patch[static_cast<size_t>(ACCENT12 + offset)] = extreme.accent;
            patch[static_cast<size_t>(ENVMOD12 + offset)] = 1.0f;
        }
        setup.patch = &patch;
        GateCase gateCase = makeCase(extreme.name, setup);
        Score score(gateCase, setup.sampleRate);
        standardPhrase(score);
        finish(gateCase);
        cases.push_back(std::move(gateCase));
    }
    for (const float value : {0.0f, 1.0f}) {
        Setup setup;
        Patch patch;
        patch.fill(value);
        setup.patch = &patch;
        GateCase gateCase = makeCase(value == 0.0f ? "every-parameter-0" : "every-parameter-1", setup);
        Score score(gateCase, setup.sampleRate);
        standardPhrase(score);
        finish(gateCase);
        cases.push_back(std::move(gateCase));
    }

    // The three velocity modes (off, inverted, direct) for cutoff, accent and drive.
    const std::pair<const char*, float> modes[] = {
        {"velocity-mode-off", 0.0f}, {"velocity-mode-inverted", 0.5f}, {"velocity-mode-direct", 1.0f}};
    for (const auto& [name, mode] : modes) {
        Setup setup;
        Patch patch = kGatePatch;
        for (const Parameter parameter : {CUTOFF12_VEL, ACCENT12_VEL, DRIVE12_VEL, CUTOFF34_VEL, ACCENT34_VEL, DRIVE34_VEL})
            patch[parameter] = mode;
        setup.patch = &patch;
        GateCase gateCase = makeCase(name, setup);
        Score score(gateCase, setup.sampleRate);
        staccato(score);
        score.note(1.25, 0.2, 50, 127);
        score.note(1.30, 0.2, 62, 1);  // legato: the velocity changes without a retrigger
        finish(gateCase);
        cases.push_back(std::move(gateCase));
    }

    // Long tails: the notes end early and the delay and the reverb ring on, down to silence.
    struct Tail {
        const char* name;
        float rate;
        float delayLevel, delayTime, feedback, reverbLevel, roomSize, damping;
        double seconds;
        bool accumulate;
        int32_t block;
    };
    const Tail tails[] = {
        {"tail-delay-feedback-max-48000", 48000.0f, 1.0f, 0.3f, 1.0f, 0.0f, 0.5f, 0.5f, 6.0, false, 512},
        {"tail-reverb-size-max-44100", 44100.0f, 0.0f, 0.5f, 0.5f, 1.0f, 1.0f, 0.0f, 6.0, false, 512},
        {"tail-both-effects-96000", 96000.0f, 0.8f, 0.6f, 0.9f, 0.9f, 0.9f, 0.3f, 5.0, true, 4096},
    };
    for (const Tail& tail : tails) {
        Setup setup;
        setup.sampleRate = tail.rate;
        setup.blocks = {tail.block};
        setup.accumulate = tail.accumulate;
        setup.seconds = tail.seconds;
        Patch patch = kGatePatch;
        patch[FX1_LEV] = tail.delayLevel;
        patch[FX1_TIME] = tail.delayTime;
        patch[FX1_FBCK] = tail.feedback;
        patch[FX2_LEV] = tail.reverbLevel;
        patch[FX2_SIZE] = tail.roomSize;
        patch[FX2_DAMP] = tail.damping;
        setup.patch = &patch;
        GateCase gateCase = makeCase(tail.name, setup);
        Score score(gateCase, tail.rate);
        score.note(0.0, 0.15, 45, 127);
        score.note(0.2, 0.15, 57, 100);
        score.note(0.3, 0.20, 64, 60);
        finish(gateCase);
        cases.push_back(std::move(gateCase));
    }
}

/// Random notes, legato and retriggered, with bend, volume and parameter automation.
void randomPhrase(Score& score, Random& random, double seconds, const std::vector<float>& automationValues)
{
    double time = 0.0;
    while (time < seconds - 0.3) {
        const double length = 0.02 + 0.3 * random.unit();
        score.note(time, length, 20 + random.below(90), 1 + random.below(127), random.below(16));
        time += 0.01 + 0.25 * random.unit();
        if (random.below(4) == 0)
            score.bend(time, random.below(16384));
        if (random.below(6) == 0)
            score.controller(time, 7, random.below(128));
        if (random.below(3) == 0) {
            const float value = automationValues.empty()
                                    ? random.parameterValue()
                                    : automationValues[static_cast<size_t>(random.below(static_cast<int32_t>(automationValues.size())))];
            score.parameter(time, random.below(kParameterCount), value);
        }
    }
}

void addRandom(std::vector<GateCase>& cases)
{
    const float rates[] = {44100.0f, 48000.0f, 96000.0f};
    const int32_t blocks[] = {1, 37, 64, 512, 4096, 100, 333};
    for (int n = 0; n < 16; ++n) {
        Random random(0x5A3E0000u + static_cast<uint64_t>(n));
        Setup setup;
        setup.sampleRate = rates[n % 3];
        setup.blocks = {blocks[n % 7]};
        setup.accumulate = n % 2 == 1;
        setup.seconds = 1.0;
        Patch patch;
        for (float& value : patch)
            value = random.parameterValue();
        setup.patch = &patch;
        GateCase gateCase = makeCase(numbered("random-patch", n), setup);
        Score score(gateCase, setup.sampleRate);
        score.tempo(0.0, 60.0 + 120.0 * random.unit());
        randomPhrase(score, random, setup.seconds, {});
        finish(gateCase);
        cases.push_back(std::move(gateCase));
    }

    // Finite values outside 0..1, which hosts can send and nothing clamps.
    const std::vector<float> outside = {-0.5f, 2.0f, 1.0e9f, -1.0e9f, 1.5f, -1.0e-3f, 1.0000001f, -0.0f, 3.4e38f, 1.0e-30f};
    const std::pair<const char*, float> everyParameter[] = {
        {"out-of-range-every-parameter-minus-0.5", -0.5f},
        {"out-of-range-every-parameter-2", 2.0f},
        {"out-of-range-every-parameter-1e9", 1.0e9f},
        {"out-of-range-every-parameter-minus-1e9", -1.0e9f},
    };
    for (const auto& [name, value] : everyParameter) {
        Setup setup;
        Patch patch;
        patch.fill(value);
        setup.patch = &patch;
        GateCase gateCase = makeCase(name, setup);
        gateCase.parametersInRange = false;
        Score score(gateCase, setup.sampleRate);
        standardPhrase(score);
        finish(gateCase);
        cases.push_back(std::move(gateCase));
    }
    for (int n = 0; n < 6; ++n) {
        Random random(0x0DD50000u + static_cast<uint64_t>(n));
        Setup setup;
        setup.sampleRate = rates[n % 3];
        setup.blocks = {blocks[(n + 3) % 7]};
        setup.accumulate = n % 2 == 0;
        setup.seconds = 1.0;
        Patch patch;
        for (float& value : patch)
            value = random.below(3) == 0 ? outside[static_cast<size_t>(random.below(static_cast<int32_t>(outside.size())))]
                                         : random.parameterValue();
        setup.patch = &patch;
        GateCase gateCase = makeCase(numbered("out-of-range-mixed", n), setup);
        gateCase.parametersInRange = false;
        Score score(gateCase, setup.sampleRate);
        randomPhrase(score, random, setup.seconds, outside);
        finish(gateCase);
        cases.push_back(std::move(gateCase));
    }
}

std::vector<GateCase> buildCases()
{
    std::vector<GateCase> cases;
    addPrograms(cases);
    addRatesAndBlocks(cases);
    addLifecycle(cases);
    addTempo(cases);
    addGlide(cases);
    addControllers(cases);
    addSound(cases);
    addRandom(cases);
    return cases;
}

}  // namespace

const std::vector<GateCase>& gateCases()
{
    static const std::vector<GateCase> cases = buildCases();
    return cases;
}

}  // namespace gorak::sameness
