/*
 * Converts between the engine's float values and the doubles and texts a host uses, with no state
 * of its own. A parameter with choices is stepped and runs from 0 to its last choice, any other
 * from 0 to 1; highest gives that upper end to the description and to the clamping alike. Apart
 * from isParameter, the functions index the tables unchecked, so callers must test an id first.
 */
#include "clap/ClapParameters.h"

#include "plugin/FactoryBank.h"
#include "plugin/HostText.h"
#include "plugin/ParameterMetadata.h"
#include "plugin/ParameterText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace gorak::clap_parameters {

namespace {

/// The program whose values are the parameters' defaults.
constexpr int32_t kInitProgram = kNumPrograms - 1;
/// The longest text of a value a host types that is read: a word or a number.
constexpr size_t kTextCapacity = 64;

int32_t choiceCount(int32_t index)
{
    return ParameterDescriptions[static_cast<size_t>(index)].choices.count;
}

bool isStepped(int32_t index)
{
    return choiceCount(index) > 0;
}

// Choices count from 0, so five of them give 4.
double highest(int32_t index)
{
    return isStepped(index) ? choiceCount(index) - 1 : 1.0;
}

/// The text without the spaces around it, into trimmed (capacity bytes).
void trim(const char* text, char* trimmed, size_t capacity)
{
    while (*text == ' ')
        ++text;
    size_t length = std::strlen(text);
    // The length test comes first: a text of spaces alone has length 0 by now, and text[length -
    // 1] would lie before it.
    while (length > 0 && text[length - 1] == ' ')
        --length;
    copyText(trimmed, std::string(text, length).c_str(), capacity);
}

}  // namespace

bool isParameter(clap::clap_id id)
{
    // The id is unsigned, so one comparison also rejects INVALID_ID, the largest value.
    return id < static_cast<clap::clap_id>(kNumParameters);
}

void describe(int32_t index, clap::param_info_t& info)
{
    // Leaves cookie null, so parameters are found by id alone.
    std::memset(&info, 0, sizeof info);
    const ParameterDescription& description = ParameterDescriptions[static_cast<size_t>(index)];
    info.id = static_cast<clap::clap_id>(index);
    info.flags = clap::PARAM_IS_AUTOMATABLE;
    if (isStepped(index))
        info.flags |= clap::PARAM_IS_STEPPED;
    if (description.group == ParameterGroup::kNone)
        info.flags |= clap::PARAM_IS_HIDDEN;
    copyText(info.name, description.title, sizeof info.name);
    // kNone has no title to look up, so it is tested before it could serve as an index.
    const char* module =
        description.group == ParameterGroup::kNone ? "" : ParameterGroups[static_cast<size_t>(description.group)].title;
    copyText(info.module, module, sizeof info.module);
    info.min_value = 0.0;
    info.max_value = highest(index);
    info.default_value = plainValue(index, FactoryBank[kInitProgram].values[index]);
}

double plainValue(int32_t index, float value)
{
    return isStepped(index) ? choiceOfValue(index, value) : static_cast<double>(value);
}

bool engineValue(int32_t index, double plain, float& value)
{
    // Must precede the clamp: NaN passes through std::clamp unchanged, and converting it to an
    // integer is undefined. value stays untouched on failure.
    if (!std::isfinite(plain))
        return false;
    const double held = std::clamp(plain, 0.0, highest(index));
    // With five choices, 2.9 truncates to choice 2 and becomes 2 / 4 = 0.5; 7 is first held to 4
    // and becomes 1.0.
    value = isStepped(index) ? choiceValue(index, static_cast<int32_t>(held)) : static_cast<float>(held);
    return true;
}

bool valueText(int32_t index, double plain, char* buffer, uint32_t capacity)
{
    if (buffer == nullptr || capacity == 0 || !std::isfinite(plain))
        return false;
    if (isStepped(index)) {
        // Clamps and truncates as engineValue does, so the word shown is that of the choice the
        // value would set.
        const auto choice = static_cast<int32_t>(std::clamp(plain, 0.0, highest(index)));
        parameterValueText(index, choiceValue(index, choice), buffer, capacity);
        return true;
    }
    char text[32];
    // to_chars writes no terminator, hence the byte kept back. A continuous value is not clamped
    // here: one too long for 31 characters, such as 1e40, fails.
    const std::to_chars_result written =
        std::to_chars(text, text + sizeof text - 1, plain, std::chars_format::fixed, 2);
    if (written.ec != std::errc())
        return false;
    *written.ptr = '\0';
    copyText(buffer, text, capacity);
    return true;
}

bool textValue(int32_t index, const char* text, double& plain)
{
    if (text == nullptr)
        return false;
    char trimmed[kTextCapacity];
    trim(text, trimmed, sizeof trimmed);
    // A number is the host's own value: a stepped parameter's choice, a continuous one's value.
    const char* end = trimmed + std::strlen(trimmed);
    double number = 0.0;
    const std::from_chars_result read = std::from_chars(trimmed, end, number);
    // The whole text must be a number: "1/8 note" stops at the slash and goes on to the words.
    // from_chars also accepts "inf" and "nan", which isfinite keeps out.
    if (read.ec == std::errc() && read.ptr == end && std::isfinite(number)) {
        number = std::clamp(number, 0.0, highest(index));
        plain = isStepped(index) ? std::trunc(number) : number;
        return true;
    }
    // Otherwise a choice's word, in any case.
    float value = 0.0f;
    if (!isStepped(index) || !parameterValueOfText(index, trimmed, value))
        return false;
    // The word gave an engine value, which goes back to the host's scale: the fourth of five
    // choices is 0.75 there and 3 here.
    plain = choiceOfValue(index, value);
    return true;
}

}  // namespace gorak::clap_parameters
