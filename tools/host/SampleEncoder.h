#pragma once
// Float samples into the bytes of a WAV file's data chunk, frame by frame (left, right), little
// endian. Float samples are stored as they are, bit for bit. Integer PCM adds TPDF dither before
// rounding: the difference of two uniform random values, one step (LSB) of the target format
// wide each, so that the rounding error is independent of the signal instead of distortion.
// Values beyond full scale are clipped to the largest code and counted. The dither comes from a
// generator with a fixed start: the same render gives the same file.

#include "tools/host/WavHeader.h"

#include <cstdint>

namespace gorak::host {

class SampleEncoder {
public:
    explicit SampleEncoder(SampleFormat format, uint32_t ditherSeed = kDefaultDitherSeed);

    /// Writes frames * bytesPerFrame(format) bytes to out.
    void encode(const float* left, const float* right, int32_t frames, uint8_t* out);

    /// Integer samples that had to be clipped to full scale so far.
    int64_t clippedSamples() const { return clipped; }

    static constexpr uint32_t kDefaultDitherSeed = 0x2545F491u;

private:
    SampleFormat format;
    uint32_t random;
    int64_t clipped = 0;
    double scale;  // steps per unit of full scale (integer formats)
    double lowest;  // the smallest and the largest code
    double highest;

    double uniform();
    uint8_t* encodeInteger(float sample, uint8_t* out);
};

}  // namespace gorak::host
