/*
 * Loads a CLAP library, makes one plug-in from its factory and drives that plug-in through its
 * life as a host would. A ClapLibrary has to be opened first and stay open while an instance made
 * from it lives, since the plug-in's code is inside it. Creation queries the plug-in's extensions
 * once and keeps the pointers; the methods here that use one check it for null and answer with a
 * neutral result if it is missing. Calls that belong to the audio thread are wrapped in an
 * AudioCall, so the host's thread checks answer accordingly. Parameter values and state travel
 * through small structs whose address is the ctx of a CLAP list or stream, and events the plug-in
 * sends back are tallied in outputEvents.
 */
#include "tools/host/ClapInstance.h"

#include "tools/host/SharedLibrary.h"

#include <algorithm>
#include <cstring>

namespace gorak::host {

namespace {

/// A text the plug-in wrote into a fixed field, up to its terminating zero or the field's end.
std::string fieldText(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

/// A host's list of parameter values for flush: one event_param_value_t each, all at frame 0.
struct ParameterEventList {
    std::vector<clap::event_param_value_t> events;
    clap::input_events_t list{};

    // The list's ctx is this object's own address, so it must stay where it was built: a copy's
    // list would still read the events of the original.
    explicit ParameterEventList(const std::vector<std::pair<clap::clap_id, double>>& values)
    {
        for (const auto& [id, value] : values) {
            clap::event_param_value_t event{};
            // The zero after the size is the frame, and the last zero means no flags. The cookie
            // stays null, so the plug-in has to find the parameter by its id.
            event.header = {sizeof event, 0, clap::CORE_EVENT_SPACE_ID, clap::EVENT_PARAM_VALUE, 0};
            event.param_id = id;
            // In CLAP -1 is the wildcard for note, port, channel and key, so the value applies to
            // the whole parameter and not to single voices.
            event.note_id = -1;
            event.port_index = -1;
            event.channel = -1;
            event.key = -1;
            event.value = value;
            events.push_back(event);
        }
        list.ctx = this;
        list.size = [](const clap::input_events_t* l) -> uint32_t {
            return static_cast<uint32_t>(static_cast<const ParameterEventList*>(l->ctx)->events.size());
        };
        // The pointer handed out goes into the vector, which no longer grows once the constructor
        // is done. An index past the end gives null.
        list.get = [](const clap::input_events_t* l, uint32_t index) -> const clap::event_header_t* {
            const auto& all = static_cast<const ParameterEventList*>(l->ctx)->events;
            return index < all.size() ? &all[index].header : nullptr;
        };
    }
};

// The target of saveState's stream. It refers to the caller's vector, and chunk is the most bytes
// one write takes.
struct ByteSink {
    std::vector<uint8_t>& bytes;
    size_t chunk;
};

// The origin of loadState's stream. Position counts the bytes already given and never passes the
// end of the vector.
struct ByteSource {
    const std::vector<uint8_t>& bytes;
    size_t chunk;
    size_t position = 0;
};

}  // namespace

// Succeeds only with handle, entry and factory all set; on each failure the library is left empty
// and error says why. How a failure is undone depends on whether the entry's init has already
// succeeded.
bool openClapLibrary(const std::string& path, ClapLibrary& library, std::string& error)
{
    library = ClapLibrary{};
    library.path = path;
    library.handle = loadSharedLibrary(path, error);
    if (library.handle == nullptr)
        return false;
    library.entry = static_cast<const clap::plugin_entry_t*>(findLibrarySymbol(library.handle, clap::ENTRY_SYMBOL));
    if (library.entry == nullptr) {
        error = path + " exports no clap_entry: it is not a CLAP plug-in";
        unloadSharedLibrary(library.handle);
        library = ClapLibrary{};
        return false;
    }
    const clap::version_t version = library.entry->clap_version;
    if (!clap::version_is_compatible(version) || library.entry->init == nullptr || library.entry->get_factory == nullptr) {
        error = path + ": its clap_entry is for CLAP " + std::to_string(version.major) + "." + std::to_string(version.minor)
                + "." + std::to_string(version.revision) + ", which this host cannot load";
        unloadSharedLibrary(library.handle);
        library = ClapLibrary{};
        return false;
    }
    if (!library.entry->init(path.c_str())) {
        error = path + ": its clap_entry's init refused";
        // CLAP wants deinit only after an init that succeeded, so here the library is unloaded
        // directly instead of through closeClapLibrary.
        unloadSharedLibrary(library.handle);
        library = ClapLibrary{};
        return false;
    }
    library.factory =
        static_cast<const clap::plugin_factory_t*>(library.entry->get_factory(clap::PLUGIN_FACTORY_ID));
    if (library.factory == nullptr) {
        error = path + " offers no plug-in factory";
        // The entry's init has succeeded by now, so this path needs deinit as well as the unload.
        closeClapLibrary(library);
        return false;
    }
    return true;
}

// The entry's deinit runs before the unload because its code is in the library. Clearing the
// struct afterwards makes a second call, or one on an empty library, do nothing.
void closeClapLibrary(ClapLibrary& library)
{
    if (library.entry != nullptr && library.entry->deinit != nullptr)
        library.entry->deinit();
    if (library.handle != nullptr)
        unloadSharedLibrary(library.handle);
    library = ClapLibrary{};
}

ClapInstance::ClapInstance(ClapHost& host, const clap::plugin_t* plugin)
    : hostSide(host), instance(plugin), description(plugin->desc)
{
    // The plug-in's output events find their way back through this pointer, so the instance must
    // keep its address; moving the unique_ptr that create returns does not change it.
    output.ctx = this;
    output.try_push = pushOutput;
}

std::unique_ptr<ClapInstance> ClapInstance::create(const ClapLibrary& library, ClapHost& host, uint32_t index,
                                                   std::string& error)
{
    const clap::plugin_factory_t* factory = library.factory;
    if (index >= factory->get_plugin_count(factory)) {
        error = library.path + " holds " + std::to_string(factory->get_plugin_count(factory)) + " plug-ins";
        return nullptr;
    }
    const clap::plugin_descriptor_t* descriptor = factory->get_plugin_descriptor(factory, index);
    if (descriptor == nullptr || descriptor->id == nullptr) {
        error = library.path + " gives no descriptor for its plug-in " + std::to_string(index);
        return nullptr;
    }
    const clap::plugin_t* plugin = factory->create_plugin(factory, host.record(), descriptor->id);
    if (plugin == nullptr) {
        error = library.path + ": create_plugin gave no plug-in for \"" + descriptor->id + "\"";
        return nullptr;
    }
    std::unique_ptr<ClapInstance> created(new ClapInstance(host, plugin));
    if (!plugin->init(plugin)) {
        error = library.path + ": the plug-in's init refused";
        plugin->destroy(plugin);
        // The plug-in has just been destroyed, so the destructor must find null here and return
        // early; otherwise it would destroy the plug-in a second time.
        created->instance = nullptr;
        return nullptr;
    }
    // Extensions are asked for only after init, as CLAP requires. Each may come back null when the
    // plug-in does not offer it.
    auto extension = [&](const char* id) { return plugin->get_extension(plugin, id); };
    created->params = static_cast<const clap::plugin_params_t*>(extension(clap::EXT_PARAMS));
    created->state = static_cast<const clap::plugin_state_t*>(extension(clap::EXT_STATE));
    created->gui = static_cast<const clap::plugin_gui_t*>(extension(clap::EXT_GUI));
    created->audioPorts = static_cast<const clap::plugin_audio_ports_t*>(extension(clap::EXT_AUDIO_PORTS));
    created->notePorts = static_cast<const clap::plugin_note_ports_t*>(extension(clap::EXT_NOTE_PORTS));
    created->timerSupport = static_cast<const clap::plugin_timer_support_t*>(extension(clap::EXT_TIMER_SUPPORT));
    created->fdSupport = static_cast<const clap::plugin_posix_fd_support_t*>(extension(clap::EXT_POSIX_FD_SUPPORT));
    created->programs = static_cast<const ClapProgramList*>(extension(kClapProgramListExtension));
    // Attached last, so the host's main loop has no plug-in to serve until init has succeeded and
    // the extensions are known.
    host.attach(created.get());
    return created;
}

// Unwinds the life cycle in the order CLAP demands: stop processing, deactivate, then destroy. The
// host lets go of the instance before the plug-in is gone, so its main loop cannot call into it.
ClapInstance::~ClapInstance()
{
    if (instance == nullptr)
        return;
    if (processing)
        stopProcessing();
    if (active)
        deactivate();
    hostSide.attach(nullptr);
    instance->destroy(instance);
}

bool ClapInstance::activate(double sampleRate, uint32_t minFrames, uint32_t maxFrames)
{
    // Keeps the plug-in's answer, so after a refusal the destructor does not deactivate and
    // setParameters still flushes as for an inactive plug-in.
    active = instance->activate(instance, sampleRate, minFrames, maxFrames);
    return active;
}

void ClapInstance::deactivate()
{
    instance->deactivate(instance);
    active = false;
}

bool ClapInstance::startProcessing()
{
    // Lasts to the end of the method, so a thread check the plug-in makes during the call is
    // answered as on the audio thread.
    const ClapHost::AudioCall audio(hostSide);
    processing = instance->start_processing(instance);
    return processing;
}

void ClapInstance::stopProcessing()
{
    const ClapHost::AudioCall audio(hostSide);
    instance->stop_processing(instance);
    processing = false;
}

clap::process_status ClapInstance::process(const clap::process_t& block)
{
    const ClapHost::AudioCall audio(hostSide);
    return instance->process(instance, &block);
}

void ClapInstance::reset()
{
    const ClapHost::AudioCall audio(hostSide);
    instance->reset(instance);
}

std::vector<ClapParameter> ClapInstance::parameters() const
{
    std::vector<ClapParameter> list;
    if (params == nullptr)
        return list;
    const uint32_t count = params->count(instance);
    for (uint32_t i = 0; i < count; ++i) {
        // An entry whose get_info fails is skipped, so the list can be shorter than count, and a
        // position in it need not be the plug-in's own index.
        clap::param_info_t info{};
        if (!params->get_info(instance, i, &info))
            continue;
        ClapParameter parameter;
        parameter.id = info.id;
        parameter.flags = info.flags;
        parameter.cookie = info.cookie;
        parameter.name = fieldText(info.name, sizeof info.name);
        parameter.module = fieldText(info.module, sizeof info.module);
        parameter.minimum = info.min_value;
        parameter.maximum = info.max_value;
        parameter.defaultValue = info.default_value;
        list.push_back(parameter);
    }
    return list;
}

bool ClapInstance::value(clap::clap_id id, double& result) const
{
    return params != nullptr && params->get_value(instance, id, &result);
}

bool ClapInstance::valueText(clap::clap_id id, double value, std::string& text, uint32_t capacity) const
{
    if (params == nullptr)
        return false;
    // The spare byte stays zero and gives the plug-in a real buffer even at capacity 0. The
    // plug-in is told only capacity: with 4, an unterminated "12.5" still reads back as those four
    // characters.
    std::vector<char> buffer(capacity + 1, '\0');
    if (!params->value_to_text(instance, id, value, buffer.data(), capacity))
        return false;
    text = std::string(buffer.data(), strnlen(buffer.data(), capacity));
    return true;
}

bool ClapInstance::textValue(clap::clap_id id, const std::string& text, double& value) const
{
    return params != nullptr && params->text_to_value(instance, id, text.c_str(), &value);
}

void ClapInstance::setParameters(const std::vector<std::pair<clap::clap_id, double>>& values)
{
    if (params == nullptr)
        return;
    const ParameterEventList events(values);
    // CLAP puts flush on the audio thread while the plug-in is active and on the main thread
    // otherwise, so only the active case is marked as an audio call.
    if (active) {
        const ClapHost::AudioCall audio(hostSide);
        params->flush(instance, &events.list, &output);
    } else {
        params->flush(instance, &events.list, &output);
    }
}

void ClapInstance::flush()
{
    // With no values to send, the call still lets the plug-in push its own pending events to the
    // output list.
    setParameters({});
}

bool ClapInstance::saveState(std::vector<uint8_t>& bytes, size_t chunk) const
{
    bytes.clear();
    if (state == nullptr)
        return false;
    // A chunk of 0 is raised to 1, as a write that takes nothing would make no progress. Small
    // chunks test whether the plug-in continues after a partial write: with chunk 3, saving 8
    // bytes takes writes of 3, 3 and 2.
    ByteSink sink{bytes, std::max<size_t>(chunk, 1)};
    clap::ostream_t stream{};
    stream.ctx = &sink;
    stream.write = [](const clap::ostream_t* s, const void* buffer, uint64_t size) -> int64_t {
        ByteSink& target = *static_cast<ByteSink*>(s->ctx);
        const size_t taken = static_cast<size_t>(std::min<uint64_t>(size, target.chunk));
        const auto* from = static_cast<const uint8_t*>(buffer);
        target.bytes.insert(target.bytes.end(), from, from + taken);
        return static_cast<int64_t>(taken);
    };
    return state->save(instance, &stream);
}

bool ClapInstance::loadState(const std::vector<uint8_t>& bytes, size_t chunk) const
{
    if (state == nullptr)
        return false;
    // At least 1, because a read of 0 bytes means the end of the stream. With 10 bytes and chunk
    // 4, large reads give 4, 4, 2 and then 0.
    ByteSource source{bytes, std::max<size_t>(chunk, 1)};
    clap::istream_t stream{};
    stream.ctx = &source;
    stream.read = [](const clap::istream_t* s, void* buffer, uint64_t size) -> int64_t {
        ByteSource& from = *static_cast<ByteSource*>(s->ctx);
        const size_t left = from.bytes.size() - from.position;
        const size_t given = static_cast<size_t>(std::min<uint64_t>({size, from.chunk, left}));
        if (given > 0)
            std::memcpy(buffer, from.bytes.data() + from.position, given);
        from.position += given;
        return static_cast<int64_t>(given);
    };
    return state->load(instance, &stream);
}

int32_t ClapInstance::programCount() const
{
    return programs != nullptr ? static_cast<int32_t>(programs->count(instance)) : 0;
}

std::string ClapInstance::programName(int32_t index) const
{
    char name[clap::NAME_SIZE] = {};
    // A negative index is refused before the cast, which would turn it into a huge unsigned one. A
    // missing extension and a refused index both give the empty string.
    if (programs == nullptr || index < 0
        || !programs->get_name(instance, static_cast<uint32_t>(index), name, sizeof name))
        return "";
    return fieldText(name, sizeof name);
}

int32_t ClapInstance::currentProgram() const
{
    return programs != nullptr ? static_cast<int32_t>(programs->current(instance)) : -1;
}

bool ClapInstance::selectProgram(int32_t index) const
{
    return programs != nullptr && index >= 0 && programs->select(instance, static_cast<uint32_t>(index));
}

const char* ClapInstance::windowApi()
{
#if defined(_WIN32)
    return clap::WINDOW_API_WIN32;
#else
    return clap::WINDOW_API_X11;
#endif
}

bool CLAP_CALL ClapInstance::pushOutput(const clap::output_events_t* list, const clap::event_header_t* event)
{
    if (event == nullptr)
        return false;
    OutputEvents& sent = static_cast<ClapInstance*>(list->ctx)->outputEvents;
    // Tested before the type, because type numbers have CLAP's meaning only within the core space;
    // an event of another space could carry the same number.
    if (event->space_id != clap::CORE_EVENT_SPACE_ID) {
        ++sent.others;
        return true;
    }
    switch (event->type) {
    case clap::EVENT_PARAM_GESTURE_BEGIN:
        ++sent.gestureBegins;
        break;
    case clap::EVENT_PARAM_GESTURE_END:
        ++sent.gestureEnds;
        break;
    case clap::EVENT_PARAM_VALUE:
        // The size shows whether the event is long enough to be read as a parameter value. A
        // shorter one is still counted, but leaves the last parameter and value as they were.
        if (event->size >= sizeof(clap::event_param_value_t)) {
            const auto* value = reinterpret_cast<const clap::event_param_value_t*>(event);
            sent.lastParameter = value->param_id;
            sent.lastValue = value->value;
        }
        ++sent.values;
        break;
    default:
        ++sent.others;
        break;
    }
    return true;
}

}  // namespace gorak::host
