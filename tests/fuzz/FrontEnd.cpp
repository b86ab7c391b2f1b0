/*
 * Plays one input as a life of a front end: beginLife(), then one request per leading byte, then
 * endLife(). Requests draw their arguments from the same input through the choose functions, and
 * the check functions report through fault(). A life stops early at its first finding, or when
 * canGoOn() says so. The counters and flags are reset at the start of play(), so one object can
 * play many inputs in turn.
 */
#include "tests/fuzz/FrontEnd.h"

#include "tests/fuzz/GuardedBuffer.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>

namespace gorak::fuzz {

namespace {

/// The trace text a life writes at most, in bytes, so a long input stays readable.
constexpr size_t kMostTraceBytes = 1 << 20;

}  // namespace

std::string FrontEnd::play(const uint8_t* data, size_t size, std::string* traceText)
{
    FuzzInput life(data, size);
    input = &life;
    trace = traceText;
    finding.clear();
    cleanLife = true;
    framesLeft = kFramesPerLife;
    depth = 0;
    beginLife();
    while (canGoOn() && finding.empty() && !life.exhausted())
        request(life.byte());
    // Runs after a finding too. The input pointer is cleared afterwards because it refers to a
    // local of this call.
    endLife();
    input = nullptr;
    trace = nullptr;
    return finding;
}

void FrontEnd::note(const char* format, ...)
{
    // The size is checked before a line is added, so a line begun under the limit is written
    // whole.
    if (trace == nullptr || trace->size() > kMostTraceBytes)
        return;
    char line[256];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    for (int32_t i = 0; i < depth; ++i)
        *trace += "  ";
    *trace += line;
    *trace += '\n';
}

void FrontEnd::fault(const std::string& what)
{
    // The first fault is the one returned; later ones appear only in the trace.
    if (finding.empty())
        finding = what;
    note("FAULT: %s", what.c_str());
}

int32_t FrontEnd::chooseIndex()
{
    constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();
    constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();
    const uint8_t b = in().byte();
    if (b < 200)
        return b % 66;
    static constexpr int32_t kOdd[] = {-1, -2, 127, 128, 255, 256, kInt32Min, kInt32Max};
    // Bytes 200 to 247 give each odd index six times: 205 % 8 is 5, hence 256. The last eight byte
    // values take a full 32-bit index from the input.
    if (b < 248)
        return kOdd[b % 8];
    return static_cast<int32_t>(in().bits32());
}

float FrontEnd::chooseValue()
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    const uint8_t b = in().byte();
    // Dividing by 191 makes both ends reachable: byte 0 gives 0 and byte 191 gives exactly 1.
    if (b < 192)
        return static_cast<float>(b) / 191.0f;
    static constexpr float kSpecial[] = {
        0.0f,  1.0f,  -0.0f,  kNaN,          kInfinity, -kInfinity,  1e-45f, 1.0000001f,
        -1e-7f, 2.0f, -1.0f, 1e30f, -1e30f, 3.4028235e38f, 0.5f, 0.99999994f,
    };
    if (b < 240)
        return kSpecial[b % 16];
    return in().floatBits();
}

void FrontEnd::sentValue(float value)
{
    // A finite value outside 0 to 1 ends the audio checks for the rest of the life. NaN and the
    // infinities do not, so output after them is still checked.
    if (std::isfinite(value) && !(value >= 0.0f && value <= 1.0f))
        cleanLife = false;
}

bool FrontEnd::takeFrames(int64_t frames)
{
    // A request over the budget is refused whole and costs nothing.
    if (frames > framesLeft)
        return false;
    framesLeft -= frames;
    return true;
}

void FrontEnd::checkAudio(const char* call, const float* const* channels, int32_t channelCount, int32_t frames,
                          float base)
{
    if (!cleanLife)
        return;
    for (int32_t c = 0; c < channelCount; ++c) {
        for (int32_t i = 0; i < frames; ++i) {
            const float sample = channels[c][i];
            // The finite test is needed because a NaN sample would compare false against the
            // bound. Only the first bad sample is reported.
            if (!std::isfinite(sample) || std::fabs(sample - base) > kOutputBound) {
                char text[160];
                snprintf(text, sizeof text, "%s of %d frames: sample %d of channel %d is %g", call, frames, i, c,
                         static_cast<double>(sample));
                fault(text);
                return;
            }
        }
    }
}

void FrontEnd::checkText(const char* request, GuardedBuffer& buffer, bool mustTerminate)
{
    // An overrun takes precedence, so one call reports at most one of the two faults.
    if (!buffer.guardIntact())
        fault(std::string(request) + " wrote past the host's buffer of " + std::to_string(buffer.size()) + " bytes");
    else if (mustTerminate && !buffer.terminated())
        fault(std::string(request) + " left the host's buffer of " + std::to_string(buffer.size()) +
              " bytes without a terminating zero");
}

}  // namespace gorak::fuzz
