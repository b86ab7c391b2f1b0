// What a render's fingerprint covers: the frames interleaved left and right as little-endian
// float32, every bit of every number, but NaN as one value whatever its sign and payload.

#include "GateRender.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace gorak::sameness {
namespace {

// Copies the bits unchanged, which lets the cases below name exact NaN payloads and denormals that
// a literal cannot express.
float fromBits(uint32_t bits)
{
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Both vectors must have the same length, as the frame count is taken from left alone.
std::string fingerprint(const std::vector<float>& left, const std::vector<float>& right)
{
    AudioFingerprint audio;
    audio.add(left.data(), right.data(), static_cast<int32_t>(left.size()));
    return audio.finishHex();
}

// Expected value for the layout test: the same Sha256 over hand-written bytes, so a mismatch
// points to byte order or interleaving.
std::string hashOfBytes(const std::vector<uint8_t>& bytes)
{
    Sha256 hash;
    hash.add(bytes.data(), bytes.size());
    return hash.finishHex();
}

TEST(FingerprintTest, FramesAreInterleavedLittleEndianFloats)
{
    // 1.0f is 0x3F800000, 2.0f 0x40000000, -0.5f 0xBF000000, 0.25f 0x3E800000.
    EXPECT_EQ(fingerprint({1.0f, -0.5f}, {2.0f, 0.25f}),
              hashOfBytes({0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0xBF, 0x00, 0x00, 0x80, 0x3E}));
}

TEST(FingerprintTest, RendersInPiecesGiveTheSameFingerprint)
{
    std::vector<float> left(1000), right(1000);
    for (size_t i = 0; i < left.size(); ++i) {
        left[i] = static_cast<float>(i) * 0.001f;
        right[i] = -static_cast<float>(i);
    }
    AudioFingerprint pieces;
    // Pieces run 1, 4, 13, 40, 121, 364, 71, 214, 132, which makes 960 frames; the next would be
    // 397, and std::min cuts it to the 40 left.
    for (size_t done = 0, piece = 1; done < left.size(); done += piece, piece = piece * 3 % 511 + 1)
        pieces.add(left.data() + done, right.data() + done, static_cast<int32_t>(std::min(piece, left.size() - done)));
    EXPECT_EQ(pieces.frames(), 1000);
    EXPECT_EQ(pieces.finishHex(), fingerprint(left, right));
}

TEST(FingerprintTest, EveryBitCountsButTheNaNs)
{
    struct Case {
        const char* what;
        float a, b;
        bool same;
    };
    // The zero and denormal rows would catch a fingerprint that compares or flushes values instead
    // of hashing their bits.
    const Case cases[] = {
        {"+NaN and -NaN", fromBits(0x7FC00000), fromBits(0xFFC00000), true},
        {"quiet NaNs of other payloads", fromBits(0x7FC00001), fromBits(0xFFFFFFFF), true},
        {"+0 and -0", 0.0f, -0.0f, false},
        {"one ulp apart", 1.0f, fromBits(0x3F800001), false},
        {"a denormal and 0", fromBits(0x00000001), 0.0f, false},
        {"infinity and NaN", std::numeric_limits<float>::infinity(), fromBits(0x7FC00000), false},
    };
    for (const Case& c : cases) {
        // The value under test sits on the right in the first frame and on the left in the second,
        // so NaNs must be unified in both channels for the hashes to match. Comparing hashes also
        // separates +0 from -0, which a float comparison would call equal.
        EXPECT_EQ(fingerprint({0.5f, c.a}, {c.a, 0.5f}) == fingerprint({0.5f, c.b}, {c.b, 0.5f}), c.same) << c.what;
    }
}

}  // namespace
}  // namespace gorak::sameness
