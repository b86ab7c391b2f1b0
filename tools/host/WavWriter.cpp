#include "tools/host/WavWriter.h"

#include <cstring>

namespace gorak::host {

namespace {

constexpr uint16_t kFormatIeeeFloat = 3;
constexpr uint16_t kChannels = 2;
constexpr uint16_t kBitsPerSample = 32;
constexpr uint16_t kBytesPerFrame = kChannels * kBitsPerSample / 8;

void putLittleEndian(uint8_t*& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        *out++ = static_cast<uint8_t>(value >> (8 * i));
}

void putTag(uint8_t*& out, const char* tag)
{
    memcpy(out, tag, 4);
    out += 4;
}

}  // namespace

WavWriter::~WavWriter()
{
    close();
}

bool WavWriter::open(const std::string& path, uint32_t sampleRate)
{
    close();
    file = std::fopen(path.c_str(), "wb");
    frameCount = 0;
    rate = sampleRate;
    failed = file == nullptr;
    if (file != nullptr)
        writeHeader();
    return !failed;
}

void WavWriter::writeHeader()
{
    const uint32_t dataBytes = frameCount * kBytesPerFrame;
    uint8_t header[kHeaderBytes];
    uint8_t* out = header;
    putTag(out, "RIFF");
    putLittleEndian(out, kHeaderBytes - 8 + dataBytes, 4);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putLittleEndian(out, 18, 4);
    putLittleEndian(out, kFormatIeeeFloat, 2);
    putLittleEndian(out, kChannels, 2);
    putLittleEndian(out, rate, 4);
    putLittleEndian(out, rate * kBytesPerFrame, 4);
    putLittleEndian(out, kBytesPerFrame, 2);
    putLittleEndian(out, kBitsPerSample, 2);
    putLittleEndian(out, 0, 2);  // no extension
    putTag(out, "fact");
    putLittleEndian(out, 4, 4);
    putLittleEndian(out, frameCount, 4);
    putTag(out, "data");
    putLittleEndian(out, dataBytes, 4);
    if (std::fseek(file, 0, SEEK_SET) != 0 || std::fwrite(header, 1, sizeof header, file) != sizeof header)
        failed = true;
}

bool WavWriter::write(const float* left, const float* right, int32_t frames)
{
    if (file == nullptr)
        return false;
    uint8_t buffer[4096 * kBytesPerFrame];
    int32_t done = 0;
    while (done < frames) {
        const int32_t count = frames - done < 4096 ? frames - done : 4096;
        uint8_t* out = buffer;
        for (int32_t i = 0; i < count; ++i) {
            for (const float sample : {left[done + i], right[done + i]}) {
                uint32_t bits = 0;
                memcpy(&bits, &sample, sizeof bits);
                putLittleEndian(out, bits, 4);
            }
        }
        const size_t bytes = static_cast<size_t>(count) * kBytesPerFrame;
        if (std::fwrite(buffer, 1, bytes, file) != bytes)
            failed = true;
        done += count;
    }
    frameCount += static_cast<uint32_t>(frames);
    return !failed;
}

bool WavWriter::close()
{
    if (file == nullptr)
        return !failed;
    writeHeader();
    if (std::fclose(file) != 0)
        failed = true;
    file = nullptr;
    return !failed;
}

}  // namespace gorak::host
