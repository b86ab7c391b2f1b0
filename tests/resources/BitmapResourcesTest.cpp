// The editor bitmaps as the plug-in binary holds them: ids, sizes, pixel format, the transparent
// colour of the knob strips, the turning pointer, the lamp states and the meter segments.

#include "resources/BitmapResources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace gorak {
namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb& other) const { return r == other.r && g == other.g && b == other.b; }
    int luminance() const { return (299 * r + 587 * g + 114 * b) / 1000; }
};

constexpr Rgb magenta{255, 0, 255};

// Just enough of a DIB reader for these tests: an uncompressed bottom-up 8-bit BITMAPINFOHEADER
// bitmap with its palette.
struct Dib {
    int32_t width = 0;
    int32_t height = 0;
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t paletteEntries = 0;
    std::vector<Rgb> palette;
    const uint8_t* rows = nullptr;
    size_t stride = 0;

    uint8_t index(int x, int y) const { return rows[static_cast<size_t>(height - 1 - y) * stride + x]; }
    Rgb at(int x, int y) const { return palette[index(x, y)]; }
};

template <typename T>
T readField(const uint8_t* data, size_t offset) {
    T value;
    std::memcpy(&value, data + offset, sizeof value);
    return value;
}

::testing::AssertionResult readDib(BitmapResource resource, Dib& dib) {
    if (resource.data == nullptr || resource.size < 40) {
        return ::testing::AssertionFailure() << "no bitmap data";
    }
    const uint8_t* d = resource.data;
    if (readField<uint32_t>(d, 0) != 40) {
        return ::testing::AssertionFailure() << "data does not start with a BITMAPINFOHEADER";
    }
    dib.width = readField<int32_t>(d, 4);
    dib.height = readField<int32_t>(d, 8);
    const uint16_t planes = readField<uint16_t>(d, 12);
    dib.bitCount = readField<uint16_t>(d, 14);
    dib.compression = readField<uint32_t>(d, 16);
    const uint32_t used = readField<uint32_t>(d, 32);
    dib.paletteEntries = used != 0 ? used : 256;
    if (planes != 1 || dib.bitCount != 8 || dib.compression != 0 || dib.width <= 0 || dib.height <= 0 ||
        dib.paletteEntries > 256) {
        return ::testing::AssertionFailure() << "not an uncompressed bottom-up 8-bit bitmap";
    }
    dib.stride = (static_cast<size_t>(dib.width) + 3) & ~static_cast<size_t>(3);
    const size_t pixelsAt = 40 + 4 * static_cast<size_t>(dib.paletteEntries);
    if (resource.size < pixelsAt + dib.stride * static_cast<size_t>(dib.height)) {
        return ::testing::AssertionFailure() << "data shorter than its header says";
    }
    dib.palette.clear();
    for (uint32_t i = 0; i < dib.paletteEntries; ++i) {
        const uint8_t* entry = d + 40 + 4 * i;
        dib.palette.push_back({entry[2], entry[1], entry[0]});
    }
    dib.rows = d + pixelsAt;
    for (int y = 0; y < dib.height; ++y) {
        for (int x = 0; x < dib.width; ++x) {
            if (dib.index(x, y) >= dib.paletteEntries) {
                return ::testing::AssertionFailure() << "pixel index beyond the palette";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

Dib loadBitmap(int32_t id) {
    Dib dib;
    EXPECT_TRUE(readDib(findBitmapResource(id), dib)) << "bitmap " << id;
    return dib;
}

struct BitmapShape {
    int32_t id;
    int width;
    int height;
};

constexpr BitmapShape bitmapShapes[] = {
    {128, 720, 201}, {129, 144, 150}, {130, 216, 228}, {131, 144, 150}, {132, 216, 228}, {133, 216, 228},
    {134, 144, 150}, {135, 144, 150}, {136, 144, 150}, {137, 144, 150}, {138, 16, 27},   {139, 16, 27},
    {140, 17, 22},   {141, 17, 22},   {142, 9, 68},    {143, 9, 68},    {144, 364, 184},
};

TEST(BitmapResources, EveryIdHasItsSizeAsAnEightBitPalettisedBitmap) {
    for (const BitmapShape& shape : bitmapShapes) {
        SCOPED_TRACE(shape.id);
        Dib dib;
        ASSERT_TRUE(readDib(findBitmapResource(shape.id), dib));
        EXPECT_EQ(dib.width, shape.width);
        EXPECT_EQ(dib.height, shape.height);
        EXPECT_EQ(dib.paletteEntries, 256u);
    }
}

TEST(BitmapResources, IdsOutsideTheSetAreAbsent) {
    for (int32_t id : {127, 145, 0, -1, -128, 128 + 65536}) {
        SCOPED_TRACE(id);
        const BitmapResource resource = findBitmapResource(id);
        EXPECT_EQ(resource.data, nullptr);
        EXPECT_EQ(resource.size, 0u);
    }
}

TEST(BitmapResources, NamingTheModuleKeepsTheBitmapsFound) {
    setResourceModule(nullptr);
    EXPECT_NE(findBitmapResource(128).data, nullptr);
}

// Knob strips: 33 frames in a 6 x 6 grid, row by row.
constexpr int gridSize = 6;
constexpr int frameCount = 33;
constexpr int32_t knobStripIds[] = {129, 130, 131, 132, 133, 134, 135, 136, 137};

struct Frame {
    const Dib* dib;
    int left, top, width, height;
    Rgb at(int x, int y) const { return dib->at(left + x, top + y); }
};

Frame frameOf(const Dib& dib, int frame) {
    const int width = dib.width / gridSize;
    const int height = dib.height / gridSize;
    return {&dib, (frame % gridSize) * width, (frame / gridSize) * height, width, height};
}

TEST(KnobStrips, UnusedCellsAreEntirelyMagenta) {
    for (int32_t id : knobStripIds) {
        SCOPED_TRACE(id);
        const Dib dib = loadBitmap(id);
        for (int frame = frameCount; frame < gridSize * gridSize; ++frame) {
            const Frame cell = frameOf(dib, frame);
            int other = 0;
            for (int y = 0; y < cell.height; ++y) {
                for (int x = 0; x < cell.width; ++x) {
                    other += cell.at(x, y) == magenta ? 0 : 1;
                }
            }
            EXPECT_EQ(other, 0) << "cell " << frame;
        }
    }
}

TEST(KnobStrips, EveryFrameHasMagentaCornersAndAKnobInTheMiddle) {
    for (int32_t id : knobStripIds) {
        SCOPED_TRACE(id);
        const Dib dib = loadBitmap(id);
        for (int frame = 0; frame < frameCount; ++frame) {
            const Frame cell = frameOf(dib, frame);
            const int right = cell.width - 1;
            const int bottom = cell.height - 1;
            EXPECT_EQ(cell.at(0, 0), magenta) << "frame " << frame;
            EXPECT_EQ(cell.at(right, 0), magenta) << "frame " << frame;
            EXPECT_EQ(cell.at(0, bottom), magenta) << "frame " << frame;
            EXPECT_EQ(cell.at(right, bottom), magenta) << "frame " << frame;
            EXPECT_FALSE(cell.at(cell.width / 2, cell.height / 2) == magenta) << "frame " << frame;
        }
    }
}

// The first wave knob is drawn from the fourth row of each frame, so that the sign printed on
// the panel above it stays visible: the top three rows must be transparent.
TEST(KnobStrips, LargeKnobsLeaveTheTopThreeRowsOfEveryFrameTransparent) {
    const Dib dib = loadBitmap(130);
    for (int frame = 0; frame < frameCount; ++frame) {
        const Frame cell = frameOf(dib, frame);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < cell.width; ++x) {
                ASSERT_EQ(cell.at(x, y), magenta) << "frame " << frame << " at " << x << ", " << y;
            }
        }
    }
}

// A pixel that is nearly magenta would show as a pink fringe around the knob on the panel.
TEST(KnobStrips, NoPixelIsNearlyTheTransparentColour) {
    for (int32_t id : knobStripIds) {
        SCOPED_TRACE(id);
        const Dib dib = loadBitmap(id);
        int nearMisses = 0;
        for (int y = 0; y < dib.height; ++y) {
            for (int x = 0; x < dib.width; ++x) {
                const Rgb c = dib.at(x, y);
                const bool pinkish = c.r > 150 && c.b > 150 && c.g < c.r / 2 && c.g < c.b / 2;
                nearMisses += (pinkish && !(c == magenta)) ? 1 : 0;
            }
        }
        EXPECT_EQ(nearMisses, 0);
    }
}

// Frame f points at -135 + 270 f / 32 degrees from straight up, clockwise: frame 0 to the lower
// left, 16 straight up, 32 to the lower right. Along each frame's own pointer direction the
// picture must differ from the other two frames.
double pointerDegrees(int frame) { return -135.0 + 270.0 * frame / (frameCount - 1); }

int differenceAlong(const Frame& a, const Frame& b, double degrees) {
    const double radians = degrees * 3.14159265358979 / 180.0;
    const double cx = (a.width - 1) / 2.0;
    const double cy = (a.height - 1) / 2.0;
    int total = 0;
    for (double distance = 0.15 * a.width; distance <= 0.3 * a.width; distance += 0.5) {
        const int x = static_cast<int>(std::lround(cx + std::sin(radians) * distance));
        const int y = static_cast<int>(std::lround(cy - std::cos(radians) * distance));
        const Rgb p = a.at(x, y);
        const Rgb q = b.at(x, y);
        total += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
    }
    return total;
}

TEST(KnobStrips, PointerTurnsFromLowerLeftThroughTopToLowerRight) {
    const int frames[] = {0, 16, 32};
    for (int32_t id : knobStripIds) {
        SCOPED_TRACE(id);
        const Dib dib = loadBitmap(id);
        for (int shown : frames) {
            for (int other : frames) {
                if (shown == other) {
                    continue;
                }
                const int difference = differenceAlong(frameOf(dib, shown), frameOf(dib, other),
                                                       pointerDegrees(shown));
                EXPECT_GT(difference, 150) << "frame " << shown << " against " << other;
            }
        }
    }
}

// Lamps: states stacked top to bottom, state 0 first.
Rgb stateCentre(const Dib& dib, int states, int state) {
    const int height = dib.height / states;
    return dib.at(dib.width / 2 - 1, state * height + height / 2);
}

TEST(Lamps, ThreeStateLampsShowDarkRedAndGreen) {
    for (int32_t id : {138, 139}) {
        SCOPED_TRACE(id);
        const Dib dib = loadBitmap(id);
        const Rgb dark = stateCentre(dib, 3, 0);
        const Rgb red = stateCentre(dib, 3, 1);
        const Rgb green = stateCentre(dib, 3, 2);
        EXPECT_GT(red.r, red.g + 60);
        EXPECT_GT(red.r, red.b + 60);
        EXPECT_GT(green.g, green.r + 60);
        EXPECT_GT(green.g, green.b + 60);
        EXPECT_LT(dark.luminance() + 40, red.luminance());
        EXPECT_LT(dark.luminance() + 40, green.luminance());
    }
}

TEST(Lamps, PushLampsShowDarkAndLit) {
    for (int32_t id : {140, 141}) {
        SCOPED_TRACE(id);
        const Dib dib = loadBitmap(id);
        const Rgb dark = stateCentre(dib, 2, 0);
        const Rgb lit = stateCentre(dib, 2, 1);
        EXPECT_LT(std::abs(dark.r - dark.b), 30);
        EXPECT_LT(std::abs(dark.r - dark.g), 30);
        EXPECT_GT(lit.luminance(), dark.luminance() + 80);
    }
}

// Off must look off beside any other lamp: every kind is off in the same dark face, far darker
// than any lamp that is lit (a light grey "off" reads as lit beside the dark ones).
TEST(Lamps, EveryKindOfLampIsOffInTheSameDarkFace) {
    const struct {
        int32_t id;
        int states;
    } lamps[] = {{138, 3}, {139, 3}, {140, 2}, {141, 2}};
    const Rgb off = stateCentre(loadBitmap(138), 3, 0);
    EXPECT_LT(off.luminance(), 70);
    for (const auto& lamp : lamps) {
        SCOPED_TRACE(lamp.id);
        const Dib dib = loadBitmap(lamp.id);
        EXPECT_EQ(stateCentre(dib, lamp.states, 0), off);
        for (int state = 1; state < lamp.states; ++state)
            EXPECT_GT(stateCentre(dib, lamp.states, state).luminance(), off.luminance() + 80) << "state " << state;
    }
}

// Lamps are drawn opaquely, their surroundings included: the outer columns must be the same in
// every state (a glow reaching the edge would show as a rectangle), and the same as the panel
// beside the lamp, here the pulse-width lamp at 180, 51, 196, 60 and the velocity lamp at
// 399, 83, 415, 92.
TEST(Lamps, ThreeStateLampsSitOnThePanelColourInEveryState) {
    const Dib background = loadBitmap(128);
    const struct {
        int32_t id;
        int left, top;
    } placements[] = {{138, 180, 51}, {139, 399, 83}};
    for (const auto& placed : placements) {
        SCOPED_TRACE(placed.id);
        const Dib dib = loadBitmap(placed.id);
        const int height = dib.height / 3;
        for (int state = 0; state < 3; ++state) {
            for (int y = 0; y < height; ++y) {
                for (int x : {0, dib.width - 1}) {
                    EXPECT_EQ(dib.at(x, state * height + y), background.at(placed.left - 1, placed.top + y))
                        << "state " << state << " at " << x << ", " << y;
                }
            }
        }
    }
}

// The cutoff-velocity lamp is drawn over the two right columns of the filter-type lamp; those
// columns must hold no part of the button, in either state, so that nothing is cut off.
TEST(Lamps, FilterTypeButtonKeepsClearOfItsTwoCoveredColumns) {
    const Dib dib = loadBitmap(140);
    for (int y = 0; y < dib.height; ++y) {
        EXPECT_EQ(dib.at(15, y), dib.at(16, y)) << "row " << y;
        EXPECT_EQ(dib.at(16, y), dib.at(16, 0)) << "row " << y;
    }
}

// Meters: the upper half is the unlit bar, the lower half the lit bar, 34 rows each. The
// editor lights the lowest 7, 12, 17, 22, 27 or 34 rows.
constexpr int barHeight = 34;
constexpr int litHeights[] = {7, 12, 17, 22, 27, 34};

int litRow(int heightFromBottom) { return 2 * barHeight - heightFromBottom; }
int unlitRow(int heightFromBottom) { return barHeight - heightFromBottom; }

TEST(Meters, EverySegmentLightsUp) {
    for (int32_t id : {142, 143}) {
        SCOPED_TRACE(id);
        const Dib dib = loadBitmap(id);
        int below = 0;
        for (int top : litHeights) {
            int differing = 0;
            for (int h = below + 1; h <= top; ++h) {
                for (int x = 0; x < dib.width; ++x) {
                    differing += dib.at(x, litRow(h)) == dib.at(x, unlitRow(h)) ? 0 : 1;
                }
            }
            EXPECT_GT(differing, 0) << "segment up to " << top;
            below = top;
        }
    }
}

// Each lit height must end at a boundary between segments: its top row is a dark row that looks
// the same lit and unlit, so that no segment is shown cut in half.
TEST(Meters, EveryLitHeightEndsOnADarkRow) {
    for (int32_t id : {142, 143}) {
        SCOPED_TRACE(id);
        const Dib dib = loadBitmap(id);
        for (int top : litHeights) {
            for (int x = 0; x < dib.width; ++x) {
                EXPECT_EQ(dib.at(x, litRow(top)), dib.at(x, unlitRow(top))) << "height " << top << " x " << x;
            }
        }
    }
}

Rgb brightestIn(const Dib& dib, int fromHeight, int toHeight) {
    Rgb best;
    for (int h = fromHeight; h <= toHeight; ++h) {
        for (int x = 0; x < dib.width; ++x) {
            const Rgb c = dib.at(x, litRow(h));
            if (c.luminance() > best.luminance()) {
                best = c;
            }
        }
    }
    return best;
}

TEST(Meters, FourGreenSegmentsThenOrangeThenRed) {
    for (int32_t id : {142, 143}) {
        SCOPED_TRACE(id);
        const Dib dib = loadBitmap(id);
        int below = 0;
        for (int segment = 0; segment < 6; ++segment) {
            const Rgb c = brightestIn(dib, below + 1, litHeights[segment]);
            SCOPED_TRACE(segment);
            if (segment < 4) {
                EXPECT_GT(c.g, c.r + 50);
                EXPECT_GT(c.g, c.b + 50);
            } else if (segment == 4) {
                EXPECT_GT(c.r, c.g + 30);
                EXPECT_GT(c.g, c.b + 60);
            } else {
                EXPECT_GT(c.r, c.g + 100);
                EXPECT_GT(c.r, c.b + 100);
            }
            below = litHeights[segment];
        }
    }
}

// The background shows the waveform sign in rows 21 to 23 above the first wave knob, which the
// editor draws only from row 24 on (its rectangle is 129, 24, 165, 59).
TEST(Background, PrintsASignAboveTheFirstWaveKnob) {
    const Dib dib = loadBitmap(128);
    const Rgb panel = dib.at(129, 22);
    int printed = 0;
    for (int y = 21; y <= 23; ++y) {
        for (int x = 129; x < 165; ++x) {
            printed += std::abs(dib.at(x, y).luminance() - panel.luminance()) > 40 ? 1 : 0;
        }
    }
    EXPECT_GE(printed, 6);
}

TEST(Background, HoldsNoTransparentColour) {
    const Dib dib = loadBitmap(128);
    for (const Rgb& entry : dib.palette) {
        EXPECT_FALSE(entry == magenta);
    }
}

}  // namespace
}  // namespace gorak
