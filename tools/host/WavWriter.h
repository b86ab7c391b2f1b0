#pragma once
// A stereo WAV file written block by block into an OutputFile: the header first, whole, for
// the frame count given at the start (see WavHeader.h), then the samples in the chosen format.

#include "tools/host/OutputFile.h"
#include "tools/host/SampleEncoder.h"
#include "tools/host/WavHeader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gorak::host {

class WavWriter {
public:
    /// rf64 writes an RF64 header even for a file that fits RIFF.
    WavWriter(OutputFile& file, SampleFormat format, uint32_t sampleRate, uint64_t frames, bool rf64 = false);

    /// The header; false with the reason in error.
    bool begin(std::string& error);
    /// Interleaves frames samples of left and right.
    bool write(const float* left, const float* right, int32_t frames, std::string& error);
    /// Checks that the frames the header announced were all written, then commits the file.
    bool finish(std::string& error);

    uint64_t framesWritten() const { return written; }
    int64_t clippedSamples() const { return encoder.clippedSamples(); }

private:
    OutputFile& file;
    SampleFormat format;
    uint32_t sampleRate;
    uint64_t frames;
    bool rf64;
    uint64_t written = 0;
    SampleEncoder encoder;
    std::vector<uint8_t> bytes;
};

}  // namespace gorak::host
