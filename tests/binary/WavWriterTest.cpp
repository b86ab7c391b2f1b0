/*
 * Checks the WAV output code from the header arithmetic up to the finished file. The header tests
 * decode the bytes that wavHeader returns and compare every size with one worked out from frames
 * and bytes per frame, on both sides of the 32-bit limit where RIFF gives way to RF64. The writer
 * tests pass an open OutputFile to a WavWriter and go through begin, write and finish in that
 * order, watching that the target path changes only when the file is complete. The encoder tests
 * feed SampleEncoder known signals and decode its little-endian output again with the same helper.
 */
#include "tools/host/SampleEncoder.h"
#include "tools/host/WavHeader.h"
#include "tools/host/WavWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace gorak::host {
namespace {

// Builds a little-endian number by going from the highest byte down to the lowest: the bytes 80 BB
// 00 00 give 0xBB80, which is 48000. A read past the end throws from at(), so a header that is too
// short fails the test.
uint64_t field(const std::vector<uint8_t>& bytes, size_t at, int size)
{
    uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | bytes.at(at + static_cast<size_t>(i));
    return value;
}

// The iterators are not bounds-checked, so at + 4 must not exceed the size of bytes.
std::string tag(const std::vector<uint8_t>& bytes, size_t at)
{
    return std::string(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at) + 4);
}

// A file that cannot be opened gives an empty vector, the same as an empty file. The writer test
// relies on this to see that nothing is in place yet.
std::vector<uint8_t> readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Tells by opening for reading, so a file that is there but unreadable counts as absent.
bool exists(const std::string& path)
{
    return std::ifstream(path).good();
}

// The largest float file that RIFF's 32-bit size holds: 58 header bytes, 8 bytes a frame.
constexpr uint64_t kLargestRiffFloatFrames = (0xFFFFFFFFull - 50) / 8;

TEST(WavHeaderTest, RiffHeadersOfEachFormat)
{
    struct Case {
        SampleFormat format;
        uint32_t rate;
        uint64_t frames;
        size_t headerBytes;
        int formatTag, bits, blockAlign;
    };
    // The last case is the upper edge of RIFF: 536870905 frames give a size field of 50 + 8 x
    // 536870905 = 4294967290, and one frame more would no longer fit in 32 bits.
    const Case cases[] = {
        {SampleFormat::Float32, 48000, 3, 58, 3, 32, 8},
        {SampleFormat::Pcm24, 44100, 1000, 44, 1, 24, 6},
        {SampleFormat::Pcm16, 96000, 7, 44, 1, 16, 4},
        {SampleFormat::Float32, 44100, kLargestRiffFloatFrames, 58, 3, 32, 8},
    };
    for (const Case& c : cases) {
        // The sum differs from case to case (61, 1044, 51 and a very large one), so it names the
        // failing case.
        SCOPED_TRACE(c.headerBytes + c.frames);
        const std::vector<uint8_t> header = wavHeader(c.format, c.rate, c.frames);
        const uint64_t dataBytes = c.frames * static_cast<uint64_t>(c.blockAlign);
        // Has to be fatal, because tag() below reads at fixed offsets without a bounds check.
        ASSERT_EQ(header.size(), c.headerBytes);
        EXPECT_FALSE(needsRf64(c.format, c.frames));
        EXPECT_EQ(tag(header, 0), "RIFF");
        // The RIFF size leaves out its own eight bytes, the tag and the size field. For the first
        // case that is 58 - 8 + 24 = 74.
        EXPECT_EQ(field(header, 4, 4), c.headerBytes - 8 + dataBytes);
        EXPECT_EQ(tag(header, 8), "WAVE");
        EXPECT_EQ(tag(header, 12), "fmt ");
        EXPECT_EQ(field(header, 20, 2), static_cast<uint64_t>(c.formatTag));
        EXPECT_EQ(field(header, 22, 2), 2u);
        EXPECT_EQ(field(header, 24, 4), c.rate);
        // Bytes per second, multiplied in 64 bits so that the expected value itself cannot wrap:
        // 44100 x 6 = 264600 for the 24-bit case.
        EXPECT_EQ(field(header, 28, 4), uint64_t{c.rate} * static_cast<uint64_t>(c.blockAlign));
        EXPECT_EQ(field(header, 32, 2), static_cast<uint64_t>(c.blockAlign));
        EXPECT_EQ(field(header, 34, 2), static_cast<uint64_t>(c.bits));
        // Float headers are 14 bytes longer than PCM ones: the fmt body has 18 bytes instead of
        // 16, and a 12-byte fact chunk with the frame count follows it. So fact starts at 12 + 8 +
        // 18 = 38 and its count at 46.
        if (c.format == SampleFormat::Float32) {
            EXPECT_EQ(tag(header, 38), "fact");
            EXPECT_EQ(field(header, 46, 4), c.frames);
        }
        EXPECT_EQ(tag(header, c.headerBytes - 8), "data");
        EXPECT_EQ(field(header, c.headerBytes - 4, 4), dataBytes);
        EXPECT_EQ(wavFileBytes(c.format, c.frames), c.headerBytes + dataBytes);
    }
}

TEST(WavHeaderTest, Rf64OnceTheSizesPassThirtyTwoBits)
{
    // One frame past the largest RIFF file; an hour at 192 kHz, which RIFF's sizes would wrap
    // to 13 min 23 s; 24-bit PCM for a day at 768 kHz.
    struct Case {
        SampleFormat format;
        uint32_t rate;
        uint64_t frames;
    };
    // In the first and last cases the sample data alone would still fit in 32 bits; it is the RIFF
    // size that overflows. The last one has 1073741815 x 4 = 4294967260 data bytes, and 36 header
    // bytes more make exactly 2^32.
    const Case cases[] = {
        {SampleFormat::Float32, 44100, kLargestRiffFloatFrames + 1},
        {SampleFormat::Float32, 192000, 3600ull * 192000},
        {SampleFormat::Pcm24, 768000, 86400ull * 768000},
        {SampleFormat::Pcm16, 44100, (0xFFFFFFFFull - 36) / 4 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        ASSERT_TRUE(needsRf64(c.format, c.frames));
        const std::vector<uint8_t> header = wavHeader(c.format, c.rate, c.frames);
        const uint64_t dataBytes = c.frames * bytesPerFrame(c.format);
        const size_t fmtBytes = c.format == SampleFormat::Float32 ? 18 : 16;
        // The ds64 chunk comes between WAVE and fmt and takes 8 + 28 = 36 bytes, which moves
        // everything after it.
        const size_t fmtAt = 12 + 36;
        EXPECT_EQ(tag(header, 0), "RF64");
        // All ones here and in the data size below tell a reader to take the real sizes from the
        // 64-bit fields of ds64.
        EXPECT_EQ(field(header, 4, 4), 0xFFFFFFFFu);
        EXPECT_EQ(tag(header, 8), "WAVE");
        EXPECT_EQ(tag(header, 12), "ds64");
        EXPECT_EQ(field(header, 16, 4), 28u);
        EXPECT_EQ(field(header, 20, 8), header.size() - 8 + dataBytes);  // RIFF size
        EXPECT_EQ(field(header, 28, 8), dataBytes);
        EXPECT_EQ(field(header, 36, 8), c.frames);
        // The length of the optional chunk size table, which is empty.
        EXPECT_EQ(field(header, 44, 4), 0u);
        EXPECT_EQ(tag(header, fmtAt), "fmt ");
        EXPECT_EQ(field(header, fmtAt + 4, 4), fmtBytes);
        EXPECT_EQ(field(header, fmtAt + 12, 4), c.rate);
        EXPECT_EQ(tag(header, header.size() - 8), "data");
        EXPECT_EQ(field(header, header.size() - 4, 4), 0xFFFFFFFFu);
        EXPECT_EQ(wavFileBytes(c.format, c.frames), header.size() + dataBytes);
    }
    // A literal that does not depend on the formulas above: 691200000 frames x 8 bytes =
    // 5529600000, plus a 94-byte header less 8.
    EXPECT_EQ(field(wavHeader(SampleFormat::Float32, 192000, 3600ull * 192000), 20, 8), 5529600086u);
}

TEST(WavWriterTest, SamplesBitForBitAfterTheHeaderThenTheFileIsInPlace)
{
    const std::string path = ::testing::TempDir() + "gorak_wav_writer_test.wav";
    // A file left by an earlier run would make the check for an empty path below fail.
    std::remove(path.c_str());
    const float left[] = {0.5f, -1.0f, 0.25f};
    const float right[] = {0.0f, 2.0f, -0.125f};
    OutputFile file;
    std::string error;
    ASSERT_TRUE(file.open(path, error)) << error;
    // The frame count is given up front because the header, which holds the sizes, goes out before
    // the samples.
    WavWriter wav(file, SampleFormat::Float32, 48000, 3);
    ASSERT_TRUE(wav.begin(error)) << error;
    ASSERT_TRUE(wav.write(left, right, 2, error)) << error;
    EXPECT_TRUE(readFile(path).empty()) << "the file is in place before it is complete";
    // A second, shorter write shows that the blocks join without a gap.
    ASSERT_TRUE(wav.write(left + 2, right + 2, 1, error)) << error;
    ASSERT_TRUE(wav.finish(error)) << error;
    const std::vector<uint8_t> bytes = readFile(path);
    // Removed before the assertions, so that a failure leaves nothing behind in the temporary
    // directory.
    std::remove(path.c_str());
    ASSERT_EQ(bytes.size(), 58u + 3 * 8);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 58), wavHeader(SampleFormat::Float32, 48000, 3));
    // Frames are interleaved, left before right. The 2.0 lies beyond full scale and must still
    // come through unchanged, since float output is not clipped.
    const float expected[] = {0.5f, 0.0f, -1.0f, 2.0f, 0.25f, -0.125f};
    for (size_t i = 0; i < std::size(expected); ++i) {
        float sample = 0.0f;
        const auto bits = static_cast<uint32_t>(field(bytes, 58 + 4 * i, 4));
        // Copies the bit pattern; a cast would convert the integer's value instead.
        memcpy(&sample, &bits, sizeof sample);
        EXPECT_EQ(sample, expected[i]) << i;
    }
}

TEST(WavWriterTest, FewerFramesThanAnnouncedLeaveNoFileAndAnOlderOneStands)
{
    const std::string path = ::testing::TempDir() + "gorak_wav_writer_short.wav";
    {
        // The inner scope closes the stream, so the older file is complete on disk before
        // OutputFile opens the same path.
        std::ofstream older(path, std::ios::binary);
        older << "older";
    }
    const float sample = 0.0f;
    OutputFile file;
    std::string error;
    ASSERT_TRUE(file.open(path, error)) << error;
    // Taken while the file is open, to look for the temporary file after finish has failed.
    const std::string temporary = file.temporaryPath();
    WavWriter wav(file, SampleFormat::Pcm16, 44100, 2);
    ASSERT_TRUE(wav.begin(error));
    ASSERT_TRUE(wav.write(&sample, &sample, 1, error));
    // One frame is written and two are announced, so two more are refused. The refused call must
    // not count any of them: the error from finish below still speaks of 1 frame.
    EXPECT_FALSE(wav.write(&sample, &sample, 2, error)) << "more than announced";
    EXPECT_FALSE(wav.finish(error));
    EXPECT_NE(error.find("1 frames written"), std::string::npos) << error;
    const std::vector<uint8_t> bytes = readFile(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "older");
    // The OutputFile is still in scope here, so it is the failed finish, not the destructor, that
    // has to remove the temporary file.
    EXPECT_FALSE(exists(temporary)) << temporary << " is left behind";
    std::remove(path.c_str());
}

TEST(OutputFileTest, UnwritablePlacesFailWithTheSystemsReason)
{
    struct Case {
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {"/nonexistent-directory/out.wav", "No such file or directory"},
        {::testing::TempDir(), "is a directory"},
    };
    for (const Case& c : cases) {
        OutputFile file;
        std::string error;
        EXPECT_FALSE(file.open(c.path, error)) << c.path;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // The message must also name the path, so that the user can tell which file failed.
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
    }
}

TEST(OutputFileTest, WithoutACommitTheTemporaryFileGoes)
{
    const std::string path = ::testing::TempDir() + "gorak_output_file_discarded.wav";
    std::remove(path.c_str());
    // Declared outside the block because the path is needed after the OutputFile has been
    // destroyed.
    std::string temporary;
    {
        OutputFile file;
        std::string error;
        ASSERT_TRUE(file.open(path, error)) << error;
        temporary = file.temporaryPath();
        // rfind with position 0 can match only at the start, so this tests that the name begins
        // with the prefix.
        ASSERT_EQ(temporary.rfind(OutputFile::temporaryPrefix(path), 0), 0u) << temporary;
        ASSERT_TRUE(file.write("abc", 3, error));
        std::string flushed(300 * 1024, 'x');  // past the buffer: bytes reach the temporary file
        ASSERT_TRUE(file.write(flushed.data(), flushed.size(), error));
        // Shows that the temporary file really existed; otherwise its absence below would prove
        // nothing.
        EXPECT_FALSE(readFile(temporary).empty());
    }
    EXPECT_FALSE(exists(temporary)) << temporary << " is left behind";
    EXPECT_FALSE(exists(path));
}

// TPDF dither of one step each side: the rounding error stays within 1.5 steps, and its mean
// is the signal's, also for a signal smaller than one step, which plain rounding would lose.
TEST(SampleEncoderTest, DitheredPcmFollowsTheSignalOnAverage)
{
    struct Case {
        SampleFormat format;
        double steps;  // the input in steps of the format
    };
    const Case cases[] = {{SampleFormat::Pcm16, 0.0},  {SampleFormat::Pcm16, 0.25},    {SampleFormat::Pcm16, -0.4},
                          {SampleFormat::Pcm16, 1000.5}, {SampleFormat::Pcm24, 0.3},   {SampleFormat::Pcm24, -77777.75}};
    // Two channels give 40000 samples. Dither and rounding together have a standard deviation of
    // about 0.5 steps, so their mean strays by about 0.5 / 200 = 0.0025, well inside the 0.02
    // allowed below.
    constexpr int kFrames = 20000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        const int bytes = bytesPerSample(c.format);
        // Steps from zero to full scale: 2^15 = 32768 for 16 bits, 2^23 = 8388608 for 24 bits.
        const double scale = std::ldexp(1.0, 8 * bytes - 1);
        const auto sample = static_cast<float>(c.steps / scale);
        // Worked back from the float, since 0.3 or -0.4 steps cannot be held exactly; the encoder
        // is measured against the input it really gets.
        const double exact = static_cast<double>(sample) * scale;
        std::vector<float> signal(kFrames, sample);
        std::vector<uint8_t> out(kFrames * 2 * static_cast<size_t>(bytes));
        SampleEncoder encoder(c.format);
        encoder.encode(signal.data(), signal.data(), kFrames, out.data());
        double sum = 0.0;
        double largestError = 0.0;
        for (size_t i = 0; i < 2 * static_cast<size_t>(kFrames); ++i) {
            auto code = static_cast<int32_t>(field(out, i * static_cast<size_t>(bytes), bytes));
            // Moves the sample's sign bit up to bit 31 and back: the 16-bit code 0xFFFF becomes
            // -1. For 24 bits the shift is 8.
            code = (code << (32 - 8 * bytes)) >> (32 - 8 * bytes);  // sign-extend
            sum += code;
            largestError = std::fmax(largestError, std::fabs(code - exact));
        }
        EXPECT_LT(largestError, 1.5);
        EXPECT_NEAR(sum / (2 * kFrames), exact, 0.02);
        EXPECT_EQ(encoder.clippedSamples(), 0);
    }
}

TEST(SampleEncoderTest, FullScaleClipsAndCountsAndFloatStaysExact)
{
    const float left[] = {1.5f, -1.5f, 0.999f, std::nanf("")};
    const float right[] = {-2.0f, 0.0f, 1.0f, 0.5f};
    std::vector<uint8_t> out(4 * 2 * 2);
    SampleEncoder pcm(SampleFormat::Pcm16);
    pcm.encode(left, right, 4, out.data());
    // Four bytes a frame: offset 0 is the left 1.5, offset 2 the right -2.0, offset 4 the left
    // -1.5. Values beyond the range stop at its ends and do not wrap.
    EXPECT_EQ(field(out, 0, 2), 0x7FFFu);
    EXPECT_EQ(field(out, 2, 2), 0x8000u);
    EXPECT_EQ(field(out, 4, 2), 0x8000u);
    EXPECT_GE(pcm.clippedSamples(), 3);  // 1.5, -1.5, -2 (and 1.0 when the dither pushes it up)
    // Offset 12 is the left sample of the fourth frame, the NaN. One step either way is allowed
    // because dither may still move a zero.
    const auto notFinite = static_cast<int16_t>(field(out, 12, 2));
    EXPECT_LE(std::abs(notFinite), 1) << "a NaN becomes silence";

    std::vector<uint8_t> floats(4 * 2 * 4);
    SampleEncoder exact(SampleFormat::Float32);
    exact.encode(left, right, 4, floats.data());
    for (size_t i = 0; i < 4; ++i) {
        uint32_t bits = 0;
        memcpy(&bits, &left[i], sizeof bits);
        // Compares bits, not values, because a NaN never equals itself.
        EXPECT_EQ(field(floats, 8 * i, 4), bits) << i;
    }
    EXPECT_EQ(exact.clippedSamples(), 0);
}

}  // namespace
}  // namespace gorak::host
