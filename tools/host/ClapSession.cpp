/*
 * Drives one plug-in instance through a run. start makes the host and the plug-in, lays out the
 * output buffers, applies program and parameters, then activates and starts processing; a step
 * that fails once the plug-in exists is undone through stop. After that prepareBlock fills the
 * member process_t and runBlock hands it over, in turn for each block, with the transport, event
 * list and output pointers kept as members because process_t only points at them. The editor calls
 * share the same plug-in and the editorCreated flag, and stop closes the editor before the plug-in
 * goes.
 */
#include "tools/host/ClapSession.h"

#include "tools/host/HostWindow.h"
#include "tools/host/ProgramChoice.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace gorak::host {

namespace {

/// Upper bound on the channel counts a plug-in may report before we give it buffers.
constexpr uint32_t kMaximumChannels = 64;

// The transport is fixed at 4/4; bar numbers, bar starts and the signature's upper number all come
// from this.
constexpr int64_t kBeatsPerBar = 4;

// Rounds to the nearest unit: 0.0006 at a factor of 1000 gives 1, where a bare cast would cut it
// to 0.
int64_t fixedPoint(double value, int64_t factor)
{
    return static_cast<int64_t>(std::llround(value * static_cast<double>(factor)));
}

}  // namespace

bool isClapPath(const std::string& path)
{
    constexpr const char kEnding[] = ".clap";
    const size_t length = sizeof kEnding - 1;
    if (path.size() <= length)
        return false;
    // Compares the ending without regard to case: in Synth.CLAP, ten characters, i = 0 looks at
    // index 5, the dot. The cast to unsigned char is needed because tolower is undefined for most
    // negative values.
    for (size_t i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>(path[path.size() - length + i])) != kEnding[i])
            return false;
    return true;
}

ClapSession::ClapSession(const ClapLibrary& opened) : library(opened) {}

ClapSession::~ClapSession()
{
    stop();
}

std::vector<std::string> ClapSession::programNames()
{
    std::vector<std::string> names;
    for (int32_t i = 0; plugin != nullptr && i < plugin->programCount(); ++i)
        names.push_back(plugin->programName(i));
    return names;
}

/// The program asked for, by number or by name, through the plug-in's program list; a plug-in
/// without one has no programs a host can pick.
bool ClapSession::chooseStartProgram(const SessionSettings& settings, std::string& error)
{
    const int32_t count = plugin->programCount();
    if (!settings.program.empty()) {
        int32_t chosen = programNumber(settings.program, count);
        bool found = chosen >= 0 || (count > 0 && chooseProgram(settings.program, programNames(), chosen, error));
        if (count == 0 && !settings.programOptional) {
            error = "--program " + settings.program + ": the plug-in offers no program list (gorak.program-list)";
            return false;
        }
        if (!found && !settings.programOptional)
            return false;
        // An optional program that was not found is no error: the plug-in keeps its own, and the
        // message of the failed search is dropped.
        error.clear();
        if (found)
            plugin->selectProgram(chosen);
    }
    if (count <= 0)
        return true;
    // Read back from the plug-in, so what is recorded is the program it reports and not the one
    // asked for.
    currentProgram = plugin->currentProgram();
    currentProgramName = plugin->programName(currentProgram);
    return true;
}

/// --param by the parameter's number in the plug-in's list or by the name it reports, each
/// value given as the parameter's own (plain) value.
bool ClapSession::applyParameters(const SessionSettings& settings, std::string& error)
{
    if (settings.parameters.empty())
        return true;
    const std::vector<ClapParameter> parameters = plugin->parameters();
    std::vector<std::pair<clap::clap_id, double>> values;
    for (const ParameterSetting& setting : settings.parameters) {
        const std::string& asked = setting.parameter;
        char* end = nullptr;
        const long number = std::strtol(asked.c_str(), &end, 10);
        // Only text that strtol uses up whole is a number: 12 is a position, 12th is a name. A
        // number out of range is not tried as a name.
        const bool isNumber = !asked.empty() && end == asked.c_str() + asked.size();
        const ClapParameter* found = nullptr;
        if (isNumber && number >= 0 && static_cast<size_t>(number) < parameters.size())
            found = &parameters[static_cast<size_t>(number)];
        for (size_t i = 0; !isNumber && found == nullptr && i < parameters.size(); ++i)
            if (parameters[i].name == asked)
                found = &parameters[i];
        if (found == nullptr) {
            error = "--param " + asked + ": the plug-in has no such parameter (numbers 0 to "
                    + std::to_string(static_cast<long>(parameters.size()) - 1) + ", or the names info lists)";
            return false;
        }
        // The values are gathered first and sent together, so one unknown parameter leaves all of
        // them unset.
        values.emplace_back(found->id, setting.value);
    }
    plugin->setParameters(values);
    return true;
}

bool ClapSession::prepareOutputs(std::string& error)
{
    uint32_t channels = 0;
    const uint32_t ports = plugin->audioPorts != nullptr ? plugin->audioPorts->count(plugin->plugin(), false) : 0;
    std::vector<uint32_t> portChannels;
    for (uint32_t i = 0; i < ports; ++i) {
        clap::audio_port_info_t info{};
        if (!plugin->audioPorts->get(plugin->plugin(), i, false, &info) || info.channel_count > kMaximumChannels) {
            error = "the plug-in describes its output port " + std::to_string(i) + " with "
                    + std::to_string(info.channel_count) + " channels";
            return false;
        }
        portChannels.push_back(info.channel_count);
        channels += info.channel_count;
    }
    // The limit holds for the sum as well: two ports of 40 channels pass one by one but fail here
    // at 80. A plug-in without audio ports ends here too, with 0.
    if (channels == 0 || channels > kMaximumChannels) {
        error = "the plug-in reports " + std::to_string(ports) + " output ports with " + std::to_string(channels)
                + " channels";
        return false;
    }
    const auto frames = static_cast<size_t>(blockSize);
    outputs.assign(channels, std::vector<float>(frames, 0.0f));
    outputPointers.clear();
    for (auto& channel : outputs)
        outputPointers.push_back(channel.data());
    outputBuffers.assign(ports, clap::audio_buffer_t{});
    size_t first = 0;
    for (uint32_t i = 0; i < ports; ++i) {
        // The ports share outputPointers, which is complete by now, as growing it could move the
        // storage data32 points into. With ports of 2 and 1 channels the first starts at pointer 0
        // and the second at 2.
        outputBuffers[i].data32 = outputPointers.data() + first;
        outputBuffers[i].channel_count = portChannels[i];
        first += portChannels[i];
    }
    return true;
}

bool ClapSession::start(const SessionSettings& settings, std::string& error)
{
    stop();
    // Early returns blame the plug-in; only the settings step below changes this to Setting.
    startFailure = StartFailure::Plugin;
    currentProgram = -1;
    currentProgramName.clear();
    steadyTime = 0;
    host = std::make_unique<ClapHost>();
    plugin = ClapInstance::create(library, *host, 0, error);
    if (plugin == nullptr)
        return false;
    blockSize = settings.blockSize;
    if (!prepareOutputs(error)) {
        stop();
        return false;
    }
    // The note dialect hosts prefer, unless asked for MIDI or the plug-in takes only MIDI.
    notesAsClapEvents = !settings.notesAsMidi;
    if (plugin->notePorts != nullptr && plugin->notePorts->count(plugin->plugin(), true) > 0) {
        clap::note_port_info_t info{};
        if (plugin->notePorts->get(plugin->plugin(), 0, true, &info)
            && (info.supported_dialects & clap::NOTE_DIALECT_CLAP) == 0)
            notesAsClapEvents = false;
    }
    // The program comes first, since picking one afterwards could overwrite the parameters that
    // were asked for.
    if (!chooseStartProgram(settings, error) || !applyParameters(settings, error)) {
        startFailure = StartFailure::Setting;
        stop();
        return false;
    }
    if (!plugin->activate(settings.sampleRate, 1, static_cast<uint32_t>(std::max(settings.blockSize, 1)))) {
        error = "the plug-in's activate refused (" + std::to_string(settings.sampleRate) + " Hz, blocks of up to "
                + std::to_string(settings.blockSize) + ")";
        stop();
        return false;
    }
    if (!plugin->startProcessing()) {
        error = "the plug-in's start_processing refused";
        stop();
        return false;
    }
    startFailure = StartFailure::None;
    return true;
}

void ClapSession::prepareBlock(const BlockTransport& time, const std::vector<ScheduledEvent>& events, size_t& next,
                               int32_t frames)
{
    host->runMainLoop(0);
    // The list is sized once for the busiest block, so that filling it allocates nothing.
    if (scheduled != &events || eventList == nullptr) {
        // The events are recognised by address, not by content, so a run must pass the same
        // vector, unchanged, until stop.
        scheduled = &events;
        eventList = std::make_unique<ClapEventList>(largestBlockEventCount(events, blockSize), notesAsClapEvents);
    }
    transport = clap::event_transport_t{};
    transport.header = {sizeof transport, 0, clap::CORE_EVENT_SPACE_ID, clap::EVENT_TRANSPORT, 0};
    transport.flags = clap::TRANSPORT_HAS_TEMPO | clap::TRANSPORT_HAS_BEATS_TIMELINE
                      | clap::TRANSPORT_HAS_SECONDS_TIMELINE | clap::TRANSPORT_HAS_TIME_SIGNATURE
                      | clap::TRANSPORT_IS_PLAYING;
    transport.song_pos_beats = fixedPoint(time.beat, clap::BEATTIME_FACTOR);
    transport.song_pos_seconds =
        fixedPoint(static_cast<double>(time.samplePosition) / time.sampleRate, clap::SECTIME_FACTOR);
    transport.tempo = time.beatsPerMinute;
    // Bars count from 0: beat 9.5 gives floor(2.375) = 2 and a bar start of beat 8.
    const auto bar = static_cast<int64_t>(std::floor(time.beat / kBeatsPerBar));
    transport.bar_start = fixedPoint(static_cast<double>(bar * kBeatsPerBar), clap::BEATTIME_FACTOR);
    transport.bar_number = static_cast<int32_t>(bar);
    transport.tsig_num = kBeatsPerBar;
    transport.tsig_denom = 4;

    block = clap::process_t{};
    block.steady_time = steadyTime;
    block.frames_count = static_cast<uint32_t>(std::max(frames, 0));
    block.transport = &transport;
    block.audio_outputs = outputBuffers.data();
    block.audio_outputs_count = static_cast<uint32_t>(outputBuffers.size());
    block.in_events = eventList->fill(events, next, time.samplePosition, frames);
    block.out_events = plugin->outputList();
    // Counted on here and not in runBlock, so every prepared block must be run once; preparing
    // twice would leave a gap in the time the plug-in sees.
    steadyTime += block.frames_count;
}

void ClapSession::runBlock()
{
    plugin->process(block);
}

void ClapSession::stop()
{
    // The editor's destroy needs the live plug-in, so it comes before the reset.
    if (plugin != nullptr && editorCreated)
        closeEditor();
    // The host stays until the next start, for the tally of what the plug-in asked of it.
    plugin.reset();
    eventList.reset();
    // Forces a new event list after the next start, when block size and note dialect may differ
    // even for the same events.
    scheduled = nullptr;
}

bool ClapSession::hasEditor() const
{
    return plugin != nullptr && plugin->gui != nullptr
           && plugin->gui->is_api_supported(plugin->plugin(), ClapInstance::windowApi(), false);
}

std::string ClapSession::editorAbsence() const
{
    if (plugin == nullptr || plugin->gui == nullptr)
        return "no clap.gui extension";
    return std::string("clap.gui does not embed in ") + ClapInstance::windowApi() + " windows";
}

// Creates the editor on the first call and then only asks its size. The plug-in and its gui are
// used unchecked, so hasEditor must have said yes. If the size fails the editor stays created, for
// closeEditor or stop to destroy.
bool ClapSession::editorSize(int32_t& width, int32_t& height, std::string& error)
{
    const clap::plugin_t* self = plugin->plugin();
    if (!editorCreated) {
        editorCreated = plugin->gui->create(self, ClapInstance::windowApi(), false);
        if (!editorCreated) {
            error = std::string("clap.gui's create refused an embedded ") + ClapInstance::windowApi() + " editor";
            return false;
        }
        plugin->gui->set_scale(self, 1.0);
    }
    uint32_t w = 0, h = 0;
    if (!plugin->gui->get_size(self, &w, &h) || w == 0 || h == 0) {
        error = "clap.gui's get_size gave no size";
        return false;
    }
    width = static_cast<int32_t>(w);
    height = static_cast<int32_t>(h);
    return true;
}

bool ClapSession::openEditor(HostWindow& window, std::string& error)
{
    // editorSize is called for the editor it creates; the size itself is not used here.
    int32_t width = 0, height = 0;
    if (!editorCreated && !editorSize(width, height, error))
        return false;
    clap::window_t parent{};
    parent.api = ClapInstance::windowApi();
#if defined(_WIN32)
    parent.win32 = window.parentHandle();
#else
    // An X11 window is a number that the host hands over inside a pointer, hence the step through
    // uintptr_t.
    parent.x11 = static_cast<clap::xwnd>(reinterpret_cast<uintptr_t>(window.parentHandle()));
#endif
    if (!plugin->gui->set_parent(plugin->plugin(), &parent)) {
        error = "clap.gui's set_parent refused the host's window";
        return false;
    }
    if (!plugin->gui->show(plugin->plugin())) {
        error = "clap.gui's show refused";
        return false;
    }
    return true;
}

void ClapSession::idleEditor()
{
    host->runMainLoop(0);
}

void ClapSession::sendEditorKey(const EditorKey&) {}

void ClapSession::closeEditor()
{
    if (!editorCreated)
        return;
    plugin->gui->hide(plugin->plugin());
    plugin->gui->destroy(plugin->plugin());
    editorCreated = false;
}

std::string ClapSession::hostCallTally() const
{
    // Still answers after stop, which keeps the host; empty before the first start.
    return host != nullptr ? host->tally() : "";
}

}  // namespace gorak::host
