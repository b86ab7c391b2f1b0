// The stepped parameters as the formats that name their choices present them: the choice the
// engine hears for a value (at the edges between two choices too), the value that selects each
// choice, the words both ways; and a fractional note velocity turned into MIDI's.

#include "plugin/NoteVelocity.h"
#include "plugin/ParameterMetadata.h"
#include "plugin/ParameterText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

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

std::string textOf(int32_t index, float value)
{
    char text[64];
    parameterValueText(index, value, text, sizeof text);
    return text;
}

TEST(ParameterText, EachChoicesValueIsHeardAsThatChoiceAndItsWordNamesIt)
{
    for (const SteppedRow& row : kSteppedRows) {
        ASSERT_EQ(ParameterDescriptions[static_cast<size_t>(row.index)].choices.count, row.choices) << row.first;
        EXPECT_EQ(textOf(row.index, 0.0f), row.first);
        EXPECT_EQ(textOf(row.index, 1.0f), row.last);
        for (int32_t choice = 0; choice < row.choices; ++choice) {
            const float value = choiceValue(row.index, choice);
            EXPECT_EQ(choiceOfValue(row.index, value), choice) << row.first << " " << choice;
            float back = -1.0f;
            ASSERT_TRUE(parameterValueOfText(row.index, textOf(row.index, value).c_str(), back));
            EXPECT_EQ(back, value);
        }
    }
    EXPECT_EQ(choiceOfValue(CUTOFF12, 0.5f), -1);
    EXPECT_EQ(textOf(CUTOFF12, 0.5f), "0.50");
}

TEST(ParameterText, TheEdgesBetweenChoicesAreTheEnginesUnderItsTruncation)
{
    // The octave knobs change at k / 4.99; a two-way switch at 0.5; values past the ends hold.
    const float firstOctaveEdge = 1.0f / 4.99f;
    EXPECT_EQ(choiceOfValue(OCT1, std::nextafter(firstOctaveEdge, 0.0f)), 0);
    EXPECT_EQ(choiceOfValue(OCT1, std::nextafter(firstOctaveEdge, 1.0f)), 1);
    EXPECT_EQ(choiceOfValue(FLT12_TYPE, std::nextafter(0.5f, 0.0f)), 0);
    EXPECT_EQ(choiceOfValue(FLT12_TYPE, 0.5f), 1);
    EXPECT_EQ(choiceOfValue(FX1_TIME, 1.0f), 6);
    EXPECT_EQ(choiceOfValue(FX1_TIME, 7.5f), 6);
    EXPECT_EQ(choiceOfValue(OCT1, -3.0f), 0);
    // What the factory programs hold reads as their step: OCT1 0.58 of program 0 is "As played".
    EXPECT_EQ(textOf(OCT1, 0.58f), "As played");
}

TEST(ParameterText, WordsAreFoundInAnyCaseAndNothingElseIsAWord)
{
    float value = -1.0f;
    EXPECT_TRUE(parameterValueOfText(OCT2, "1 OCTAVE UP", value));
    EXPECT_EQ(value, 0.75f);
    EXPECT_TRUE(parameterValueOfText(PORT_SPD, "1/16 Note", value));
    EXPECT_EQ(value, choiceValue(PORT_SPD, 2));
    EXPECT_FALSE(parameterValueOfText(OCT2, "1 octave", value));
    EXPECT_FALSE(parameterValueOfText(OCT2, "", value));
    EXPECT_FALSE(parameterValueOfText(OCT2, nullptr, value));
    EXPECT_FALSE(parameterValueOfText(CUTOFF12, "Off", value));
}

TEST(NoteVelocity, AFractionComesBackAsTheMidiVelocityItWasSentAs)
{
    for (int32_t velocity = 0; velocity <= 127; ++velocity) {
        EXPECT_EQ(midiVelocity(velocity / 127.0), velocity) << velocity;
        EXPECT_EQ(noteOnVelocity(velocity / 127.0), std::max(velocity, 1)) << velocity;
    }
    // A note on always sounds: what rounds to 0, or is no number, is the softest.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double fraction;
        uint8_t on;
        uint8_t midi;
    } kEdges[] = {{0.0, 1, 0}, {0.003, 1, 0}, {-1.0, 1, 0}, {nan, 1, 0}, {0.5, 64, 64}, {1.0, 127, 127},
                  {2.0, 127, 127}, {std::numeric_limits<double>::infinity(), 127, 127}};
    for (const auto& edge : kEdges) {
        EXPECT_EQ(noteOnVelocity(edge.fraction), edge.on) << edge.fraction;
        EXPECT_EQ(midiVelocity(edge.fraction), edge.midi) << edge.fraction;
    }
}

}  // namespace
}  // namespace gorak
