#pragma once
// The half of the fuzzing host that every front end shares. A front end plays one door of Gorak
// (the VST 2 binary through its entry, the LV2 bundle through its descriptors, gorak-host's
// readers) with hostile inputs; this base reads the input as a stream of requests, keeps the
// trace of the life and its first fault, and holds the checks that are the same at every door:
//
// - while every value the host has sent is finite and in range, every output sample is finite
//   and within kOutputBound (of what an accumulating call found in the buffer);
// - nothing the plug-in writes into a host's buffer runs past it (guard bytes behind each), and
//   a text it writes there ends inside it;
// - the sanitizers (address, undefined behaviour, leaks) and, in a campaign, time and memory
//   limits per input see everything else.
//
// A front end derives from it, answers request() with one of its requests (up to 32, picked by
// a byte of the input) and reports what it finds through fault(); see tests/fuzz/README.md.

#include "tests/fuzz/FuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The trace formats as C99 does, on mingw-w64 too (its C++ builds use the ANSI stdio).
#if defined(__MINGW32__)
#define GORAK_FUZZ_PRINTF(text, first) __attribute__((format(gnu_printf, text, first)))
#else
#define GORAK_FUZZ_PRINTF(text, first) __attribute__((format(printf, text, first)))
#endif

namespace gorak::fuzz {

class GuardedBuffer;

/// The largest output sample the checks accept while the host has sent only values in range.
constexpr float kOutputBound = 64.0f;

/// What a campaign and the replay tool allow one input, whatever the front end.
struct InputLimits {
    int32_t seconds;
    int32_t memoryMiB;
};

class FrontEnd {
public:
    virtual ~FrontEnd() = default;

    /// Plays one life from the input. Returns the first fault found (empty when none). With
    /// trace, every request is written to it, one a line.
    std::string play(const uint8_t* data, size_t size, std::string* trace = nullptr);

    /// The trace of the life being played: a line, indented by the depth of nested calls.
    void note(const char* format, ...) GORAK_FUZZ_PRINTF(2, 3);
    /// Records a fault; the first one ends the life after the request that found it.
    void fault(const std::string& what);

protected:
    /// Called before the first request and after the last one of every life.
    virtual void beginLife() = 0;
    virtual void endLife() = 0;
    /// Plays the request the byte picks (the front end's own table of up to 32 slots).
    virtual void request(uint8_t choice) = 0;
    /// False when nothing can be played any more (the plug-in gave no instance to talk to).
    virtual bool canGoOn() const { return true; }

    FuzzInput& in() { return *input; }
    bool faulted() const { return !finding.empty(); }

    /// A parameter or program index: mostly the 62 parameters and the 64 programs and a few past
    /// both, else negative, large and any 32-bit ones.
    int32_t chooseIndex();
    /// A parameter value: mostly steps of 0..1, else the edges, NaN, the infinities, values out
    /// of range and any bit pattern.
    float chooseValue();

    /// Marks the life unclean when a finite value outside 0..1 reaches the plug-in: it takes
    /// such values as they stand, and what it renders then is no longer bounded. NaN and the
    /// infinities it ignores, so they leave the life clean.
    void sentValue(float value);
    bool clean() const { return cleanLife; }

    /// Frames for one more call: false (and the call is skipped) once the life has rendered
    /// kFramesPerLife, so that every input runs quickly.
    bool takeFrames(int64_t frames);

    /// The output of a call while the life is clean: every sample finite and within
    /// kOutputBound of base (what an accumulating call found in the buffer).
    void checkAudio(const char* call, const float* const* channels, int32_t channelCount, int32_t frames,
                    float base);
    /// The guard behind a host's buffer intact, and with mustTerminate a zero inside it.
    void checkText(const char* request, GuardedBuffer& buffer, bool mustTerminate);

    /// Calls made from inside the plug-in's callbacks (the host reacting to one) nest this deep.
    int32_t depth = 0;

    /// Four of the longest blocks hosts give.
    static constexpr int64_t kFramesPerLife = 1 << 15;

private:
    FuzzInput* input = nullptr;
    std::string* trace = nullptr;
    std::string finding;
    bool cleanLife = true;
    int64_t framesLeft = 0;
};

}  // namespace gorak::fuzz
