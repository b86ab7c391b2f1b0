#pragma once
// 32-bit float stereo WAV files (WAVE_FORMAT_IEEE_FLOAT with its fact chunk), written frame by
// frame as blocks arrive; the sizes in the header are filled in when the file is closed.

#include <cstdint>
#include <cstdio>
#include <string>

namespace gorak::host {

class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    bool open(const std::string& path, uint32_t sampleRate);
    /// Interleaves frames samples of left and right.
    bool write(const float* left, const float* right, int32_t frames);
    /// Writes the final sizes; false when any write failed.
    bool close();

    /// Bytes of everything before the samples.
    static constexpr uint32_t kHeaderBytes = 58;

private:
    std::FILE* file = nullptr;
    uint32_t frameCount = 0;
    uint32_t rate = 0;
    bool failed = false;

    void writeHeader();
};

}  // namespace gorak::host
