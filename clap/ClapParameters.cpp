#include "clap/ClapParameters.h"

#include "plugin/FactoryBank.h"
#include "plugin/HostText.h"
#include "plugin/ParameterChoices.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace gorak::clap_parameters {

namespace {

/// The program whose values are the parameters' defaults.
constexpr int32_t kInitProgram = kNumPrograms - 1;

bool isStepped(int32_t index)
{
    return parameterChoiceCount(index) > 0;
}

double highest(int32_t index)
{
    return isStepped(index) ? parameterChoiceCount(index) - 1 : 1.0;
}

}  // namespace

bool isParameter(clap::clap_id id)
{
    return id < static_cast<clap::clap_id>(kNumParameters);
}

void describe(int32_t index, clap::param_info_t& info)
{
    std::memset(&info, 0, sizeof info);
    const ParameterDescription& description = ParameterDescriptions[static_cast<size_t>(index)];
    info.id = static_cast<clap::clap_id>(index);
    info.flags = clap::PARAM_IS_AUTOMATABLE;
    if (isStepped(index))
        info.flags |= clap::PARAM_IS_STEPPED;
    if (description.group == ParameterGroup::kNone)
        info.flags |= clap::PARAM_IS_HIDDEN;
    copyText(info.name, description.title, sizeof info.name);
    const char* module =
        description.group == ParameterGroup::kNone ? "" : ParameterGroups[static_cast<size_t>(description.group)].title;
    copyText(info.module, module, sizeof info.module);
    info.min_value = 0.0;
    info.max_value = highest(index);
    info.default_value = plainValue(index, FactoryBank[kInitProgram].values[index]);
}

double plainValue(int32_t index, float value)
{
    return isStepped(index) ? heardChoice(index, value) : static_cast<double>(value);
}

bool engineValue(int32_t index, double plain, float& value)
{
    if (!std::isfinite(plain))
        return false;
    const double held = std::clamp(plain, 0.0, highest(index));
    value = isStepped(index) ? choiceValue(index, static_cast<int32_t>(held)) : static_cast<float>(held);
    return true;
}

bool valueText(int32_t index, double plain, char* buffer, uint32_t capacity)
{
    if (buffer == nullptr || capacity == 0 || !std::isfinite(plain))
        return false;
    if (isStepped(index)) {
        const auto choice = static_cast<int32_t>(std::clamp(plain, 0.0, highest(index)));
        copyText(buffer, choiceLabel(index, choice), capacity);
        return true;
    }
    char text[32];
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
    if (isStepped(index)) {
        const int32_t choice = choiceNamed(index, text);
        if (choice >= 0) {
            plain = choice;
            return true;
        }
    }
    while (*text == ' ')
        ++text;
    const char* end = text + std::strlen(text);
    while (end > text && end[-1] == ' ')
        --end;
    double number = 0.0;
    const std::from_chars_result read = std::from_chars(text, end, number);
    if (read.ec != std::errc() || read.ptr != end || !std::isfinite(number))
        return false;
    number = std::clamp(number, 0.0, highest(index));
    plain = isStepped(index) ? std::trunc(number) : number;
    return true;
}

}  // namespace gorak::clap_parameters
