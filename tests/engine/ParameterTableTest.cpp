// The parameter table as the engine reads it: each quantised value becomes the choice the
// instrument's description names, at the values it names.

#include "engine/ParameterChoice.h"
#include "engine/ParameterTable.h"
#include "engine/TruncationRounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace gorak {
namespace {

struct ChoiceCase {
    int32_t index;
    float value;
    int32_t choice;
};

TEST(ParameterTable, QuantisedValuesChooseAsDescribed)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const ChoiceCase cases[] = {
        // Octaves, trunc(v x 4.99): up at 0.2004, 0.4008, 0.6012 and 0.8016.
        {OCT1, 0.0f, 0}, {OCT1, 0.2f, 0}, {OCT1, 0.2005f, 1}, {OCT2, 0.5f, 2}, {OCT3, 0.6011f, 2},
        {OCT3, 0.6013f, 3}, {OCT4, 0.8017f, 4}, {OCT4, 1.0f, 4},
        // Pulse-width resets and velocity modes, trunc(v x 2.99): up at 0.3344 and 0.6689.
        {PWM1_MODE, 0.334f, 0}, {PWM2_MODE, 0.3345f, 1}, {PWM3_MODE, 0.6688f, 1}, {PWM4_MODE, 0.669f, 2},
        {CUTOFF12_VEL, 1.0f, 2}, {ACCENT34_VEL, 0.5f, 1}, {DRIVE12_VEL, 0.0f, 0},
        // Tempo divisions, trunc(v x 6.99): up at 0.1431, 0.2861, 0.4292, 0.5722, 0.7153, 0.8584.
        {PORT_SPD, 0.1430f, 0}, {PORT_SPD, 0.1432f, 1}, {PORT_SPD, 0.4291f, 2}, {PORT_SPD, 0.4293f, 3},
        {FX1_TIME, 0.8583f, 5}, {FX1_TIME, 0.8585f, 6}, {FX1_TIME, 1.0f, 6},
        // Any float stays within the choices.
        {OCT1, -3.0f, 0}, {OCT1, 1.0e9f, 4}, {PWM1_MODE, nan, 0}, {PORT_SPD, INFINITY, 6}, {FX1_TIME, -INFINITY, 0},
    };
    const TruncationRounding truncation;  // as the engine reads them
    for (const ChoiceCase& c : cases)
        EXPECT_EQ(parameterChoice(c.index, c.value), c.choice) << ParameterTable[c.index].name << " at " << c.value;
}

TEST(ParameterTable, TwoWaySwitchesChooseOneFromHalf)
{
    const TruncationRounding truncation;
    for (const auto& [value, position] : {std::pair{0.0f, 0}, std::pair{0.4999f, 0}, std::pair{0.5f, 1},
                                          std::pair{1.0f, 1}, std::pair{7.0f, 1}, std::pair{-3.0f, 0},
                                          std::pair{std::numeric_limits<float>::quiet_NaN(), 0}})
        EXPECT_EQ(switchPosition(value), position) << value;
    for (int32_t index : {FLT12_TYPE, PAN12_MODE, FLT34_TYPE, PAN34_MODE}) {
        EXPECT_EQ(ParameterTable[index].reading, ParameterReading::kSwitch) << index;
        EXPECT_EQ(ParameterTable[index].shownPositions, 2) << "a lamp of two states";
    }
}

// The two sections' blocks of 24 describe the same parameters, named for their own section and
// oscillators; only the four empty indices have no name and no control.
TEST(ParameterTable, TheSectionBlocksAreTwinsAndOnlyTheEmptyIndicesAreUnread)
{
    for (int32_t k = 0; k < kSectionParameterStride; ++k) {
        const ParameterInfo& twelve = ParameterTable[OCT1 + k];
        const ParameterInfo& thirtyFour = ParameterTable[OCT3 + k];
        SCOPED_TRACE(twelve.name);
        EXPECT_EQ(twelve.reading, thirtyFour.reading);
        EXPECT_EQ(twelve.positions, thirtyFour.positions);
        EXPECT_EQ(twelve.choiceScale, thirtyFour.choiceScale);
        EXPECT_EQ(twelve.control, thirtyFour.control);
        EXPECT_EQ(twelve.shownPositions, thirtyFour.shownPositions);
        std::string renamed = twelve.name;
        for (auto [from, to] : {std::pair{"12", "34"}, std::pair{"1", "3"}, std::pair{"2", "4"}}) {
            if (const size_t at = renamed.find(from); at != std::string::npos) {
                renamed.replace(at, std::string(from).size(), to);
                break;
            }
        }
        EXPECT_EQ(renamed, thirtyFour.name);
    }
    int32_t controls = 0;
    for (int32_t i = 0; i < kNumParameters; ++i) {
        const ParameterInfo& row = ParameterTable[i];
        const bool empty = i == UNUSED27 || i == UNUSED51 || i == UNUSED55 || i == UNUSED59;
        EXPECT_EQ(row.reading == ParameterReading::kUnread, empty) << i;
        EXPECT_EQ(row.control == ParameterControl::kNone, empty) << i;
        EXPECT_EQ(std::string(row.name).empty(), empty) << i;
        EXPECT_EQ(parameterName(i), row.name);
        controls += row.control != ParameterControl::kNone;
        if (row.reading == ParameterReading::kChoice) {
            EXPECT_EQ(row.choiceScale, static_cast<float>(row.positions) - 0.01f) << row.name;
        }
    }
    EXPECT_EQ(controls, 58) << "the editor shows 58 of the 62";
    EXPECT_STREQ(parameterName(-1), "");
    EXPECT_STREQ(parameterName(kNumParameters), "");
}

}  // namespace
}  // namespace gorak
