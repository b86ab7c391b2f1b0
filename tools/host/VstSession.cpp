/*
 * Drives one VST 2 plug-in through its effect record: loading and set-up, rendering block by
 * block, the editor, and shutdown. start has to succeed before a block is run or an editor opened,
 * because those calls use the plugin pointer without checking it. For each block, prepareBlock
 * stores the time record, event list and frame count in members; runBlock then hands them to the
 * plug-in, which leaves its audio in outputs. The HostContext carries sample rate, phase and time
 * to the host callback, so its fields are set before the plug-in call they concern. stop undoes
 * start and may be called repeatedly.
 */
#include "tools/host/VstSession.h"

#include "tools/host/HostWindow.h"
#include "tools/host/MarkedBuffer.h"
#include "tools/host/PluginInstance.h"
#include "tools/host/ProgramChoice.h"
#include "tools/host/VstNames.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace gorak::host {

namespace {

/// Hosts give every plug-in at least two output buffers, whatever it reports.
constexpr int32_t kMinimumOutputs = 2;

/// Upper bound on the channel counts a plug-in may report before we give it buffers.
constexpr int32_t kMaximumChannels = 64;

/// Program names come back through buffers as large as the most generous hosts give.
constexpr size_t kProgramNameBytes = 256;

struct NamedKeyCode {
    NamedKey key;
    uint8_t virtualKey;
};

// Searched by sendEditorKey; a named key that is missing here goes out with virtual key 0.
constexpr NamedKeyCode kVirtualKeys[] = {
    {NamedKey::Left, vst::VKEY_LEFT},     {NamedKey::Right, vst::VKEY_RIGHT}, {NamedKey::Up, vst::VKEY_UP},
    {NamedKey::Down, vst::VKEY_DOWN},     {NamedKey::Return, vst::VKEY_RETURN}, {NamedKey::Escape, vst::VKEY_ESCAPE},
    {NamedKey::Tab, vst::VKEY_TAB},       {NamedKey::Back, vst::VKEY_BACK},
};

}  // namespace

// Text that strtol consumes to its last character counts as a number and is never tried as a name,
// so with 10 parameters "9" gives 9 while "10" and "-1" give -1. Text with anything left over,
// such as "2nd", is looked up as a name.
int32_t resolveParameter(vst::AEffect* effect, const std::string& parameter)
{
    char* end = nullptr;
    const long number = std::strtol(parameter.c_str(), &end, 10);
    if (!parameter.empty() && end == parameter.c_str() + parameter.size())
        return number >= 0 && number < effect->numParams ? static_cast<int32_t>(number) : -1;
    return findParameter(effect, parameter);
}

// The host is made active before start, since a plug-in may call back while its entry is still
// running.
VstSession::VstSession(const PluginLibrary& pluginLibrary) : library(pluginLibrary)
{
    setActiveHost(&host);
}

// The plug-in is stopped first, so that calls it makes while suspending and closing still find the
// active host.
VstSession::~VstSession()
{
    stop();
    setActiveHost(nullptr);
}

// Returns the name of one program and leaves the current program as it was. The fallback really
// switches programs, so a plug-in without indexed names sees a change and a change back for each
// other program asked about.
std::string VstSession::programNameAt(int32_t index)
{
    MarkedBuffer<kProgramNameBytes> buffer;
    if (dispatch(plugin, vst::effGetProgramNameIndexed, index, -1, buffer.data()) != 0)
        return buffer.text();
    // A plug-in without indexed names names only its current program.
    const auto current = static_cast<int32_t>(dispatch(plugin, vst::effGetProgram));
    if (current != index)
        dispatch(plugin, vst::effSetProgram, 0, index);
    // A fresh buffer, so that nothing the failed indexed request may have written can pass for the
    // name.
    MarkedBuffer<kProgramNameBytes> currentName;
    dispatch(plugin, vst::effGetProgramName, 0, 0, currentName.data());
    if (current != index)
        dispatch(plugin, vst::effSetProgram, 0, current);
    return currentName.text();
}

std::vector<std::string> VstSession::programNames()
{
    std::vector<std::string> names;
    for (int32_t i = 0; plugin != nullptr && i < plugin->numPrograms; ++i)
        names.push_back(programNameAt(i));
    return names;
}

/// The program asked for, by number or by name (the names are read only for a name), then the
/// name of whichever program plays.
bool VstSession::chooseStartProgram(const SessionSettings& settings, std::string& error)
{
    // Stays -1 while no program has been chosen, in which case the plug-in is asked below which
    // one it is playing.
    int32_t chosen = -1;
    if (!settings.program.empty()) {
        // A number needs no names, which a plug-in with many programs is slow to give.
        chosen = programNumber(settings.program, plugin->numPrograms);
        const bool found = chosen >= 0 || chooseProgram(settings.program, programNames(), chosen, error);
        if (!found && !settings.programOptional)
            return false;
        // With programOptional, a program that is not found is no failure: the plug-in keeps its
        // own and the message is dropped.
        if (found)
            dispatch(plugin, vst::effSetProgram, 0, chosen);
        else
            error.clear();
    }
    if (plugin->numPrograms <= 0)
        return true;
    // The plug-in's answer is not taken on trust: an index outside 0 to numPrograms - 1 is kept as
    // the number, but no name is requested for it.
    currentProgram = chosen >= 0 ? chosen : static_cast<int32_t>(dispatch(plugin, vst::effGetProgram));
    if (currentProgram >= 0 && currentProgram < plugin->numPrograms)
        currentProgramName = programNameAt(currentProgram);
    return true;
}

// Every failure after loading goes through stop, so a false return leaves no plug-in loaded. The
// program is chosen before the parameters are set because selecting a program can replace
// parameter values.
bool VstSession::start(const SessionSettings& settings, std::string& error)
{
    stop();
    // Assumed until the end: an early return then blames the plug-in unless the setting that
    // failed says otherwise.
    startFailure = StartFailure::Plugin;
    currentProgram = -1;
    currentProgramName.clear();
    // Filled in before loading, as the plug-in may ask the host for them from its entry or from
    // effOpen.
    host.sampleRate = settings.sampleRate;
    host.blockSize = settings.blockSize;
    host.phase = "load";
    plugin = instantiatePlugin(library, error);
    if (plugin == nullptr)
        return false;
    // Checked before any buffer is sized from these counts. No inputs is fine, as for an
    // instrument, but at least one output is required.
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
    if (!chooseStartProgram(settings, error)) {
        startFailure = StartFailure::Setting;
        stop();
        return false;
    }
    // Applied in the order given, so when a parameter is named twice the later value stands.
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

    blockSize = settings.blockSize;
    const auto frames = static_cast<size_t>(settings.blockSize);
    // The inputs are filled with silence here and runBlock does not refill them.
    inputs.assign(static_cast<size_t>(plugin->numInputs), std::vector<float>(frames, 0.0f));
    // A plug-in that reports one output still gets two buffers; right() then returns the first
    // channel, so mono plays on both sides.
    outputs.assign(static_cast<size_t>(std::max(plugin->numOutputs, kMinimumOutputs)),
                   std::vector<float>(frames, 0.0f));
    // The pointers are rebuilt after the buffers, because assign may have moved the samples that
    // older pointers referred to.
    inputPointers.clear();
    outputPointers.clear();
    for (auto& channel : inputs)
        inputPointers.push_back(channel.data());
    for (auto& channel : outputs)
        outputPointers.push_back(channel.data());
    // Without inputs the plug-in still receives a pointer array with one null entry, rather than
    // whatever data() gives for an empty vector.
    if (inputPointers.empty())
        inputPointers.push_back(nullptr);
    // A plug-in that cannot replace gets the accumulating call into cleared buffers, as hosts do.
    accumulate = settings.accumulate || (plugin->flags & vst::effFlagsCanReplacing) == 0;

    host.phase = "resume";
    dispatch(plugin, vst::effMainsChanged, 0, 1);
    host.phase = "render";
    startFailure = StartFailure::None;
    return true;
}

// Gets everything ready that runBlock needs and calls nothing in the plug-in. next is handed on to
// fill along with the block's position and length.
void VstSession::prepareBlock(const BlockTransport& transport, const std::vector<ScheduledEvent>& events,
                              size_t& next, int32_t frames)
{
    // The list is sized once for the busiest block, so that filling it allocates nothing.
    if (scheduled != &events || eventList == nullptr) {
        scheduled = &events;
        eventList = std::make_unique<BlockEventList>(largestBlockEventCount(events, blockSize));
    }
    // Clearing first leaves no field from the block before; the flags then tell the plug-in which
    // of the optional values it may read.
    std::memset(&time, 0, sizeof time);
    time.samplePos = static_cast<double>(transport.samplePosition);
    time.sampleRate = transport.sampleRate;
    time.ppqPos = transport.beat;
    time.tempo = transport.beatsPerMinute;
    time.timeSigNumerator = 4;
    time.timeSigDenominator = 4;
    time.flags = vst::kVstTransportPlaying | vst::kVstPpqPosValid | vst::kVstTempoValid;
    // Points at a member that the next call overwrites; stop takes the pointer away again.
    host.timeInfo = &time;
    blockFrames = frames;
    blockEvents = eventList->fill(events, next, transport.samplePosition, frames);
}

// Events go first because their offsets refer to the process call that follows. frames must not
// exceed the block size given to start, which is the length of each buffer.
void VstSession::runBlock()
{
    host.processLevel = 2;
    dispatch(plugin, vst::effProcessEvents, 0, 0, const_cast<vst::VstEvents*>(blockEvents));
    // process adds to what the buffers hold, so without the clearing each block would be mixed
    // onto the one before.
    if (accumulate) {
        for (auto& channel : outputs)
            std::fill(channel.begin(), channel.end(), 0.0f);
        plugin->process(plugin, inputPointers.data(), outputPointers.data(), blockFrames);
    } else {
        plugin->processReplacing(plugin, inputPointers.data(), outputPointers.data(), blockFrames);
    }
    host.processLevel = 1;
}

// Suspends the plug-in, then closes it. Without a plug-in only the time pointer is cleared, which
// is why start, its failure paths and the destructor can all call it.
void VstSession::stop()
{
    host.timeInfo = nullptr;
    if (plugin == nullptr)
        return;
    host.phase = "stop";
    dispatch(plugin, vst::effMainsChanged, 0, 0);
    dispatch(plugin, vst::effClose);
    // The effect record is gone after effClose; the null pointer keeps a second stop from closing
    // it again. right() reads the record, so samples have to be fetched before this.
    plugin = nullptr;
}

bool VstSession::hasEditor() const
{
    return plugin != nullptr && (plugin->flags & vst::effFlagsHasEditor) != 0;
}

std::string VstSession::editorAbsence() const
{
    return "flags " + std::to_string(plugin != nullptr ? plugin->flags : 0) + ", without effFlagsHasEditor";
}

// Converts edges to a size: left 10, right 650, top 0, bottom 400 gives 640 by 400. An empty or
// reversed rectangle is refused, and width and height then keep their values.
bool VstSession::editorSize(int32_t& width, int32_t& height, std::string& error)
{
    host.phase = "editor";
    vst::ERect* rect = nullptr;
    dispatch(plugin, vst::effEditGetRect, 0, 0, &rect);
    if (rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top) {
        error = "effEditGetRect gave no rectangle";
        return false;
    }
    width = rect->right - rect->left;
    height = rect->bottom - rect->top;
    return true;
}

bool VstSession::openEditor(HostWindow& window, std::string& error)
{
    if (dispatch(plugin, vst::effEditOpen, 0, window.displayHandle(), window.parentHandle()) != 0)
        return true;
    error = "effEditOpen answered 0";
    return false;
}

void VstSession::idleEditor()
{
    dispatch(plugin, vst::effEditIdle);
}

void VstSession::sendEditorKey(const EditorKey& key)
{
    // Stays 0 for a plain character, which travels in the index argument instead.
    uint8_t virtualKey = 0;
    for (const NamedKeyCode& code : kVirtualKeys)
        if (code.key == key.named)
            virtualKey = code.virtualKey;
    // The cast to unsigned char keeps a character above 127 from arriving as a negative index.
    dispatch(plugin, vst::effEditKeyDown, static_cast<unsigned char>(key.character), virtualKey, nullptr, 0.0f);
}

void VstSession::closeEditor()
{
    dispatch(plugin, vst::effEditClose);
}

// Lists the opcodes called at least once, in opcode order and parted by spaces, each in the form
// "audioMasterVersion x3".
std::string VstSession::hostCallTally() const
{
    std::string text;
    for (size_t opcode = 0; opcode < host.callsPerOpcode.size(); ++opcode)
        if (host.callsPerOpcode[opcode] > 0)
            text += std::string(text.empty() ? "" : " ") + hostOpcodeName(static_cast<int32_t>(opcode)) + " x"
                    + std::to_string(host.callsPerOpcode[opcode]);
    return text;
}

}  // namespace gorak::host
