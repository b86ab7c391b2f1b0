/*
 * Computes the sizes of a stereo WAV file and builds its header from the sample format, rate and
 * frame count alone. wavHeader first settles between RIFF and RF64, then appends the chunks field
 * by field to a HeaderBytes. The header length constants, wavFileBytes and the chunks written
 * there describe the same layout, so a change to one has to be made in the others.
 */
#include "tools/host/WavHeader.h"

#include <cstring>

namespace gorak::host {

const SampleFormatName kSampleFormatNames[3] = {
    {"float", SampleFormat::Float32, "32-bit float"},
    {"pcm24", SampleFormat::Pcm24, "24-bit PCM"},
    {"pcm16", SampleFormat::Pcm16, "16-bit PCM"},
};

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatIeeeFloat = 3;
constexpr uint32_t kUnknownSize = 0xFFFFFFFF;  // a 32-bit size whose value is in ds64

// 12 bytes of RIFF and WAVE, 8 + 18 of fmt, 8 + 4 of fact and the 8 that open data: 58.
constexpr uint64_t kFloatHeaderBytes = 58;  // RIFF, fmt (18 bytes), fact, data
// 12 + (8 + 16) + 8 = 44; integer PCM has no fact chunk.
constexpr uint64_t kPcmHeaderBytes = 44;  // RIFF, fmt (16 bytes), data
// The chunk's own 8-byte head, then three 8-byte sizes and a 4-byte table count.
constexpr uint64_t kDs64ChunkBytes = 8 + 28;

bool isFloat(SampleFormat format)
{
    return format == SampleFormat::Float32;
}

uint64_t riffHeaderBytes(SampleFormat format)
{
    return isFloat(format) ? kFloatHeaderBytes : kPcmHeaderBytes;
}

struct HeaderBytes {
    std::vector<uint8_t> bytes;

    // text must have at least four characters; the terminating zero is not copied.
    void tag(const char* text) { bytes.insert(bytes.end(), text, text + 4); }

    // Appends the low count bytes, lowest first: little(0x1234, 2) adds 34 12 in hex. Higher bytes
    // are dropped silently, so the value has to fit.
    void little(uint64_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
};

}  // namespace

// The match is exact, case included; format is left alone when no name fits.
bool parseSampleFormat(const std::string& name, SampleFormat& format)
{
    for (const SampleFormatName& entry : kSampleFormatNames) {
        if (name == entry.name) {
            format = entry.format;
            return true;
        }
    }
    return false;
}

const char* sampleFormatDescription(SampleFormat format)
{
    for (const SampleFormatName& entry : kSampleFormatNames)
        if (entry.format == format)
            return entry.description;
    return "";
}

int bytesPerSample(SampleFormat format)
{
    switch (format) {
    case SampleFormat::Float32: return 4;
    case SampleFormat::Pcm24: return 3;
    case SampleFormat::Pcm16: return 2;
    }
    return 4;
}

// The RIFF size leaves out its own first 8 bytes. For 16-bit PCM that makes 36 + 4 * frames, so
// 1073741814 frames still fit and one more needs RF64.
bool needsRf64(SampleFormat format, uint64_t frames)
{
    const uint64_t dataBytes = frames * bytesPerFrame(format);
    return riffHeaderBytes(format) - 8 + dataBytes > kUnknownSize;
}

// No pad byte is counted: a stereo frame takes 8, 6 or 4 bytes, so the data chunk has an even
// length.
uint64_t wavFileBytes(SampleFormat format, uint64_t frames, bool rf64)
{
    return riffHeaderBytes(format) + (rf64 || needsRf64(format, frames) ? kDs64ChunkBytes : 0)
           + frames * bytesPerFrame(format);
}

std::vector<uint8_t> wavHeader(SampleFormat format, uint32_t sampleRate, uint64_t frames, bool forceRf64)
{
    const bool rf64 = forceRf64 || needsRf64(format, frames);
    const uint64_t dataBytes = frames * bytesPerFrame(format);
    // Takes the settled rf64, so that the ds64 chunk is counted. A forced 16-bit file with no
    // frames has 44 + 36 = 80 bytes and a RIFF size of 72.
    const uint64_t fileBytes = wavFileBytes(format, frames, rf64);
    const auto bits = static_cast<uint16_t>(8 * bytesPerSample(format));
    const auto frameBytes = static_cast<uint16_t>(bytesPerFrame(format));

    HeaderBytes out;
    out.tag(rf64 ? "RF64" : "RIFF");
    out.little(rf64 ? kUnknownSize : fileBytes - 8, 4);
    out.tag("WAVE");
    if (rf64) {
        out.tag("ds64");
        out.little(28, 4);
        out.little(fileBytes - 8, 8);  // RIFF size
        out.little(dataBytes, 8);  // data size
        out.little(frames, 8);  // sample count of the fact chunk
        out.little(0, 4);  // no table of other chunk sizes
    }
    out.tag("fmt ");
    out.little(isFloat(format) ? 18 : 16, 4);
    out.little(isFloat(format) ? kFormatIeeeFloat : kFormatPcm, 2);
    out.little(kWavChannels, 2);
    out.little(sampleRate, 4);
    // Bytes per second, 44100 * 4 = 176400 for 16-bit PCM; widened first so that the product
    // cannot wrap in 32 bits.
    out.little(static_cast<uint64_t>(sampleRate) * frameBytes, 4);
    out.little(frameBytes, 2);
    out.little(bits, 2);
    if (isFloat(format)) {
        out.little(0, 2);  // no format extension
        out.tag("fact");
        out.little(4, 4);
        // frames fits in 32 bits whenever the file is not RF64, since its data size does too.
        out.little(rf64 ? kUnknownSize : frames, 4);
    }
    out.tag("data");
    out.little(rf64 ? kUnknownSize : dataBytes, 4);
    return out.bytes;
}

}  // namespace gorak::host
