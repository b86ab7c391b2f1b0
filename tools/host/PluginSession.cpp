/*
 * Takes one plug-in object through its life: start creates and configures it, processBlock
 * renders, stop closes it. The audio buffers belong to the session and are sized once in start,
 * and left and right read from them after each block. A null plugin pointer means that no object
 * is alive, which lets stop run at any moment, also at the head of start and in the destructor.
 * Each stage writes its name and processing level into the shared HostContext before calling the
 * plug-in.
 */
#include "tools/host/PluginSession.h"

#include "tools/host/PluginInstance.h"

#include <algorithm>
#include <cstdlib>

namespace gorak::host {

namespace {

/// Hosts give every plug-in at least two output buffers, whatever it reports.
constexpr int32_t kMinimumOutputs = 2;

/// Upper bound on the channel counts a plug-in may report before we give it buffers.
constexpr int32_t kMaximumChannels = 64;

}  // namespace

// Text that is a whole number is taken as an index and is never looked up as a name. "12" gives 12
// if the plug-in has more than 12 parameters and -1 otherwise, while "12x" and "CUTOFF12" are
// searched for by name.
int32_t resolveParameter(vst::AEffect* effect, const std::string& parameter)
{
    char* end = nullptr;
    const long number = std::strtol(parameter.c_str(), &end, 10);
    if (!parameter.empty() && end == parameter.c_str() + parameter.size())
        return number >= 0 && number < effect->numParams ? static_cast<int32_t>(number) : -1;
    return findParameter(effect, parameter);
}

// Library and context are held by reference and must outlive the session, because the destructor
// may still call the plug-in.
PluginSession::PluginSession(const PluginLibrary& pluginLibrary, HostContext& hostContext)
    : library(pluginLibrary), host(hostContext)
{
}

PluginSession::~PluginSession()
{
    stop();
}

bool PluginSession::start(const SessionSettings& settings, std::string& error)
{
    stop();
    // Assumed from the start, so early returns need not set it; the setting checks change it and
    // only full success clears it.
    startFailure = StartFailure::Plugin;
    host.sampleRate = settings.sampleRate;
    host.blockSize = settings.blockSize;
    host.phase = "load";
    plugin = instantiatePlugin(library, error);
    if (plugin == nullptr)
        return false;
    // Checked before any buffer is sized from these counts. No inputs are fine, but one output is
    // needed because left() and right() read it.
    if (plugin->numInputs < 0 || plugin->numInputs > kMaximumChannels || plugin->numOutputs < 1
        || plugin->numOutputs > kMaximumChannels) {
        error = "the plug-in reports " + std::to_string(plugin->numInputs) + " inputs and "
                + std::to_string(plugin->numOutputs) + " outputs";
        stop();
        return false;
    }
    host.phase = "open";
    dispatch(plugin, vst::effOpen);
    host.phase = "setup";
    dispatch(plugin, vst::effSetSampleRate, 0, 0, nullptr, settings.sampleRate);
    dispatch(plugin, vst::effSetBlockSize, 0, settings.blockSize);
    // With 8 programs, asking for 8 is an error, or is skipped if the program is optional. The
    // default of -1 passes here and fails the next test, so no program is set.
    if (settings.program >= plugin->numPrograms && !settings.programOptional) {
        error = "--program " + std::to_string(settings.program) + ": "
                + (plugin->numPrograms > 0 ? "the plug-in has programs 0 to " + std::to_string(plugin->numPrograms - 1)
                                           : std::string("the plug-in has no programs"));
        startFailure = StartFailure::Setting;
        stop();
        return false;
    }
    if (settings.program >= 0 && settings.program < plugin->numPrograms)
        dispatch(plugin, vst::effSetProgram, 0, settings.program);
    // Parameters follow the program, since selecting a program normally replaces their values.
    // They are applied in the order given, so the last setting of a parameter wins.
    for (const ParameterSetting& setting : settings.parameters) {
        const int32_t index = resolveParameter(plugin, setting.parameter);
        if (index < 0) {
            error = "--param " + setting.parameter + ": the plug-in has no such parameter (numbers 0 to "
                    + std::to_string(plugin->numParams - 1) + ", or the names info lists)";
            startFailure = StartFailure::Setting;
            stop();
            return false;
        }
        plugin->setParameter(plugin, index, setting.value);
    }

    const auto frames = static_cast<size_t>(settings.blockSize);
    // The inputs are silence. Each buffer holds one full block, so processBlock must not be given
    // more frames than settings.blockSize.
    inputs.assign(static_cast<size_t>(plugin->numInputs), std::vector<float>(frames, 0.0f));
    outputs.assign(static_cast<size_t>(std::max(plugin->numOutputs, kMinimumOutputs)),
                   std::vector<float>(frames, 0.0f));
    inputPointers.clear();
    outputPointers.clear();
    // The pointers are taken once the buffers have their final size; resizing a buffer later would
    // leave them dangling.
    for (auto& channel : inputs)
        inputPointers.push_back(channel.data());
    for (auto& channel : outputs)
        outputPointers.push_back(channel.data());
    // Gives a plug-in without inputs a real pointer array, holding one null, since an empty
    // vector's data() may itself be null.
    if (inputPointers.empty())
        inputPointers.push_back(nullptr);
    // A plug-in that cannot replace gets the accumulating call into cleared buffers, as hosts do.
    accumulate = settings.accumulate || (plugin->flags & vst::effFlagsCanReplacing) == 0;

    host.phase = "resume";
    // Switched on last, so that rate, block size, program and parameters are in place before
    // processing starts.
    dispatch(plugin, vst::effMainsChanged, 0, 1);
    host.phase = "render";
    startFailure = StartFailure::None;
    return true;
}

void PluginSession::processBlock(const vst::VstEvents* events, int32_t frames)
{
    // The level is 2 while the plug-in handles the events and the audio, and returns to 1
    // afterwards.
    host.processLevel = 2;
    dispatch(plugin, vst::effProcessEvents, 0, 0, const_cast<vst::VstEvents*>(events));
    // process adds to what the buffers hold, so without the clearing the previous block would
    // sound again.
    if (accumulate) {
        for (auto& channel : outputs)
            std::fill(channel.begin(), channel.end(), 0.0f);
        plugin->process(plugin, inputPointers.data(), outputPointers.data(), frames);
    } else {
        plugin->processReplacing(plugin, inputPointers.data(), outputPointers.data(), frames);
    }
    host.processLevel = 1;
}

void PluginSession::stop()
{
    if (plugin == nullptr)
        return;
    host.phase = "stop";
    dispatch(plugin, vst::effMainsChanged, 0, 0);
    dispatch(plugin, vst::effClose);
    // Keeps a second stop, such as the destructor's, from closing the same object twice.
    plugin = nullptr;
}

}  // namespace gorak::host
