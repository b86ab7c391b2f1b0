#pragma once
// The header of a stereo WAV file, written in full before the first sample: the frame count is
// known when a render starts, so the header never has to be rewritten, and a file on standard
// output is as complete as one on disk. Three sample formats: 32-bit float (WAVE_FORMAT_IEEE_FLOAT
// with its fact chunk, a 58-byte header) and 24- and 16-bit integer PCM (a 44-byte header). When
// the sizes do not fit the 32-bit fields of RIFF (a file past 4 GiB), the file is an RF64 file
// (EBU Tech 3306): "RF64" in place of "RIFF", the 32-bit sizes set to 0xFFFFFFFF and the real
// ones in a ds64 chunk right after "WAVE".

#include <cstdint>
#include <string>
#include <vector>

namespace gorak::host {

enum class SampleFormat { Float32, Pcm24, Pcm16 };

struct SampleFormatName {
    const char* name;
    SampleFormat format;
    const char* description;
};

/// The names --format accepts, the default first.
extern const SampleFormatName kSampleFormatNames[3];

bool parseSampleFormat(const std::string& name, SampleFormat& format);
const char* sampleFormatDescription(SampleFormat format);

constexpr uint16_t kWavChannels = 2;

int bytesPerSample(SampleFormat format);
inline uint64_t bytesPerFrame(SampleFormat format)
{
    return kWavChannels * static_cast<uint64_t>(bytesPerSample(format));
}

/// The header of a file that holds frames stereo frames; RF64 when it needs to be, or always
/// with rf64 (a file named .rf64).
std::vector<uint8_t> wavHeader(SampleFormat format, uint32_t sampleRate, uint64_t frames, bool rf64 = false);

/// Header and samples: the size of the whole file.
uint64_t wavFileBytes(SampleFormat format, uint64_t frames, bool rf64 = false);

/// True when a file of that many frames has to be RF64.
bool needsRf64(SampleFormat format, uint64_t frames);

}  // namespace gorak::host
