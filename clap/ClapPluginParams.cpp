// The parameters as a CLAP host asks for them (ClapParameters.h says how values and texts read),
// the flush of the host's changes outside a block, and the program list (ClapProgramList.h).

#include "clap/ClapParameters.h"
#include "clap/ClapPlugin.h"

#include "plugin/HostText.h"

namespace gorak {

// The record is a function-local static, so one copy serves each plug-in object and its address
// stays good until the program or library is unloaded. The calls find their own object through the
// plugin argument.
const clap::plugin_params_t* ClapPlugin::paramsExtension()
{
    // Filled by position: the order must stay that of CLAP's plugin_params_t.
    static const clap::plugin_params_t extension = {paramCount,       paramInfo,        paramValue,
                                                    paramValueToText, paramTextToValue, paramFlush};
    return &extension;
}

const ClapProgramList* ClapPlugin::programListExtension()
{
    static const ClapProgramList extension = {programCount, programName, programCurrent, programSelect};
    return &extension;
}

uint32_t CLAP_CALL ClapPlugin::paramCount(const clap::plugin_t* /*plugin*/)
{
    return kNumParameters;
}

bool CLAP_CALL ClapPlugin::paramInfo(const clap::plugin_t* /*plugin*/, uint32_t index, clap::param_info_t* info)
{
    if (info == nullptr || !clap_parameters::isParameter(index))
        return false;
    clap_parameters::describe(static_cast<int32_t>(index), *info);
    return true;
}

bool CLAP_CALL ClapPlugin::paramValue(const clap::plugin_t* plugin, clap::clap_id id, double* value)
{
    ClapPlugin* self = from(plugin);
    if (self == nullptr || value == nullptr || !clap_parameters::isParameter(id))
        return false;
    // An id is the core's parameter index itself, so this cast is the whole mapping; the check
    // above comes first, while the id is still unsigned.
    const auto index = static_cast<int32_t>(id);
    *value = clap_parameters::plainValue(index, self->synth.getParameter(index));
    return true;
}

// Formats the value passed in, not the one the core holds, so the host can ask about values that
// were never set.
bool CLAP_CALL ClapPlugin::paramValueToText(const clap::plugin_t* /*plugin*/, clap::clap_id id, double value,
                                            char* text, uint32_t capacity)
{
    return clap_parameters::isParameter(id)
           && clap_parameters::valueText(static_cast<int32_t>(id), value, text, capacity);
}

bool CLAP_CALL ClapPlugin::paramTextToValue(const clap::plugin_t* /*plugin*/, clap::clap_id id, const char* text,
                                            double* value)
{
    // The order matters: value is dereferenced in the last term, so the null check has to
    // short-circuit before it.
    return value != nullptr && clap_parameters::isParameter(id)
           && clap_parameters::textValue(static_cast<int32_t>(id), text, *value);
}

void CLAP_CALL ClapPlugin::paramFlush(const clap::plugin_t* plugin, const clap::input_events_t* in,
                                      const clap::output_events_t* out)
{
    ClapPlugin* self = from(plugin);
    if (self == nullptr)
        return;
    // The host's changes go in before the editor's gestures go out.
    self->takeParameterEvents(in);
    self->sendGestures(out);
}

uint32_t CLAP_CALL ClapPlugin::programCount(const clap::plugin_t* /*plugin*/)
{
    return kNumPrograms;
}

bool CLAP_CALL ClapPlugin::programName(const clap::plugin_t* plugin, uint32_t index, char* name, uint32_t capacity)
{
    ClapPlugin* self = from(plugin);
    // Compared unsigned, before the cast to int32_t below: an index of 4294967295 is refused here,
    // where a signed compare would see -1 and let it through.
    if (self == nullptr || name == nullptr || capacity == 0 || index >= static_cast<uint32_t>(kNumPrograms))
        return false;
    copyText(name, self->synth.programName(static_cast<int32_t>(index)).data(), capacity);
    return true;
}

uint32_t CLAP_CALL ClapPlugin::programCurrent(const clap::plugin_t* plugin)
{
    ClapPlugin* self = from(plugin);
    // Without a plug-in the answer is 0, which is also a valid program index.
    return self != nullptr ? static_cast<uint32_t>(self->synth.getProgram()) : 0;
}

bool CLAP_CALL ClapPlugin::programSelect(const clap::plugin_t* plugin, uint32_t index)
{
    ClapPlugin* self = from(plugin);
    if (self == nullptr || index >= static_cast<uint32_t>(kNumPrograms))
        return false;
    // The same call the editor makes, so a choice from the host's list and one in the panel take
    // one path. It returns nothing, so true means only that the index was in range.
    self->selectProgram(static_cast<int32_t>(index));
    return true;
}

}  // namespace gorak
