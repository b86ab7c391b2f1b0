// The gate's fingerprints: SHA-256 against the published test vectors, fed whole and in pieces
// that cross the 64-byte block and the padding boundary at 56 bytes.

#include "Sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace gorak::sameness {
namespace {

struct Vector {
    std::string message;
    const char* digest;
};

// The messages are 0, 3, 56, 112 and 1000000 bytes long. At 56 bytes the 0x80 marker and the
// 8-byte length no longer fit in the first 64-byte block, so the padding spills into a second one.
std::vector<Vector> vectors()
{
    return {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrs"
         "mnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
}

// Here the empty message still makes one add call, with size 0.
TEST(Sha256Test, PublishedVectorsWhole)
{
    for (const Vector& vector : vectors()) {
        Sha256 hash;
        hash.add(vector.message.data(), vector.message.size());
        EXPECT_EQ(hash.finishHex(), vector.digest) << vector.message.size() << " bytes";
    }
}

TEST(Sha256Test, PublishedVectorsInPieces)
{
    // 55 bytes is the most that pads within one block (55 + 1 + 8 = 64); 63, 64 and 65 lie around
    // a full block.
    for (const size_t piece : {size_t{1}, size_t{7}, size_t{55}, size_t{56}, size_t{63}, size_t{64}, size_t{65}, size_t{1000}}) {
        for (const Vector& vector : vectors()) {
            Sha256 hash;
            // The last piece is cut to what is left: 56 bytes in pieces of 55 go in as 55 and 1.
            // The empty message makes no add call at all.
            for (size_t done = 0; done < vector.message.size(); done += piece)
                hash.add(vector.message.data() + done, std::min(piece, vector.message.size() - done));
            EXPECT_EQ(hash.finishHex(), vector.digest) << vector.message.size() << " bytes in pieces of " << piece;
        }
    }
}

}  // namespace
}  // namespace gorak::sameness
