/*
 * Plays an LV2 host against the plug-in and its UI, as the fuzz input directs. create loads both
 * binaries and finds their descriptors; within a life, request turns a byte into one action, such
 * as making an instance, setting a port or queuing an event. Events gather in pendingEvents until
 * runBlock wraps them in one sequence, connects buffers made for that call, runs the plug-in,
 * checks what it wrote and shows the results to the UI. Actions that need an instance leave the
 * plug-in alone when there is none, so the input may ask for them in any order.
 */
#include "tests/fuzz/lv2/Lv2FrontEnd.h"

#include "lv2/Lv2Names.h"

#include <dlfcn.h>
#include <lv2/atom/atom.h>
#include <lv2/midi/midi.h>
#include <lv2/patch/patch.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace gorak::fuzz {

namespace {

using lv2::kEventsInPort;
using lv2::kLeftMeterPort;
using lv2::kLeftOutPort;
using lv2::kNotifyPort;
using lv2::kPortCount;
using lv2::kRightMeterPort;
using lv2::kRightOutPort;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr double kDoubleNaN = std::numeric_limits<double>::quiet_NaN();

/// The events queued for one run, in bytes; more are dropped.
constexpr size_t kMostPendingBytes = 1 << 16;

const char* const kExtensionUris[] = {
    LV2_STATE__interface, LV2_UI__idleInterface, LV2_UI__showInterface, LV2_UI__resize,
    "http://lv2plug.in/ns/ext/worker#interface", "http://lv2plug.in/ns/ext/options#interface", "", "urn:gorak:synth",
};

template <typename Function>
Function symbol(void* library, const char* name)
{
    // Null when the library has no such symbol; create tests for that before it calls the entry.
    return reinterpret_cast<Function>(dlsym(library, name));
}

uint32_t readUint32(const uint8_t* bytes)
{
    uint32_t value;
    // A copy instead of a cast, so the bytes need no particular alignment.
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

}  // namespace

// Index 0 is the plug-in and index 1 the UI throughout. On success the new front end takes over
// both library handles; on failure error says why, whatever was opened is closed again and the
// result is null.
std::unique_ptr<FrontEnd> Lv2FrontEnd::create(const std::string& bundle, ParentWindow* window, std::string& error)
{
    void* libraries[2] = {nullptr, nullptr};
    const void* descriptors[2] = {nullptr, nullptr};
    const char* const files[2] = {lv2::kBinaryFile, lv2::kUiBinaryFile};
    for (int i = 0; i < 2; ++i) {
        const std::string path = bundle + "/" + files[i];
        // RTLD_NOW makes a missing symbol fail here, with a message, and not in the middle of a
        // life.
        libraries[i] = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (libraries[i] == nullptr) {
            error = "cannot load " + path + ": " + dlerror();
            break;
        }
        // A host asks for descriptors by index until it finds the URI it wants.
        for (uint32_t index = 0; index < 16 && descriptors[i] == nullptr; ++index) {
            // The two entry points return different descriptor types, hence the two branches and
            // the untyped descriptors array. A missing entry point counts as an empty list, and a
            // null descriptor ends the search before index 16.
            if (i == 0) {
                const auto entry = symbol<LV2_Descriptor_Function>(libraries[i], "lv2_descriptor");
                const LV2_Descriptor* found = entry != nullptr ? entry(index) : nullptr;
                if (found == nullptr)
                    break;
                if (std::strcmp(found->URI, lv2::kPluginUri) == 0)
                    descriptors[i] = found;
            } else {
                const auto entry = symbol<LV2UI_DescriptorFunction>(libraries[i], "lv2ui_descriptor");
                const LV2UI_Descriptor* found = entry != nullptr ? entry(index) : nullptr;
                if (found == nullptr)
                    break;
                if (std::strcmp(found->URI, lv2::kUiUri) == 0)
                    descriptors[i] = found;
            }
        }
        if (descriptors[i] == nullptr) {
            error = path + " has no descriptor of " + (i == 0 ? lv2::kPluginUri : lv2::kUiUri);
            break;
        }
    }
    // Reached after a break as well as after a full loop. If the first binary failed, the second
    // was never opened, so its handle is still null and is skipped.
    if (descriptors[0] == nullptr || descriptors[1] == nullptr) {
        for (void* library : libraries) {
            if (library != nullptr)
                dlclose(library);
        }
        return nullptr;
    }
    return std::make_unique<Lv2FrontEnd>(libraries[0], *static_cast<const LV2_Descriptor*>(descriptors[0]),
                                         libraries[1], *static_cast<const LV2UI_Descriptor*>(descriptors[1]), window);
}

Lv2FrontEnd::Lv2FrontEnd(void* pluginBinary, const LV2_Descriptor& pluginDescriptor, void* uiBinary,
                         const LV2UI_Descriptor& uiDescriptor, ParentWindow* parent)
    : pluginLibrary(pluginBinary), plugin(pluginDescriptor), uiLibrary(uiBinary), ui(uiDescriptor), window(parent),
      gestures(*this, parent)
{
}

Lv2FrontEnd::~Lv2FrontEnd()
{
    // Nothing is cleaned up here, so endLife must have run first: an instance's code lives in
    // these libraries and could not be called after this.
    dlclose(uiLibrary);
    dlclose(pluginLibrary);
}

// -- A life ------------------------------------------------------------------------------------

void Lv2FrontEnd::beginLife()
{
    // The host's control ports start in the middle of their range.
    for (float& value : parameters)
        value = 0.5f;
    for (float& value : spare)
        value = 0.0f;
    // The life starts with no events left from an earlier one and with the UI's reactions back at
    // their defaults, so that an input does the same whatever ran before it.
    meters[0] = meters[1] = 0.0f;
    pendingEvents.clear();
    saved.clear();
    uiWrites = UiWrites::kForward;
    echoTouches = false;
    gestures.forgetButtons();
}

void Lv2FrontEnd::endLife()
{
    // The UI goes before the plug-in, so that the end of a life does not leave it open beside an
    // instance that is gone.
    cleanupUi();
    cleanupPlugin();
    pendingEvents.clear();
    saved.clear();
}

void Lv2FrontEnd::request(uint8_t choice)
{
    using Request = void (Lv2FrontEnd::*)();
    // One slot per request; a byte picks a slot. Empty slots do nothing, so that requests added
    // later leave the meaning of the stored cases alone.
    static const Request kRequests[32] = {
        &Lv2FrontEnd::run,           &Lv2FrontEnd::queueMidi,        &Lv2FrontEnd::queuePatchSet,
        &Lv2FrontEnd::queuePatchGet, &Lv2FrontEnd::queuePosition,    &Lv2FrontEnd::queueAnyAtom,
        &Lv2FrontEnd::setParameterPort, &Lv2FrontEnd::connectPort,   &Lv2FrontEnd::activate,
        &Lv2FrontEnd::deactivate,    &Lv2FrontEnd::instantiate,      &Lv2FrontEnd::cleanupPlugin,
        &Lv2FrontEnd::saveState,     &Lv2FrontEnd::restoreState,     &Lv2FrontEnd::askExtensionData,
        &Lv2FrontEnd::playPhrase,    &Lv2FrontEnd::startLikeAHost,   &Lv2FrontEnd::instantiateUi,
        &Lv2FrontEnd::cleanupUi,     &Lv2FrontEnd::sendPortEvent,    &Lv2FrontEnd::idleUi,
        &Lv2FrontEnd::mouseGesture,  &Lv2FrontEnd::keyInTheWindow,   &Lv2FrontEnd::setUiReactions,
        &Lv2FrontEnd::queuePatchPut,
    };
    // Only the low five bits count: 0 and 32 both mean run. The first 25 slots are filled and the
    // other seven are null, so 25 does nothing.
    if (const Request chosen = kRequests[choice & 31])
        (this->*chosen)();
}

// -- The plug-in: instantiation and lifecycle ----------------------------------------------------

void Lv2FrontEnd::instantiate()
{
    static constexpr double kRates[] = {44100.0, 48000.0,   96000.0, 192000.0, 22050.0, 8000.0,   7999.0,
                                        1536000.0, 1536001.0, 1.0,   0.0,      -44100.0, kDoubleNaN, 1e300,
                                        44100.5, 11025.0};
    const uint8_t b = in().byte();
    // Below 240 one byte is enough: 0 is 44100 Hz and 12 is NaN. From 240 on the rate is any
    // double, infinities and NaN included.
    const double rate = b < 240 ? kRates[b % 16] : in().doubleBits();
    instantiateAt(rate, in().byte());
}

void Lv2FrontEnd::instantiateAt(double rate, uint8_t variant)
{
    // There is one instance at a time, so the old one goes before instance is overwritten.
    cleanupPlugin();
    // The feature structs and the lists live only as long as this call; the map, unmap and log
    // data they point to belong to the front end and remain.
    const LV2_Feature map{LV2_URID__map, &urids.map};
    const LV2_Feature unmap{LV2_URID__unmap, &urids.unmap};
    const LV2_Feature log{LV2_LOG__log, &logFeature};
    const LV2_Feature emptyMap{LV2_URID__map, nullptr};
    const LV2_Feature unknown{"urn:gorak:fuzz#unknown-feature", nullptr};
    // LV2 feature lists end with a null entry, so even the list without features holds one.
    const LV2_Feature* standard[] = {&map, &unmap, &log, nullptr};
    const LV2_Feature* none[] = {nullptr};
    const LV2_Feature* mapWithoutData[] = {&emptyMap, nullptr};
    const LV2_Feature* unknownFirst[] = {&unknown, &map, nullptr};
    const LV2_Feature* mapOnly[] = {&map, nullptr};
    const LV2_Feature* const* features = standard;
    const char* described = "map, unmap, log";
    // Variants below 200 get the standard list. Above that, 200 to 215 offer nothing, 216 to 231 a
    // map without data, 232 to 239 an unknown feature before the map, 240 to 247 a null list, and
    // 248 up only the map, with a null bundle path.
    if (variant >= 248) {
        features = mapOnly;
        described = "map only, no bundle path";
    } else if (variant >= 240) {
        features = nullptr;
        described = "no feature list";
    } else if (variant >= 232) {
        features = unknownFirst;
        described = "an unknown feature, map";
    } else if (variant >= 216) {
        features = mapWithoutData;
        described = "a map without data";
    } else if (variant >= 200) {
        features = none;
        described = "none";
    }
    instance = plugin.instantiate(&plugin, rate, variant >= 248 ? nullptr : kBundlePath, features);
    note("instantiate at %g Hz, features: %s: %s", rate, described, instance != nullptr ? "an instance" : "none");
    // Refusing is an accepted outcome, not a fault; later requests see the null instance and leave
    // the plug-in alone.
    if (instance == nullptr)
        return;
    // A host connects every port before it runs; the control ports stay where they are.
    for (uint32_t port = 0; port < kControlPorts; ++port)
        plugin.connect_port(instance, port, &parameters[port]);
}

void Lv2FrontEnd::startLikeAHost()
{
    static constexpr double kRates[] = {44100.0, 48000.0, 96000.0, 22050.0};
    // Variant 0 selects the standard features and a bundle path, so this offers what an ordinary
    // host would.
    instantiateAt(kRates[in().byte() & 3], 0);
    activate();
}

void Lv2FrontEnd::cleanupPlugin()
{
    if (instance == nullptr)
        return;
    note("cleanup");
    plugin.cleanup(instance);
    // The null is what turns activate, deactivate, connectPort and runBlock into requests without
    // effect until the next instantiate.
    instance = nullptr;
}

// Nothing records whether the instance is active, so activate, deactivate and run reach it in
// whatever order the input picks.
void Lv2FrontEnd::activate()
{
    if (instance == nullptr)
        return;
    note("activate");
    plugin.activate(instance);
}

void Lv2FrontEnd::deactivate()
{
    if (instance == nullptr)
        return;
    note("deactivate");
    plugin.deactivate(instance);
}

void Lv2FrontEnd::askExtensionData()
{
    const uint8_t b = in().byte();
    // The low three bits pick the URI and the next bit the side, so 1 and 9 ask the plug-in and
    // the UI for the same one. From 240 on the URI is null. No instance is needed, and the answer
    // is not used.
    const char* uri = b < 240 ? kExtensionUris[b % 8] : nullptr;
    const bool ofTheUi = (b & 8) != 0;
    note("extension_data of the %s: %s", ofTheUi ? "UI" : "plug-in", uri != nullptr ? uri : "(null)");
    if (ofTheUi)
        ui.extension_data(uri);
    else
        plugin.extension_data(uri);
}

// -- Ports --------------------------------------------------------------------------------------

void Lv2FrontEnd::setPort(uint32_t port, float value)
{
    // The plug-in reads this float through the address it was given in instantiateAt, so the value
    // reaches it at the next run without another connect_port. The port must be below
    // kControlPorts.
    sentValue(value);
    parameters[port] = value;
}

void Lv2FrontEnd::setParameterPort()
{
    const int32_t index = chooseIndex();
    const float value = chooseValue();
    // The index comes from the input and may be negative or too high, so it is tested before it
    // can reach parameters.
    if (index < 0 || index >= static_cast<int32_t>(kControlPorts)) {
        note("control port %d set to %g skipped: no such port", index, static_cast<double>(value));
        return;
    }
    note("control port %d set to %g", index, static_cast<double>(value));
    setPort(static_cast<uint32_t>(index), value);
}

void Lv2FrontEnd::connectPort()
{
    const uint8_t b = in().byte();
    static constexpr uint32_t kOdd[] = {0xFFFFFFFFu, 1u << 31, 1000, kPortCount, kPortCount + 1};
    // Up to 199 the modulus covers the real ports and three numbers beyond the last; from 200 on
    // come far larger numbers and the first two past the end.
    const uint32_t port = b < 200 ? b % (kPortCount + 3) : kOdd[b % 5];
    const uint8_t where = in().byte() % 3;
    static const char* const kWhere[] = {"nothing", "its own place", "somewhere else"};
    // Tested after both bytes are read, so the request uses up the same input with or without an
    // instance.
    if (instance == nullptr)
        return;
    void* data = nullptr;
    // Only control ports have a place of their own here; for the others this choice means null as
    // well.
    if (where == 1)
        data = port < kControlPorts ? &parameters[port] : nullptr;
    else if (where == 2)
        data = &spare[port % 64];
    note("connect_port %u to %s", port, kWhere[where]);
    plugin.connect_port(instance, port, data);
}

// -- Events -------------------------------------------------------------------------------------

void Lv2FrontEnd::queueEvent(const Bytes& event)
{
    // An event that does not fit is dropped whole, so pendingEvents holds only complete events,
    // one behind the other.
    if (pendingEvents.size() + event.size() > kMostPendingBytes) {
        note("event of %zu bytes dropped: the run's sequence is full", event.size());
        return;
    }
    pendingEvents.insert(pendingEvents.end(), event.begin(), event.end());
}

AtomWriter Lv2FrontEnd::atomWriter()
{
    // Each float the writer puts in a vector is passed to sentValue, just like a value set on a
    // control port.
    return AtomWriter(in(), urids, [this](float value) { sentValue(value); });
}

void Lv2FrontEnd::queueMidi()
{
    AtomWriter atoms = atomWriter();
    Bytes event;
    atoms.event(event, [&](Bytes& out) { atoms.midi(out); });
    // 16 is the event's time (8 bytes) plus the atom's header (8 bytes); the padding is still
    // counted, so a three-byte message is usually noted as 8.
    note("MIDI event of %zu bytes", event.size() - 16);
    queueEvent(event);
}

void Lv2FrontEnd::queuePatchSet()
{
    AtomWriter atoms = atomWriter();
    const uint8_t b = in().byte();
    // Below 160 the parity chooses between two properties of the plug-in's own; above that the
    // property may be any URID, even one the map never gave.
    const LV2_URID property = b < 160 ? urids.id((b & 1) != 0 ? lv2::kProgramNameUri : lv2::kProgramUri)
                                      : urids.pick(in());
    Bytes event;
    atoms.event(event, [&](Bytes& out) { atoms.patchSet(out, property); });
    const char* name = urids.uri(property);
    note("patch:Set of %s, %zu bytes", name != nullptr ? name : "an unknown URID", event.size() - 16);
    queueEvent(event);
}

void Lv2FrontEnd::queuePatchGet()
{
    AtomWriter atoms = atomWriter();
    Bytes event;
    atoms.event(event, [&](Bytes& out) {
        // The two keys are candidates: object leaves each out one time in eight and may add
        // others.
        atoms.object(out, urids.id(LV2_PATCH__Get), {urids.id(LV2_PATCH__subject), urids.id(LV2_PATCH__property)});
    });
    note("patch:Get, %zu bytes", event.size() - 16);
    queueEvent(event);
}

void Lv2FrontEnd::queuePatchPut()
{
    AtomWriter atoms = atomWriter();
    Bytes event;
    atoms.event(event, [&](Bytes& out) { atoms.patchPut(out); });
    note("patch:Put, %zu bytes", event.size() - 16);
    queueEvent(event);
}

void Lv2FrontEnd::queuePosition()
{
    AtomWriter atoms = atomWriter();
    Bytes event;
    atoms.event(event, [&](Bytes& out) {
        atoms.object(out, urids.id(LV2_TIME__Position),
                     {urids.id(LV2_TIME__beatsPerMinute), urids.id(LV2_TIME__speed), urids.id(LV2_TIME__frame),
                      urids.id(LV2_TIME__bar), urids.id(LV2_TIME__barBeat), urids.id(LV2_TIME__beatsPerBar)});
    });
    note("time:Position, %zu bytes", event.size() - 16);
    queueEvent(event);
}

void Lv2FrontEnd::queueAnyAtom()
{
    AtomWriter atoms = atomWriter();
    Bytes event;
    atoms.event(event, [&](Bytes& out) { atoms.anyAtom(out); });
    // The type sits at byte 12, behind 8 bytes of time and 4 of size.
    note("an atom of type %u, %zu bytes", readUint32(event.data() + 12), event.size() - 16);
    queueEvent(event);
}

Bytes Lv2FrontEnd::sequenceOf(uint8_t shape, std::string& described)
{
    // The sequence's header: its size tells the truth about the buffer, or claims fewer bytes
    // than follow; its type, its time unit. Or the buffer itself ends inside the last event.
    size_t eventBytes = pendingEvents.size();
    LV2_URID type = urids.id(LV2_ATOM__Sequence);
    LV2_URID unit = 0;
    bool claimsLess = false;
    uint32_t claimed = 0;
    described.clear();
    if (shape >= 200) {
        switch (shape % 7) {
        case 0: claimsLess = true; claimed = 0; break;
        case 1: claimsLess = true; claimed = 7; break;
        case 2: {
            // Cuts 1 byte up to the whole of the events, but at most 256. The header stays honest
            // about the shortened buffer, so it is the last event's own size that reaches past the
            // end. With no events queued nothing is cut and no byte is read.
            const size_t cut = eventBytes > 0 ? 1 + in().byte() % eventBytes : 0;
            eventBytes -= cut;
            described = ", cut " + std::to_string(cut) + " bytes short";
            break;
        }
        case 3: type = urids.id(LV2_ATOM__Chunk); break;
        case 4: type = 0; break;
        case 5: unit = urids.id(LV2_ATOM__beatTime); break;
        default: unit = urids.pick(in()); break;
        }
        // A cut has already described itself, so only the cases that change the type or the unit
        // reach the last branch.
        if (claimsLess)
            described = ", its header claiming " + std::to_string(claimed) + " bytes";
        else if (described.empty())
            described = ", of type " + std::to_string(type) + " in unit " + std::to_string(unit);
    }
    // The size counts what follows the 8-byte atom header: the unit and the padding word, then the
    // events. One event of 24 bytes gives 32 in a buffer of 40.
    const auto size = static_cast<uint32_t>(sizeof(LV2_Atom_Sequence_Body) + eventBytes);
    Bytes sequence;
    AtomWriter::appendUint32(sequence, claimsLess ? claimed : size);
    AtomWriter::appendUint32(sequence, type);
    AtomWriter::appendUint32(sequence, unit);
    AtomWriter::appendUint32(sequence, 0);
    sequence.insert(sequence.end(), pendingEvents.begin(), pendingEvents.begin() + static_cast<ptrdiff_t>(eventBytes));
    return sequence;
}

// -- Running ------------------------------------------------------------------------------------

void Lv2FrontEnd::run()
{
    const uint8_t b = in().byte();
    uint32_t frames = 0;
    bool outputsUnconnected = false;
    // The top two bits choose the range: tiny blocks of 0 to 63 frames, sizes hosts really use,
    // any size up to 8192, or large and huge ones.
    switch (b >> 6) {
    case 0:
        frames = b & 63;
        break;
    case 1: {
        static constexpr uint32_t kTypical[] = {32, 64, 128, 256, 441, 480, 512, 1024};
        frames = kTypical[b & 7];
        break;
    }
    case 2:
        // The modulus makes 8192 the largest result. With b = 0xA1 and a next byte of 0, (33 << 8)
        // = 8448 wraps to 255.
        frames = static_cast<uint32_t>((((b & 63) << 8) | in().byte()) % 8193);
        break;
    default:
        if (b >= 0xF8) {
            // Far more than any buffer a host has: only with the audio outputs unconnected.
            static constexpr uint32_t kHuge[] = {1u << 20, 0xFFFFFFFFu, 1u << 31, 65536};
            frames = kHuge[b & 3];
            outputsUnconnected = true;
        } else {
            static constexpr uint32_t kLarge[] = {4096, 8192, 16384, 32768};
            frames = kLarge[b & 3];
        }
        break;
    }
    // Both bytes are read even when a huge block ignores connections, so the reads after this do
    // not depend on the size.
    const uint8_t connections = in().byte();
    const uint8_t shape = in().byte();
    constexpr uint8_t kNoAudioOutputs = 0xFC;  // see runBlock: the low bits are the outputs
    // In runBlock 0xFC means no audio outputs and no level ports, with (252 >> 3) % 12 = 7
    // choosing 352 bytes of notify room. Huge frame counts therefore need no audio buffers.
    runBlock(frames, outputsUnconnected ? kNoAudioOutputs : connections, shape);
}

void Lv2FrontEnd::playPhrase()
{
    // A host's ordinary work: a few notes with offsets in the block, then the block.
    const uint32_t count = 1 + in().below(4);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t b = in().byte();
        // The low bit chooses note on or off and the rest a note from 24 to 95: 81 is a note on at
        // 24 + 40 = 64. The velocity is at least 1, because a note on with velocity 0 means a note
        // off.
        const uint8_t message[3] = {static_cast<uint8_t>((b & 1) != 0 ? 0x90 : 0x80),
                                    static_cast<uint8_t>(24 + (b >> 1) % 72), static_cast<uint8_t>(1 + in().byte() % 127)};
        Bytes event;
        // At most 510, so each note falls inside the block of 512.
        AtomWriter::appendInt64(event, in().byte() * 2);
        AtomWriter::appendUint32(event, 3);
        // The header is written by hand and not by AtomWriter's finish, so its size is always the
        // true 3 bytes.
        AtomWriter::appendUint32(event, urids.id(LV2_MIDI__MidiEvent));
        event.insert(event.end(), message, message + 3);
        AtomWriter::pad(event);
        queueEvent(event);
    }
    note("%u notes", count);
    // Zero for connections and shape means all ports connected and an honest sequence. Events
    // queued by earlier requests are played along with the notes.
    runBlock(512, 0, 0);
}

// The one place where run is called. The order matters: buffers are filled and connected, run is
// called, the ports are disconnected, and only then is the output judged, before the buffers go at
// the end of the function.
void Lv2FrontEnd::runBlock(uint32_t frames, uint8_t connections, uint8_t shape)
{
    if (instance == nullptr) {
        note("run %u skipped: no instance", frames);
        // The events were meant for this run, so they do not pile up for a later instance.
        pendingEvents.clear();
        return;
    }
    // Which ports get buffers: mostly all of them; else the audio outputs one, the other or
    // neither, the level ports or not, the notify port with room for anything from nothing to
    // 16 KiB, or not at all.
    const uint32_t outputs = connections < 192 ? 3 : connections & 3;  // bit 0 left, bit 1 right
    const bool withMeters = connections < 192 || (connections & 4) == 0;
    static constexpr int32_t kNotifyRooms[] = {-1, 0, 8, 16, 24, 64, 300, 352, 512, 1024, 16384, 4096};
    const int32_t notifyRoom = connections < 192 ? 4096 : kNotifyRooms[(connections >> 3) % 12];
    const bool audio = outputs != 0;
    // The life's allowance of frames is charged only when audio is rendered, so huge blocks
    // without outputs cost nothing of it.
    if (audio && !takeFrames(frames)) {
        note("run %u skipped: the life has rendered enough", frames);
        return;
    }
    const size_t bufferFrames = audio ? frames : 0;
    // Each buffer is exactly as long as the block, so a write past the end leaves its allocation
    // and is not hidden by slack.
    std::unique_ptr<float[]> left(new float[bufferFrames]);
    std::unique_ptr<float[]> right(new float[bufferFrames]);
    // A sample that run does not write stays NaN and can be told from silence.
    for (size_t i = 0; i < bufferFrames; ++i)
        left[i] = right[i] = kNaN;
    std::string shapeText;
    const Bytes sequence = sequenceOf(shape, shapeText);
    GuardedBuffer events(sequence.size());
    std::memcpy(events.bytes(), sequence.data(), sequence.size());
    std::unique_ptr<GuardedBuffer> notify;
    if (notifyRoom >= 0) {
        // The room excludes the 8-byte atom header, so a room of 0 still leaves a valid header to
        // read. Size and a Chunk type are how an LV2 host tells the plug-in the capacity of an
        // output atom port.
        notify = std::make_unique<GuardedBuffer>(sizeof(LV2_Atom) + static_cast<size_t>(notifyRoom));
        auto* atom = reinterpret_cast<LV2_Atom*>(notify->bytes());
        atom->size = static_cast<uint32_t>(notifyRoom);
        atom->type = urids.id(LV2_ATOM__Chunk);
    }
    // A level that run leaves alone stays NaN and fails the range check below.
    meters[0] = meters[1] = kNaN;

    plugin.connect_port(instance, kEventsInPort, events.bytes());
    plugin.connect_port(instance, kLeftOutPort, (outputs & 1) != 0 ? left.get() : nullptr);
    plugin.connect_port(instance, kRightOutPort, (outputs & 2) != 0 ? right.get() : nullptr);
    plugin.connect_port(instance, kLeftMeterPort, withMeters ? &meters[0] : nullptr);
    plugin.connect_port(instance, kRightMeterPort, withMeters ? &meters[1] : nullptr);
    plugin.connect_port(instance, kNotifyPort, notify != nullptr ? notify->bytes() : nullptr);
    static const char* const kOutputs[] = {"none", "left", "right", "both"};
    note("run %u: outputs %s, levels %s, notify %d, sequence of %zu bytes%s", frames, kOutputs[outputs],
         withMeters ? "on" : "off", notifyRoom, sequence.size(), shapeText.c_str());
    // logVprintf reads this flag to know that a message comes from inside run.
    running = true;
    plugin.run(instance, frames);
    running = false;

    // Nothing of this call stays connected to buffers that go now.
    for (const uint32_t port : {kEventsInPort, kLeftOutPort, kRightOutPort, kLeftMeterPort, kRightMeterPort, kNotifyPort})
        plugin.connect_port(instance, port, nullptr);
    pendingEvents.clear();

    // Audio is checked only with both outputs connected. The cast cannot overflow then, because
    // run combines its huge counts with no outputs and otherwise stops at 32768 frames.
    if (outputs == 3) {
        const float* channels[2] = {left.get(), right.get()};
        checkAudio("run", channels, 2, static_cast<int32_t>(frames), 0.0f);
    }
    const bool played = outputs == 3;
    if (played && withMeters && clean()) {
        for (int32_t i = 0; i < 2; ++i) {
            // Written as a negated test so that NaN, which fails every comparison, is a fault too.
            if (!(meters[i] >= 0.0f && meters[i] <= kOutputBound)) {
                fault("run left level port " + std::to_string(i) + " at " + std::to_string(meters[i]));
                break;
            }
        }
    }
    if (notify != nullptr) {
        // The guard is looked at first and whatever the outputs were; the contents are read only
        // if it is intact and both outputs were connected.
        if (!notify->guardIntact())
            fault("run wrote past the notify port's buffer of " + std::to_string(notify->size()) + " bytes");
        else if (played)
            checkNotify(*notify);
    }
    // After a fault the output is not passed on, so the UI is not driven with data already known
    // to be bad.
    if (!faulted())
        forwardToUi(notify.get());
}

void Lv2FrontEnd::checkNotify(GuardedBuffer& notify)
{
    // The port's sequence as a careful host reads it: the whole of it inside the buffer, and
    // every event inside the sequence.
    const auto* atom = reinterpret_cast<const LV2_Atom*>(notify.bytes());
    const size_t room = notify.size() - sizeof(LV2_Atom);
    // The type is still the host's Chunk if the plug-in wrote nothing. That is accepted with less
    // than 16 bytes of room, the size of an empty sequence: 8 may stay untouched, 16 may not.
    if (atom->type != urids.id(LV2_ATOM__Sequence)) {
        // The size the host writes is the room behind the atom's header; plug-ins forge into a
        // buffer of that size from the header on (as LV2's examples do), so an empty sequence
        // needs room for the whole of it.
        if (room >= sizeof(LV2_Atom_Sequence))
            fault("run left the notify port without a sequence, with " + std::to_string(room) + " bytes of room");
        return;
    }
    // The size must cover at least the 8 bytes of unit and padding and must fit the room;
    // otherwise the walk below would have no reliable end.
    if (atom->size > room || atom->size < sizeof(LV2_Atom_Sequence_Body)) {
        fault("run wrote a notify sequence of " + std::to_string(atom->size) + " bytes into " + std::to_string(room));
        return;
    }
    const uint8_t* position = notify.bytes() + sizeof(LV2_Atom_Sequence);
    const uint8_t* end = notify.bytes() + sizeof(LV2_Atom) + atom->size;
    while (position < end) {
        const auto* event = reinterpret_cast<const LV2_Atom_Event*>(position);
        // The remaining length is compared with the 16 bytes of time and header first; only then
        // may body.size be read, and the subtraction after it cannot wrap.
        if (static_cast<size_t>(end - position) < sizeof(LV2_Atom_Event)
            || event->body.size > static_cast<size_t>(end - position) - sizeof(LV2_Atom_Event)) {
            fault("run wrote a notify sequence whose event at byte " + std::to_string(position - notify.bytes())
                  + " runs past its end");
            return;
        }
        // Bodies are rounded up to 8 bytes: one of 3 moves on by 24, one of 9 by 32. The last step
        // may pass end when the size leaves out the final padding, and the loop stops there too.
        position += sizeof(LV2_Atom_Event) + ((event->body.size + 7u) & ~7u);
    }
}

void Lv2FrontEnd::forwardToUi(GuardedBuffer* notify)
{
    // What a host shows the UI after a cycle: the control ports, the levels, the notify events.
    if (uiInstance == nullptr)
        return;
    // Each control port is sent after each run, whether or not its value changed.
    for (uint32_t port = 0; port < kControlPorts; ++port)
        portEvent(port, sizeof(float), 0, &parameters[port]);
    portEvent(kLeftMeterPort, sizeof(float), 0, &meters[0]);
    portEvent(kRightMeterPort, sizeof(float), 0, &meters[1]);
    if (notify == nullptr)
        return;
    const auto* atom = reinterpret_cast<const LV2_Atom*>(notify->bytes());
    // Tested here again because runBlock calls checkNotify only when both outputs were connected,
    // so a sequence can arrive unchecked.
    if (atom->type != urids.id(LV2_ATOM__Sequence) || atom->size < sizeof(LV2_Atom_Sequence_Body)
        || atom->size > notify->size() - sizeof(LV2_Atom))
        return;
    const uint8_t* position = notify->bytes() + sizeof(LV2_Atom_Sequence);
    const uint8_t* end = notify->bytes() + sizeof(LV2_Atom) + atom->size;
    int32_t forwarded = 0;
    while (uiInstance != nullptr && static_cast<size_t>(end - position) >= sizeof(LV2_Atom_Event)) {
        const auto* event = reinterpret_cast<const LV2_Atom_Event*>(position);
        if (event->body.size > static_cast<size_t>(end - position) - sizeof(LV2_Atom_Event))
            break;
        // The UI gets the atom alone, header and body without the event's time, in the
        // eventTransfer format; the plain floats above use format 0.
        portEvent(kNotifyPort, static_cast<uint32_t>(sizeof(LV2_Atom) + event->body.size),
                  urids.id(LV2_ATOM__eventTransfer), &event->body);
        ++forwarded;
        position += sizeof(LV2_Atom_Event) + ((event->body.size + 7u) & ~7u);
    }
    if (forwarded > 0)
        note("  %d notify events forwarded to the UI", forwarded);
}

// -- The host's log ------------------------------------------------------------------------------

int Lv2FrontEnd::logPrintf(LV2_Log_Handle handle, LV2_URID type, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // A variadic call cannot be passed on as it is, so its arguments go over as a va_list and both
    // log entries share one path.
    const int written = logVprintf(handle, type, format, arguments);
    va_end(arguments);
    return written;
}

int Lv2FrontEnd::logVprintf(LV2_Log_Handle handle, LV2_URID type, const char* format, va_list arguments)
{
    // The handle must be this front end, as the cast relies on it.
    auto& self = *static_cast<Lv2FrontEnd*>(handle);
    char text[256];
    // Longer messages are cut to 255 characters in the note, while the value returned is still the
    // full length, as with printf.
    const int written = vsnprintf(text, sizeof text, format, arguments);
    const char* name = self.urids.uri(type);
    self.note("  <- log %s: %s", name != nullptr ? name : "of an unknown type", text);
    // A message written during run is a fault whatever its type, even an ordinary note.
    if (self.running)
        self.fault("the plug-in wrote to the host's log inside run");
    return written;
}

}  // namespace gorak::fuzz
