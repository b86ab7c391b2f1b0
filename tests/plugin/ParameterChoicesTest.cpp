// The stepped parameters as the formats that name their choices present them: the choice the
// engine hears for a value (at the edges between two choices too), the value that selects each
// choice, and the words; and a fractional note velocity turned into MIDI's.

#include "plugin/NoteVelocity.h"
#include "plugin/ParameterChoices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace gorak {
namespace {

struct SteppedRow {
    int32_t index;
    int32_t choices;
    const char* first;
    const char* last;
};

// One row of each kind: octaves (trunc(v x 4.99)), the three-way lamps (x 2.99), the seven note
// values (x 6.99), the two-way switches (trunc(v + 0.5)).
constexpr SteppedRow kSteppedRows[] = {
    {OCT1, 5, "2 octaves down", "2 octaves up"},
    {PWM1_MODE, 3, "Runs free", "Starts full"},
    {CUTOFF34_VEL, 3, "Off", "Direct"},
    {FX1_TIME, 7, "1/2 note", "1/128 note"},
    {PORT_SPD, 7, "1/4 note", "1/256 note"},
    {FLT12_TYPE, 2, "Low-pass", "High-pass"},
    {PAN34_MODE, 2, "Fixed", "Alternating"},
};

TEST(ParameterChoices, EachChoicesValueIsHeardAsThatChoiceAndItsWordNamesIt)
{
    for (const SteppedRow& row : kSteppedRows) {
        ASSERT_EQ(parameterChoiceCount(row.index), row.choices) << row.first;
        EXPECT_STREQ(choiceLabel(row.index, 0), row.first);
        EXPECT_STREQ(choiceLabel(row.index, row.choices - 1), row.last);
        EXPECT_STREQ(choiceLabel(row.index, row.choices), "");
        EXPECT_STREQ(choiceLabel(row.index, -1), "");
        for (int32_t choice = 0; choice < row.choices; ++choice) {
            EXPECT_EQ(heardChoice(row.index, choiceValue(row.index, choice)), choice) << row.first << " " << choice;
            EXPECT_EQ(choiceNamed(row.index, choiceLabel(row.index, choice)), choice);
        }
    }
    EXPECT_EQ(parameterChoiceCount(CUTOFF12), 0);
    EXPECT_EQ(parameterChoiceCount(27), 0);
    EXPECT_EQ(parameterChoiceCount(62), 0);
}

TEST(ParameterChoices, TheEdgesBetweenChoicesAreTheEnginesUnderItsTruncation)
{
    // The octave knobs change at k / 4.99; a two-way switch at 0.5; values past the ends hold.
    const float firstOctaveEdge = 1.0f / 4.99f;
    EXPECT_EQ(heardChoice(OCT1, std::nextafter(firstOctaveEdge, 0.0f)), 0);
    EXPECT_EQ(heardChoice(OCT1, std::nextafter(firstOctaveEdge, 1.0f)), 1);
    EXPECT_EQ(heardChoice(FLT12_TYPE, std::nextafter(0.5f, 0.0f)), 0);
    EXPECT_EQ(heardChoice(FLT12_TYPE, 0.5f), 1);
    EXPECT_EQ(heardChoice(FX1_TIME, 1.0f), 6);
    EXPECT_EQ(heardChoice(FX1_TIME, 7.5f), 6);
    EXPECT_EQ(heardChoice(OCT1, -3.0f), 0);
    // What the factory programs hold reads as their step: OCT1 0.58 of program 0 is "As played".
    EXPECT_EQ(heardChoice(OCT1, 0.58f), 2);
}

TEST(ParameterChoices, WordsAreFoundInAnyCaseWithSpacesAroundThem)
{
    EXPECT_EQ(choiceNamed(OCT2, "  1 OCTAVE UP "), 3);
    EXPECT_EQ(choiceNamed(PORT_SPD, "1/16 Note"), 2);
    EXPECT_EQ(choiceNamed(OCT2, "1 octave"), -1);
    EXPECT_EQ(choiceNamed(OCT2, ""), -1);
    EXPECT_EQ(choiceNamed(OCT2, nullptr), -1);
    EXPECT_EQ(choiceNamed(CUTOFF12, "Off"), -1);
}

TEST(NoteVelocity, AFractionComesBackAsTheMidiVelocityItWasSentAs)
{
    for (int32_t velocity = 1; velocity <= 127; ++velocity)
        EXPECT_EQ(noteOnVelocity(velocity / 127.0), velocity) << velocity;
    for (int32_t velocity = 0; velocity <= 127; ++velocity)
        EXPECT_EQ(noteOffVelocity(velocity / 127.0), velocity) << velocity;
    // A note on always sounds: what rounds to 0, or is no number, is the softest.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double fraction;
        uint8_t on;
        uint8_t off;
    } kEdges[] = {{0.0, 1, 0}, {0.003, 1, 0}, {-1.0, 1, 0}, {nan, 1, 0}, {0.5, 64, 64}, {1.0, 127, 127},
                  {2.0, 127, 127}, {std::numeric_limits<double>::infinity(), 127, 127}};
    for (const auto& edge : kEdges) {
        EXPECT_EQ(noteOnVelocity(edge.fraction), edge.on) << edge.fraction;
        EXPECT_EQ(noteOffVelocity(edge.fraction), edge.off) << edge.fraction;
    }
}

}  // namespace
}  // namespace gorak
