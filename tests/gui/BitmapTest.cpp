/*
 * Draws small bitmaps built from palette indices into a DrawContext and compares single pixels
 * with the colours that the same index function predicts. The fixture refills an 8 x 8 context
 * with a ground colour before each test, so a pixel still in that colour shows that a blit left it
 * alone. The last test follows ownership through a weak reference.
 */
#include "gui/Bitmap.h"
#include "tests/gui/DibBuilder.h"

#include <gtest/gtest.h>

namespace gorak {
namespace {

using testing::buildDib;
using testing::bytesOf;
using testing::paletteColor;

// A 4 x 4 bitmap: index 10 + h + 4 v, with magenta on the diagonal.
uint8_t diagonal(int32_t h, int32_t v) { return static_cast<uint8_t>(h == v ? 0 : 10 + h + 4 * v); }

class BitmapBlit : public ::testing::Test {
protected:
    void SetUp() override
    {
        dib = buildDib(4, 4, diagonal);
        bitmap = Bitmap::fromDib(bytesOf(dib));
        ASSERT_NE(bitmap, nullptr);
        for (int32_t v = 0; v < context.height(); ++v) {
            for (int32_t h = 0; h < context.width(); ++h)
                context.row(v)[h] = kGround;
        }
    }

    // The ground must differ from the bitmap's colours, or an untouched pixel could pass for a
    // copied one: green 0x34 belongs to palette index 52, whose red is 0x84, not 0x12.
    static constexpr uint32_t kGround = 0x123456u;
    std::vector<uint8_t> dib;
    BitmapPtr bitmap;
    DrawContext context{8, 8};
};

TEST_F(BitmapBlit, OpaqueCopiesEveryPixelFromTheSourcePoint)
{
    // Destination (h, v) takes source (h - 2 + 1, v - 3 + 2), and the rectangle's right and bottom
    // edges are exclusive: (3, 4) gets source (2, 3), index 24.
    bitmap->draw(context, Rect{2, 3, 4, 5}, Point{1, 2});
    EXPECT_EQ(context.pixel(2, 3), paletteColor(diagonal(1, 2)));
    EXPECT_EQ(context.pixel(3, 3), kMagenta);  // source (2, 2): copied like any other colour
    EXPECT_EQ(context.pixel(2, 4), paletteColor(diagonal(1, 3)));
    EXPECT_EQ(context.pixel(3, 4), paletteColor(diagonal(2, 3)));
    EXPECT_EQ(context.pixel(1, 3), kGround);
    EXPECT_EQ(context.pixel(4, 3), kGround);
    EXPECT_EQ(context.pixel(2, 5), kGround);
}

TEST_F(BitmapBlit, TransparentLeavesOutTheTransparentColour)
{
    bitmap->drawTransparent(context, Rect{0, 0, 4, 4}, Point{0, 0});
    for (int32_t v = 0; v < 4; ++v) {
        for (int32_t h = 0; h < 4; ++h) {
            const uint32_t expected = h == v ? kGround : paletteColor(diagonal(h, v));
            EXPECT_EQ(context.pixel(h, v), expected) << h << "," << v;
        }
    }
}

TEST_F(BitmapBlit, StaysInsideTheBitmapTheClipAndTheContext)
{
    // The source runs past the bitmap's right and bottom edges, the destination past the context.
    context.setClip(Rect{0, 0, 7, 8});
    // From source (2, 2) on, the 4 x 4 bitmap has two columns and two rows left, so destination
    // pixels 5 and 6 are filled in each direction.
    bitmap->draw(context, Rect{5, 5, 12, 12}, Point{2, 2});
    EXPECT_EQ(context.pixel(5, 5), kMagenta);  // source (2, 2)
    EXPECT_EQ(context.pixel(6, 6), kMagenta);  // source (3, 3)
    EXPECT_EQ(context.pixel(6, 5), paletteColor(diagonal(3, 2)));
    EXPECT_EQ(context.pixel(7, 5), kGround);   // clipped
    EXPECT_EQ(context.pixel(5, 7), kGround);   // beyond the bitmap
}

TEST(BitmapSharing, PixelsGoWithTheLastReference)
{
    const auto dib = buildDib(2, 2, diagonal);
    BitmapPtr first = Bitmap::fromDib(bytesOf(dib));
    std::weak_ptr<Bitmap> watch = first;
    BitmapPtr second = first;
    first.reset();
    EXPECT_FALSE(watch.expired());
    second.reset();
    EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace gorak
