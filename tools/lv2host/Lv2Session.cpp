/*
 * Hosts one LV2 plug-in on top of lilv, owning the memory behind its ports. open loads the bundle
 * and prepares the features, then instantiate creates the instance, sizes a buffer for each port
 * and connects them; reloadFromState goes through instantiate again. A block is beginBlock, then
 * events in frame order, then run, after which the outputs are read from the port buffers. The
 * forge writes straight into the event port's buffer, so these calls share its state and cannot be
 * reordered. URIs become numbers through one table used by host and plug-in alike.
 */
#include "tools/lv2host/Lv2Session.h"

#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/midi/midi.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>

#include <cstring>

namespace gorak::lv2host {

// Both C callbacks get this table back through their handle, so the object has to stay at its
// address while a plug-in holds the features.
UridTable::UridTable()
{
    mapFeature.handle = this;
    mapFeature.map = [](LV2_URID_Map_Handle handle, const char* uri) {
        return static_cast<UridTable*>(handle)->id(uri);
    };
    unmapFeature.handle = this;
    unmapFeature.unmap = [](LV2_URID_Unmap_Handle handle, LV2_URID urid) -> const char* {
        auto* table = static_cast<UridTable*>(handle);
        // Ids start at 1, as LV2 reserves 0 for "no URID"; 0 and unknown ids give null.
        return urid >= 1 && urid <= table->uris.size() ? table->uris[urid - 1].c_str() : nullptr;
    };
}

// Returns the known id or hands out the next one. The first URI gets 1 and is stored at uris[0],
// the second gets 2, so an id stays valid for the life of the table.
LV2_URID UridTable::id(const std::string& uri)
{
    const auto found = ids.find(uri);
    if (found != ids.end())
        return found->second;
    uris.push_back(uri);
    const auto urid = static_cast<LV2_URID>(uris.size());
    ids.emplace(uri, urid);
    return urid;
}

// The option list holds pointers to minBlock and maxBlock, so the three live together in one heap
// object whose address does not change.
struct Lv2Session::Options {
    int32_t minBlock = 1;
    int32_t maxBlock = 512;
    LV2_Options_Option list[3]{};
};

Lv2Session::Lv2Session() : options(std::make_unique<Options>())
{
    lilvWorld = lilv_world_new();
}

Lv2Session::~Lv2Session()
{
    // The order matters: the instance is deactivated before it is freed, and freed before the
    // world that its plug-in data belongs to.
    deactivate();
    if (lilvInstance != nullptr)
        lilv_instance_free(lilvInstance);
    lilv_world_free(lilvWorld);
}

// Meant to be called once, before the other calls that need a plug-in or an instance.
// maxBlockLength also fixes the size of the audio buffers, so run must not be given more frames
// than that.
bool Lv2Session::open(const std::string& bundlePath, double sampleRate, int32_t maxBlockLength, std::string& error)
{
    rate = sampleRate;
    blockLength = maxBlockLength;
    std::string path = bundlePath;
    // lilv expects a bundle URI to end in a slash; without it the files inside would not resolve
    // against the folder.
    if (path.empty() || path.back() != '/')
        path += '/';
    LilvNode* bundle = lilv_new_file_uri(lilvWorld, nullptr, path.c_str());
    lilv_world_load_bundle(lilvWorld, bundle);
    lilv_node_free(bundle);
    const LilvPlugins* plugins = lilv_world_get_all_plugins(lilvWorld);
    LilvIter* first = lilv_plugins_begin(plugins);
    // Just this bundle was loaded into the world, so an empty list means that it declares no
    // plug-in.
    if (lilv_plugins_is_end(plugins, first)) {
        error = "no LV2 plug-in in " + bundlePath;
        return false;
    }
    lilvPlugin = lilv_plugins_get(plugins, first);

    mapFeature = LV2_Feature{LV2_URID__map, uridTable.map()};
    unmapFeature = LV2_Feature{LV2_URID__unmap, uridTable.unmap()};
    options->maxBlock = blockLength;
    const LV2_URID intType = uridTable.id(LV2_ATOM__Int);
    // The values are passed by address, which is why maxBlock is set before the plug-in is
    // instantiated.
    options->list[0] = LV2_Options_Option{LV2_OPTIONS_INSTANCE, 0, uridTable.id(LV2_BUF_SIZE__minBlockLength),
                                          sizeof(int32_t), intType, &options->minBlock};
    options->list[1] = LV2_Options_Option{LV2_OPTIONS_INSTANCE, 0, uridTable.id(LV2_BUF_SIZE__maxBlockLength),
                                          sizeof(int32_t), intType, &options->maxBlock};
    // A zeroed entry ends the option list.
    options->list[2] = LV2_Options_Option{LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr};
    optionsFeature = LV2_Feature{LV2_OPTIONS__options, options->list};
    boundedFeature = LV2_Feature{LV2_BUF_SIZE__boundedBlockLength, nullptr};
    // The list ends in null, as LV2 requires, and points at members of this session. It is kept
    // because instantiating, restoring and saving all pass it on.
    featureList = {&mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr};
    lv2_atom_forge_init(&forge, uridTable.map());
    return instantiate(error);
}

// Used for the first instance and again by reloadFromState. It rebuilds the port buffers from
// scratch, so control values return to their defaults and pointers obtained from the old buffers
// should be fetched again.
bool Lv2Session::instantiate(std::string& error)
{
    lilvInstance = lilv_plugin_instantiate(lilvPlugin, rate, featureList.data());
    if (lilvInstance == nullptr) {
        error = "the plug-in cannot be instantiated";
        return false;
    }
    LilvNode* input = lilv_new_uri(lilvWorld, LV2_CORE__InputPort);
    LilvNode* control = lilv_new_uri(lilvWorld, LV2_CORE__ControlPort);
    LilvNode* audio = lilv_new_uri(lilvWorld, LV2_CORE__AudioPort);
    LilvNode* atomPort = lilv_new_uri(lilvWorld, LV2_ATOM__AtomPort);
    const uint32_t count = lilv_plugin_get_num_ports(lilvPlugin);
    portBuffers.assign(count, PortBuffer{});
    for (uint32_t i = 0; i < count; ++i) {
        const LilvPort* port = lilv_plugin_get_port_by_index(lilvPlugin, i);
        PortBuffer& buffer = portBuffers[i];
        buffer.symbol = lilv_node_as_string(lilv_port_get_symbol(lilvPlugin, port));
        const bool isInput = lilv_port_is_a(lilvPlugin, port, input);
        if (lilv_port_is_a(lilvPlugin, port, control)) {
            buffer.kind = isInput ? PortBuffer::Kind::kControlIn : PortBuffer::Kind::kControlOut;
            LilvNode* defaultValue = nullptr;
            // Only the default is asked for; a port without one starts at 0.
            lilv_port_get_range(lilvPlugin, port, &defaultValue, nullptr, nullptr);
            buffer.control = defaultValue != nullptr ? lilv_node_as_float(defaultValue) : 0.0f;
            lilv_node_free(defaultValue);
        } else if (lilv_port_is_a(lilvPlugin, port, audio)) {
            buffer.kind = isInput ? PortBuffer::Kind::kAudioIn : PortBuffer::Kind::kAudioOut;
            buffer.audio.assign(static_cast<size_t>(blockLength), 0.0f);
        } else if (lilv_port_is_a(lilvPlugin, port, atomPort)) {
            buffer.kind = isInput ? PortBuffer::Kind::kAtomIn : PortBuffer::Kind::kAtomOut;
            // 65536 bytes make 8192 words of eight bytes, which gives the alignment atoms need.
            buffer.atom.assign(kAtomCapacity / sizeof(uint64_t), 0);
            // The first atom input becomes the event port; later ones are connected but get no
            // events from this class.
            if (isInput && eventsPort == UINT32_MAX)
                eventsPort = i;
        }
    }
    lilv_node_free(input);
    lilv_node_free(control);
    lilv_node_free(audio);
    lilv_node_free(atomPort);
    connectPorts();
    return true;
}

// The plug-in keeps these addresses between runs, so portBuffers and the vectors inside it must
// not be resized until the ports are connected again.
void Lv2Session::connectPorts()
{
    for (uint32_t i = 0; i < portBuffers.size(); ++i) {
        PortBuffer& buffer = portBuffers[i];
        void* data = nullptr;
        switch (buffer.kind) {
        case PortBuffer::Kind::kControlIn:
        case PortBuffer::Kind::kControlOut: data = &buffer.control; break;
        case PortBuffer::Kind::kAudioIn:
        case PortBuffer::Kind::kAudioOut: data = buffer.audio.data(); break;
        case PortBuffer::Kind::kAtomIn:
        case PortBuffer::Kind::kAtomOut: data = buffer.atom.data(); break;
        case PortBuffer::Kind::kOther: break;
        }
        lilv_instance_connect_port(lilvInstance, i, data);
    }
}

// Called by lilv for each port value in a preset or state. Unknown symbols, null values and types
// other than the three below leave the port as it is.
void Lv2Session::setPortValue(const char* symbol, void* session, const void* value, uint32_t size, uint32_t type)
{
    auto* self = static_cast<Lv2Session*>(session);
    float* port = self->controlPort(symbol);
    if (port == nullptr || value == nullptr)
        return;
    UridTable& urids = self->uridTable;
    // Type and size must both agree before the value is read. Doubles and integers are converted,
    // since control ports hold floats.
    if (type == urids.id(LV2_ATOM__Float) && size == sizeof(float))
        std::memcpy(port, value, sizeof(float));
    else if (type == urids.id(LV2_ATOM__Double) && size == sizeof(double))
        *port = static_cast<float>(*static_cast<const double*>(value));
    else if (type == urids.id(LV2_ATOM__Int) && size == sizeof(int32_t))
        *port = static_cast<float>(*static_cast<const int32_t*>(value));
}

// Called by lilv while saving. It returns the address of the port's own float, or null with size
// and type 0 when the symbol is no control port.
const void* Lv2Session::getPortValue(const char* symbol, void* session, uint32_t* size, uint32_t* type)
{
    auto* self = static_cast<Lv2Session*>(session);
    const float* port = self->controlPort(symbol);
    *size = port != nullptr ? sizeof(float) : 0;
    *type = port != nullptr ? self->uridTable.id(LV2_ATOM__Float) : 0;
    return port;
}

// Needs an instance from open. Port values arrive through setPortValue, and the rest of the state
// goes to the plug-in itself.
bool Lv2Session::applyPreset(const std::string& presetUri, std::string& error)
{
    LilvNode* preset = lilv_new_uri(lilvWorld, presetUri.c_str());
    // Presets are often kept in files of their own that loading the bundle does not read, so the
    // preset's data is loaded here first.
    lilv_world_load_resource(lilvWorld, preset);
    LilvState* state = lilv_state_new_from_world(lilvWorld, uridTable.map(), preset);
    lilv_node_free(preset);
    if (state == nullptr) {
        error = "no preset " + presetUri;
        return false;
    }
    lilv_state_restore(state, lilvInstance, &Lv2Session::setPortValue, this, 0, featureList.data());
    lilv_state_free(state);
    return true;
}

// Collects port values through getPortValue and the plug-in's own state through its state
// interface. An empty string means that no state could be made.
std::string Lv2Session::saveState()
{
    LilvState* state = lilv_state_new_from_instance(lilvPlugin, lilvInstance, uridTable.map(), nullptr, nullptr,
                                                    nullptr, nullptr, &Lv2Session::getPortValue, this,
                                                    LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, featureList.data());
    if (state == nullptr)
        return "";
    char* text = lilv_state_to_string(lilvWorld, uridTable.map(), uridTable.unmap(), state, "urn:gorak:saved-state",
                                      nullptr);
    std::string turtle = text != nullptr ? text : "";
    lilv_free(text);
    lilv_state_free(state);
    return turtle;
}

bool Lv2Session::reloadFromState(const std::string& turtle, std::string& error)
{
    // Parsed before the old instance is given up, so unreadable text leaves the running plug-in in
    // place.
    LilvState* state = lilv_state_new_from_string(lilvWorld, uridTable.map(), turtle.c_str());
    if (state == nullptr) {
        error = "the saved state cannot be read back";
        return false;
    }
    // The old instance goes before instantiate replaces the buffers it is connected to. If
    // instantiate then fails, lilvInstance stays null and the destructor skips it.
    deactivate();
    lilv_instance_free(lilvInstance);
    lilvInstance = nullptr;
    // The new instance has not heard a tempo yet, so the next beginBlock must send it again. The
    // new instance is also left inactive; the caller activates it.
    lastTempo = -1.0;
    eventsPort = UINT32_MAX;
    const bool ok = instantiate(error);
    if (ok)
        lilv_state_restore(state, lilvInstance, &Lv2Session::setPortValue, this, 0, featureList.data());
    lilv_state_free(state);
    return ok;
}

// Repeated calls do nothing more, since LV2 does not allow activating an active instance.
void Lv2Session::activate()
{
    if (!active)
        lilv_instance_activate(lilvInstance);
    active = true;
}

void Lv2Session::deactivate()
{
    if (active && lilvInstance != nullptr)
        lilv_instance_deactivate(lilvInstance);
    active = false;
}

// Must come before addMidi and addAtom, because it points the forge back at the start of the event
// buffer and drops the last block's events.
void Lv2Session::beginBlock(double beatsPerMinute)
{
    for (PortBuffer& buffer : portBuffers) {
        if (buffer.kind == PortBuffer::Kind::kAtomOut) {
            auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(buffer.atom.data());
            // LV2 has the host announce the room in an output port this way: a Chunk whose size is
            // the space after the header, here 65536 - 8 = 65528 bytes. The plug-in overwrites it
            // with its sequence, so it is set anew for each block.
            sequence->atom.type = uridTable.id(LV2_ATOM__Chunk);
            sequence->atom.size = static_cast<uint32_t>(kAtomCapacity - sizeof(LV2_Atom));
        }
    }
    if (eventsPort == UINT32_MAX)
        return;
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(portBuffers[eventsPort].atom.data()), kAtomCapacity);
    // Opens the sequence that run closes; unit 0 means that the time stamps count frames.
    lv2_atom_forge_sequence_head(&forge, &sequenceFrame, 0);
    // lastTempo starts at -1, which no real tempo equals, so the first block sends one.
    if (beatsPerMinute != lastTempo) {
        // Sent when it changes, as hosts do; the plug-in keeps it until the next one.
        LV2_Atom_Forge_Frame position;
        lv2_atom_forge_frame_time(&forge, 0);
        lv2_atom_forge_object(&forge, &position, 0, uridTable.id(LV2_TIME__Position));
        lv2_atom_forge_key(&forge, uridTable.id(LV2_TIME__beatsPerMinute));
        lv2_atom_forge_float(&forge, static_cast<float>(beatsPerMinute));
        lv2_atom_forge_key(&forge, uridTable.id(LV2_TIME__speed));
        lv2_atom_forge_float(&forge, 1.0f);
        lv2_atom_forge_pop(&forge, &position);
        lastTempo = beatsPerMinute;
    }
}

// Events belong in rising frame order, with frame counted from the start of the block. A
// three-byte message takes 24 bytes: 8 for the time, 8 for the atom header, and 3 padded to 8.
void Lv2Session::addMidi(int64_t frame, const uint8_t* bytes, uint32_t size)
{
    if (eventsPort == UINT32_MAX)
        return;
    lv2_atom_forge_frame_time(&forge, frame);
    lv2_atom_forge_atom(&forge, size, uridTable.id(LV2_MIDI__MidiEvent));
    lv2_atom_forge_write(&forge, bytes, size);
}

void Lv2Session::addAtom(const LV2_Atom& atom)
{
    if (eventsPort == UINT32_MAX)
        return;
    lv2_atom_forge_frame_time(&forge, 0);
    // Copies header and body in one piece, so the body has to follow the header in memory; a body
    // of 8 bytes means 16 bytes copied.
    lv2_atom_forge_write(&forge, &atom, static_cast<uint32_t>(sizeof(LV2_Atom) + atom.size));
}

void Lv2Session::run(uint32_t frames)
{
    // Pairs with the sequence head in beginBlock, so call run once for each beginBlock.
    if (eventsPort != UINT32_MAX)
        lv2_atom_forge_pop(&forge, &sequenceFrame);
    lilv_instance_run(lilvInstance, frames);
}

// Counts audio outputs alone: with ports audio in, control, audio out, audio out, channel 1 is the
// fourth port. A channel past the last gives null.
const float* Lv2Session::output(int32_t channel) const
{
    int32_t seen = 0;
    for (const PortBuffer& buffer : portBuffers) {
        // The kind is tested first, so seen grows on audio outputs and not on other ports.
        if (buffer.kind == PortBuffer::Kind::kAudioOut && seen++ == channel)
            return buffer.audio.data();
    }
    return nullptr;
}

// An unknown symbol gives the index UINT32_MAX, which fails the range test and returns null.
float* Lv2Session::controlPort(const std::string& symbol)
{
    const uint32_t index = portIndex(symbol);
    return index < portBuffers.size() ? controlPort(index) : nullptr;
}

// Null for an index out of range or a port that is not a control; inputs and outputs are both
// accepted. The pointer leads to the float the plug-in itself reads or writes.
float* Lv2Session::controlPort(uint32_t index)
{
    if (index >= portBuffers.size())
        return nullptr;
    PortBuffer& buffer = portBuffers[index];
    const bool isControl = buffer.kind == PortBuffer::Kind::kControlIn || buffer.kind == PortBuffer::Kind::kControlOut;
    return isControl ? &buffer.control : nullptr;
}

uint32_t Lv2Session::portIndex(const std::string& symbol) const
{
    for (uint32_t i = 0; i < portBuffers.size(); ++i) {
        if (portBuffers[i].symbol == symbol)
            return i;
    }
    return UINT32_MAX;
}

// Meaningful after run; between beginBlock and run the buffer holds just the empty Chunk header.
const LV2_Atom_Sequence* Lv2Session::atomOutput(const std::string& symbol) const
{
    const uint32_t index = portIndex(symbol);
    if (index >= portBuffers.size() || portBuffers[index].kind != PortBuffer::Kind::kAtomOut)
        return nullptr;
    return reinterpret_cast<const LV2_Atom_Sequence*>(portBuffers[index].atom.data());
}

}  // namespace gorak::lv2host
