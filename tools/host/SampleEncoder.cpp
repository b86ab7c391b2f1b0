/*
 * Turns stereo float blocks into interleaved little-endian bytes. encode copies the bits of each
 * sample for the float format and hands the integer formats to encodeInteger, which scales,
 * dithers, rounds and clips. Generator state and clip count carry over between calls, so blocks
 * must arrive in playing order to reproduce a file.
 */
#include "tools/host/SampleEncoder.h"

#include <cmath>
#include <cstring>

namespace gorak::host {

// A zero state would stay zero forever in xorshift, hence the replacement seed.
SampleEncoder::SampleEncoder(SampleFormat sampleFormat, uint32_t ditherSeed)
    : format(sampleFormat), random(ditherSeed != 0 ? ditherSeed : kDefaultDitherSeed)
{
    // Pcm16 gives scale 32768 and codes from -32768 to 32767.
    const int bits = 8 * bytesPerSample(format);
    scale = std::ldexp(1.0, bits - 1);
    lowest = -scale;
    highest = scale - 1.0;
}

double SampleEncoder::uniform()
{
    // xorshift32: plenty for dither, and the same on every platform.
    random ^= random << 13;
    random ^= random >> 17;
    random ^= random << 5;
    return static_cast<double>(random >> 8) * 0x1p-24;
}

uint8_t* SampleEncoder::encodeInteger(float sample, uint8_t* out)
{
    // Non-finite samples become 0: NaN would pass both range comparisons below and reach an
    // undefined integer cast.
    const double value = std::isfinite(sample) ? sample * scale : 0.0;
    const double dithered = value + (uniform() - uniform());
    double rounded = std::floor(dithered + 0.5);
    if (rounded < lowest || rounded > highest) {
        ++clipped;
        rounded = rounded < lowest ? lowest : highest;
    }
    const auto code = static_cast<uint32_t>(static_cast<int32_t>(rounded));
    for (int i = 0; i < bytesPerSample(format); ++i)
        *out++ = static_cast<uint8_t>(code >> (8 * i));
    return out;
}

void SampleEncoder::encode(const float* left, const float* right, int32_t frames, uint8_t* out)
{
    for (int32_t i = 0; i < frames; ++i) {
        for (const float sample : {left[i], right[i]}) {
            if (format == SampleFormat::Float32) {
                uint32_t bits = 0;
                memcpy(&bits, &sample, sizeof bits);
                for (int b = 0; b < 4; ++b)
                    *out++ = static_cast<uint8_t>(bits >> (8 * b));
            } else {
                out = encodeInteger(sample, out);
            }
        }
    }
}

}  // namespace gorak::host
