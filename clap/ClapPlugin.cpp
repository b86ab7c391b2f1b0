// The plug-in object's lifecycle, its blocks and the events in them, the extensions it answers,
// and what the editor asks of it.

#include "clap/ClapPlugin.h"

#include "clap/ClapDescriptor.h"
#include "clap/ClapParameters.h"
#include "plugin/MidiHandOver.h"
#include "plugin/NoteVelocity.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <optional>

namespace gorak {

namespace {

constexpr uint8_t kNoteOff = 0x80;
constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kControlChange = 0xB0;
constexpr uint8_t kAllNotesOff = 123;
constexpr int16_t kEveryKey = -1;

/// An event of the core space whose size holds the record its type names, or null.
template <class Event>
const Event* eventAs(const clap::event_header_t* header)
{
    return header->size >= sizeof(Event) ? reinterpret_cast<const Event*>(header) : nullptr;
}

uint8_t channelOf(int16_t channel)
{
    return channel >= 0 && channel < 16 ? static_cast<uint8_t>(channel) : 0;
}

/// A frame of the block as the engine counts it; one past its end counts as its last.
int32_t frameOf(const clap::event_header_t& header)
{
    return static_cast<int32_t>(std::min<uint32_t>(header.time, std::numeric_limits<int32_t>::max()));
}

}  // namespace

ClapPlugin::ClapPlugin(const clap::host_t* clapHost) : host(clapHost)
{
    record.desc = &clapDescriptor();
    record.plugin_data = this;
    record.init = init;
    record.destroy = destroy;
    record.activate = activate;
    record.deactivate = deactivate;
    record.start_processing = startProcessing;
    record.stop_processing = stopProcessing;
    record.reset = reset;
    record.process = process;
    record.get_extension = getExtension;
    record.on_main_thread = onMainThread;
}

ClapPlugin::~ClapPlugin()
{
    synth.attachEditor(nullptr);
}

const clap::plugin_t* ClapPlugin::create(const clap::host_t* host)
{
    if (host == nullptr || !clap::version_is_compatible(host->clap_version))
        return nullptr;
    std::unique_ptr<ClapPlugin> plugin(new (std::nothrow) ClapPlugin(host));
    if (plugin == nullptr || !plugin->synth.hasProgramBank())
        return nullptr;
    // Cheap, as hosts make every plug-in while scanning: the editor opens no display and reads no
    // file until the host gives it a window.
    plugin->editor.reset(new (std::nothrow) SynthEditor(*plugin));
    if (plugin->editor == nullptr)
        return nullptr;
    plugin->synth.attachEditor(plugin->editor.get());
    return &plugin.release()->record;
}

ClapPlugin* ClapPlugin::from(const clap::plugin_t* plugin)
{
    return plugin != nullptr ? static_cast<ClapPlugin*>(plugin->plugin_data) : nullptr;
}

bool CLAP_CALL ClapPlugin::init(const clap::plugin_t* plugin)
{
    ClapPlugin* self = from(plugin);
    if (self == nullptr)
        return false;
    // A host may offer none of these (scanners do not): each is used only where it is offered.
    const clap::host_t* host = self->host;
    auto extension = [host](const char* id) { return host->get_extension != nullptr ? host->get_extension(host, id) : nullptr; };
    self->hostLog = static_cast<const clap::host_log_t*>(extension(clap::EXT_LOG));
    self->hostParams = static_cast<const clap::host_params_t*>(extension(clap::EXT_PARAMS));
    self->hostState = static_cast<const clap::host_state_t*>(extension(clap::EXT_STATE));
    self->hostTimers = static_cast<const clap::host_timer_support_t*>(extension(clap::EXT_TIMER_SUPPORT));
    // A Windows window has no descriptor: there the host's answer goes unused.
    self->hostDescriptors = static_cast<const clap::host_posix_fd_support_t*>(extension(clap::EXT_POSIX_FD_SUPPORT));
    return true;
}

void CLAP_CALL ClapPlugin::destroy(const clap::plugin_t* plugin)
{
    ClapPlugin* self = from(plugin);
    if (self == nullptr)
        return;
    if (self->guiCreated)
        guiDestroy(plugin);
    if (self->active.load())
        deactivate(plugin);
    delete self;
}

bool CLAP_CALL ClapPlugin::activate(const clap::plugin_t* plugin, double sampleRate, uint32_t /*minFrames*/,
                                    uint32_t maxFrames)
{
    ClapPlugin* self = from(plugin);
    // Activating an active plug-in is the host's mistake: it stays as it is.
    if (self == nullptr || self->active.load())
        return false;
    // A rate Gorak cannot play (outside 8 kHz to 1536 kHz) is refused: the host hears so, rather
    // than a plug-in out of tune.
    const auto rate = static_cast<float>(sampleRate);
    if (!(sampleRate > 0.0) || !std::isfinite(rate))
        return false;
    self->synth.setSampleRate(rate);
    if (self->synth.getSampleRate() != rate)
        return false;
    self->synth.setBlockSize(static_cast<int32_t>(std::min<uint32_t>(maxFrames, std::numeric_limits<int32_t>::max())));
    self->synth.resume();
    self->active.store(true);
    return true;
}

void CLAP_CALL ClapPlugin::deactivate(const clap::plugin_t* plugin)
{
    ClapPlugin* self = from(plugin);
    if (self == nullptr || !self->active.load())
        return;
    self->synth.suspend();
    self->processing.store(false);
    self->active.store(false);
}

bool CLAP_CALL ClapPlugin::startProcessing(const clap::plugin_t* plugin)
{
    ClapPlugin* self = from(plugin);
    if (self == nullptr || !self->active.load())
        return false;
    self->processing.store(true);
    return true;
}

void CLAP_CALL ClapPlugin::stopProcessing(const clap::plugin_t* plugin)
{
    if (ClapPlugin* self = from(plugin))
        self->processing.store(false);
}

void CLAP_CALL ClapPlugin::reset(const clap::plugin_t* plugin)
{
    // Silences the voice and the echoes and the reverb; the values stay.
    ClapPlugin* self = from(plugin);
    if (self != nullptr && self->active.load())
        self->synth.resume();
}

clap::process_status CLAP_CALL ClapPlugin::process(const clap::plugin_t* plugin, const clap::process_t* block)
{
    ClapPlugin* self = from(plugin);
    if (self == nullptr || block == nullptr || !self->active.load())
        return clap::PROCESS_ERROR;

    // The first two channels of the first output port; a missing one is rendered and dropped.
    float* outputs[2] = {nullptr, nullptr};
    if (block->audio_outputs != nullptr && block->audio_outputs_count > 0) {
        clap::audio_buffer_t& port = block->audio_outputs[0];
        for (uint32_t c = 0; port.data32 != nullptr && c < std::min<uint32_t>(port.channel_count, 2); ++c)
            outputs[c] = port.data32[c];
        port.constant_mask = 0;
    }
    // The tempo at the block's first frame drives glide and delay, as a VST 2 host's time record.
    std::optional<double> tempo;
    if (block->transport != nullptr && (block->transport->flags & clap::TRANSPORT_HAS_TEMPO))
        tempo = block->transport->tempo;
    const auto frames = static_cast<int32_t>(std::min<uint32_t>(block->frames_count, std::numeric_limits<int32_t>::max()));

    self->readEvents(block->in_events);
    const int32_t programBefore = self->synth.getProgram();
    self->synth.processReplacing(outputs, frames, tempo);
    // A MIDI program change loaded other values: the host hears of it on its main thread.
    if (self->synth.getProgram() != programBefore) {
        self->valuesChangedByMidi.store(true, std::memory_order_release);
        if (self->host->request_callback != nullptr)
            self->host->request_callback(self->host);
    }
    self->sendGestures(block->out_events);
    return clap::PROCESS_CONTINUE;
}

void ClapPlugin::readEvents(const clap::input_events_t* events)
{
    MidiHandOver midi(synth);
    const uint32_t count = events != nullptr && events->size != nullptr && events->get != nullptr ? events->size(events) : 0;
    for (uint32_t i = 0; i < count; ++i) {
        const clap::event_header_t* header = events->get(events, i);
        if (header == nullptr || header->space_id != clap::CORE_EVENT_SPACE_ID)
            continue;
        const int32_t frame = frameOf(*header);
        switch (header->type) {
        case clap::EVENT_NOTE_ON:
        case clap::EVENT_NOTE_OFF:
        case clap::EVENT_NOTE_CHOKE: {
            const auto* note = eventAs<clap::event_note_t>(header);
            if (note == nullptr)
                break;
            const uint8_t channel = channelOf(note->channel);
            if (note->key >= 0 && note->key <= 127) {
                const auto key = static_cast<uint8_t>(note->key);
                // A note on of velocity 0 sounds: CLAP's is a note on, where MIDI's would be a note off.
                const uint8_t bytes[3] = {
                    static_cast<uint8_t>((header->type == clap::EVENT_NOTE_ON ? kNoteOn : kNoteOff) | channel), key,
                    header->type == clap::EVENT_NOTE_ON ? noteOnVelocity(note->velocity)
                                                        : midiVelocity(note->velocity)};
                midi.add(frame, bytes, sizeof bytes);
            } else if (header->type == clap::EVENT_NOTE_CHOKE && note->key == kEveryKey) {
                // Every note choked (a host's panic): all notes off, as MIDI's controller 123 does.
                const uint8_t bytes[3] = {static_cast<uint8_t>(kControlChange | channel), kAllNotesOff, 0};
                midi.add(frame, bytes, sizeof bytes);
            }
            break;
        }
        case clap::EVENT_MIDI:
            if (const auto* message = eventAs<clap::event_midi_t>(header))
                midi.add(frame, message->data, sizeof message->data);
            break;
        case clap::EVENT_PARAM_VALUE: {
            const auto* change = eventAs<clap::event_param_value_t>(header);
            float value = 0.0f;
            if (change != nullptr && clap_parameters::isParameter(change->param_id)
                && clap_parameters::engineValue(static_cast<int32_t>(change->param_id), change->value, value))
                midi.addParameterChange(frame, static_cast<int32_t>(change->param_id), value);
            break;
        }
        default:
            break;  // expressions, modulation, gestures, transport, system exclusive, MIDI 2
        }
    }
    midi.finish();
}

void ClapPlugin::takeParameterEvents(const clap::input_events_t* events)
{
    const uint32_t count = events != nullptr && events->size != nullptr && events->get != nullptr ? events->size(events) : 0;
    for (uint32_t i = 0; i < count; ++i) {
        const clap::event_header_t* header = events->get(events, i);
        if (header == nullptr || header->space_id != clap::CORE_EVENT_SPACE_ID || header->type != clap::EVENT_PARAM_VALUE)
            continue;
        const auto* change = eventAs<clap::event_param_value_t>(header);
        float value = 0.0f;
        if (change != nullptr && clap_parameters::isParameter(change->param_id)
            && clap_parameters::engineValue(static_cast<int32_t>(change->param_id), change->value, value))
            synth.setParameter(static_cast<int32_t>(change->param_id), value);
    }
}

void ClapPlugin::sendGestures(const clap::output_events_t* out)
{
    // Without a list to send to, the gestures wait for the next one.
    if (out == nullptr || out->try_push == nullptr)
        return;
    gestures.drain([out](EditorGestureMailbox::Kind kind, int32_t index, float value) {
        // The user at the editor: live changes.
        if (kind == EditorGestureMailbox::Kind::Value) {
            clap::event_param_value_t event{};
            event.header = {sizeof event, 0, clap::CORE_EVENT_SPACE_ID, clap::EVENT_PARAM_VALUE, clap::EVENT_IS_LIVE};
            event.param_id = static_cast<clap::clap_id>(index);
            event.note_id = -1;
            event.port_index = -1;
            event.channel = -1;
            event.key = -1;
            event.value = clap_parameters::plainValue(index, value);
            out->try_push(out, &event.header);
        } else {
            clap::event_param_gesture_t event{};
            event.header = {sizeof event, 0, clap::CORE_EVENT_SPACE_ID,
                            kind == EditorGestureMailbox::Kind::Begin ? clap::EVENT_PARAM_GESTURE_BEGIN
                                                                      : clap::EVENT_PARAM_GESTURE_END,
                            clap::EVENT_IS_LIVE};
            event.param_id = static_cast<clap::clap_id>(index);
            out->try_push(out, &event.header);
        }
    });
}

const void* CLAP_CALL ClapPlugin::getExtension(const clap::plugin_t* /*plugin*/, const char* id)
{
    if (id == nullptr)
        return nullptr;
    const struct {
        const char* id;
        const void* extension;
    } extensions[] = {
        {clap::EXT_AUDIO_PORTS, audioPortsExtension()},
        {clap::EXT_NOTE_PORTS, notePortsExtension()},
        {clap::EXT_PARAMS, paramsExtension()},
        {clap::EXT_STATE, stateExtension()},
        {clap::EXT_GUI, guiExtension()},
        {clap::EXT_TIMER_SUPPORT, timerExtension()},
#if !defined(_WIN32)
        {clap::EXT_POSIX_FD_SUPPORT, descriptorExtension()},
#endif
        {kClapProgramListExtension, programListExtension()},
    };
    for (const auto& extension : extensions)
        if (std::strcmp(id, extension.id) == 0)
            return extension.extension;
    return nullptr;
}

void CLAP_CALL ClapPlugin::onMainThread(const clap::plugin_t* plugin)
{
    ClapPlugin* self = from(plugin);
    if (self != nullptr && self->valuesChangedByMidi.exchange(false, std::memory_order_acquire))
        self->valuesChanged();
}

void ClapPlugin::valuesChanged(bool markDirty)
{
    if (hostParams != nullptr && hostParams->rescan != nullptr)
        hostParams->rescan(host, clap::PARAM_RESCAN_VALUES);
    if (markDirty && hostState != nullptr && hostState->mark_dirty != nullptr)
        hostState->mark_dirty(host);
}

void ClapPlugin::requestFlush()
{
    if (hostParams != nullptr && hostParams->request_flush != nullptr)
        hostParams->request_flush(host);
}

void ClapPlugin::log(clap::log_severity severity, const char* message) const
{
    if (hostLog != nullptr && hostLog->log != nullptr)
        hostLog->log(host, severity, message);
}

void ClapPlugin::beginEdit(int32_t index)
{
    gestures.begin(index);
    requestFlush();
}

void ClapPlugin::setParameterAutomated(int32_t index, float value)
{
    // NaN and the infinities are no parameter values: nothing is set, and the host is not told.
    if (!isParameterValue(value) || !isParameterIndex(index))
        return;
    synth.setParameter(index, value);
    gestures.value(index, value);
    requestFlush();
}

void ClapPlugin::endEdit(int32_t index)
{
    gestures.end(index);
    requestFlush();
}

void ClapPlugin::selectProgram(int32_t program)
{
    synth.setProgram(program);
    valuesChanged();
}

void ClapPlugin::applyRandomPatch(const RandomPatch& patch)
{
    // One change for the host, told through the rescan, not value by value as automation.
    for (int32_t i = 0; i < kNumParameters; ++i)
        synth.setParameter(i, patch.values[static_cast<size_t>(i)]);
    synth.setProgramName(patch.name.data());
    valuesChanged();
}

}  // namespace gorak
