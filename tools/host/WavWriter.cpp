/*
 * Writes a stereo WAV file of a length fixed in advance. begin must come first, then write as
 * often as needed, then finish, which compares the frames written with the number the header
 * announced. Samples pass through the encoder into one reused buffer and from there to the file.
 */
#include "tools/host/WavWriter.h"

#include <algorithm>

namespace gorak::host {

namespace {

// Size of the reused buffer in frames; longer writes are split, 10000 frames into 4096, 4096 and
// 1808.
constexpr int32_t kFramesPerChunk = 4096;

}  // namespace

WavWriter::WavWriter(OutputFile& outputFile, SampleFormat sampleFormat, uint32_t rate, uint64_t frameCount,
                     bool alwaysRf64)
    : file(outputFile), format(sampleFormat), sampleRate(rate), frames(frameCount), rf64(alwaysRf64),
      encoder(sampleFormat),
      bytes(kFramesPerChunk * bytesPerFrame(sampleFormat))
{
}

bool WavWriter::begin(std::string& error)
{
    const std::vector<uint8_t> header = wavHeader(format, sampleRate, frames, rf64);
    return file.write(header.data(), header.size(), error);
}

bool WavWriter::write(const float* left, const float* right, int32_t count, std::string& error)
{
    // Checked before anything is encoded, so a block that is too long is refused whole.
    if (written + static_cast<uint64_t>(count) > frames) {
        error = "more frames than the header announces";
        return false;
    }
    for (int32_t done = 0; done < count;) {
        const int32_t part = std::min(count - done, kFramesPerChunk);
        encoder.encode(left + done, right + done, part, bytes.data());
        if (!file.write(bytes.data(), static_cast<size_t>(part) * bytesPerFrame(format), error))
            return false;
        done += part;
    }
    // Counted after the last part, so a write that fails midway adds nothing.
    written += static_cast<uint64_t>(count);
    return true;
}

bool WavWriter::finish(std::string& error)
{
    // A file shorter than its header says is discarded, not committed.
    if (written != frames) {
        error = std::to_string(written) + " frames written, the header announces " + std::to_string(frames);
        file.discard();
        return false;
    }
    return file.commit(error);
}

}  // namespace gorak::host
