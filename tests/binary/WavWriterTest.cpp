#include "tools/host/WavWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace gorak::host {
namespace {

uint32_t word(const std::vector<uint8_t>& bytes, size_t at, int size = 4)
{
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | bytes[at + static_cast<size_t>(i)];
    return value;
}

TEST(WavWriterTest, FloatStereoFileWithSizesFilledInAtClose)
{
    const std::string path = ::testing::TempDir() + "gorak_wav_writer_test.wav";
    const float left[] = {0.5f, -1.0f, 0.25f};
    const float right[] = {0.0f, 2.0f, -0.125f};
    {
        WavWriter wav;
        ASSERT_TRUE(wav.open(path, 48000));
        ASSERT_TRUE(wav.write(left, right, 2));
        ASSERT_TRUE(wav.write(left + 2, right + 2, 1));
        ASSERT_TRUE(wav.close());
    }
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    ASSERT_EQ(bytes.size(), WavWriter::kHeaderBytes + 3 * 8);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(word(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(word(bytes, 20, 2), 3u);  // IEEE float
    EXPECT_EQ(word(bytes, 22, 2), 2u);  // channels
    EXPECT_EQ(word(bytes, 24), 48000u);
    EXPECT_EQ(word(bytes, 28), 48000u * 8);
    EXPECT_EQ(word(bytes, 32, 2), 8u);
    EXPECT_EQ(word(bytes, 34, 2), 32u);
    EXPECT_EQ(std::string(bytes.begin() + 38, bytes.begin() + 42), "fact");
    EXPECT_EQ(word(bytes, 46), 3u);
    EXPECT_EQ(std::string(bytes.begin() + 50, bytes.begin() + 54), "data");
    EXPECT_EQ(word(bytes, 54), 24u);
    const float expected[] = {0.5f, 0.0f, -1.0f, 2.0f, 0.25f, -0.125f};
    for (size_t i = 0; i < std::size(expected); ++i) {
        float sample = 0.0f;
        const uint32_t bits = word(bytes, WavWriter::kHeaderBytes + 4 * i);
        memcpy(&sample, &bits, sizeof sample);
        EXPECT_EQ(sample, expected[i]) << i;
    }
}

TEST(WavWriterTest, UnwritablePathFails)
{
    WavWriter wav;
    EXPECT_FALSE(wav.open("/nonexistent-directory/out.wav", 44100));
    const float sample = 0.0f;
    EXPECT_FALSE(wav.write(&sample, &sample, 1));
}

}  // namespace
}  // namespace gorak::host
