/*
 * Plays blocks through a plug-in instance linked into the test. Construction connects and
 * activates the instance and leaves an event sequence open; the forging methods append to it, and
 * run closes it, has the plug-in process it and opens the next one. A test therefore forges
 * events, runs, and then reads the audio, the meters or the reports, which stay in place until the
 * next run. All forging shares one forge and one buffer, so the order of calls is the order of
 * events. Saving and restoring go straight to the state interface, outside the blocks.
 */
#pragma once
// The LV2 plug-in through its descriptor, as a host drives it: ports connected to the test's
// buffers, atom sequences forged into the event port, the notify port read back, the state saved
// into and restored from a host's store, and the host's log.

#include "lv2/Lv2Descriptor.h"
#include "lv2/Lv2Names.h"
#include "lv2/Lv2Plugin.h"
#include "plugin/FactoryBank.h"
#include "tests/lv2/Lv2TestHost.h"
#include "tests/lv2/PageEndBuffer.h"

#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/log/log.h>
#include <lv2/midi/midi.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace gorak::testing {

using lv2::kEventsInPort;
using lv2::kNotifyPort;

// The length of both audio buffers, so a run must not ask for more frames than this.
constexpr uint32_t kBlock = 512;
constexpr size_t kAtomBytes = 16384;

/// A host's log: every message the plug-in writes, with its type.
struct HostLog {
    // The text is a copy, since the formatted buffer it comes from lives only during the logging
    // call.
    struct Message {
        LV2_URID type;
        std::string text;
    };
    std::vector<Message> messages;
    LV2_Log_Log feature{};

    HostLog()
    {
        // The callbacks find this object through its address, so a log must stay where it is once
        // its feature has been handed out.
        feature.handle = this;
        feature.printf = &print;
        feature.vprintf = &record;
    }
    // Wraps the variable arguments and leaves the work to record, so both ways of logging end up
    // in the same list.
    static int print(LV2_Log_Handle handle, LV2_URID type, const char* format, ...)
    {
        va_list arguments;
        va_start(arguments, format);
        const int written = record(handle, type, format, arguments);
        va_end(arguments);
        return written;
    }
    static int record(LV2_Log_Handle handle, LV2_URID type, const char* format, va_list arguments)
    {
        char text[1024];
        // A message longer than 1023 characters is stored cut off, but the return value is still
        // its full length, as vsnprintf reports it.
        const int written = std::vsnprintf(text, sizeof text, format, arguments);
        static_cast<HostLog*>(handle)->messages.push_back({type, text});
        return written;
    }
    /// The messages of this type that contain text.
    size_t count(LV2_URID type, const std::string& text) const
    {
        // Matches by substring, so a test can look for a telling part without repeating the whole
        // message. An empty text counts every message of the type.
        size_t found = 0;
        for (const Message& message : messages)
            found += message.type == type && message.text.find(text) != std::string::npos ? 1 : 0;
        return found;
    }
};

// The plug-in holds raw pointers to the buffers and features in here, so an instance cannot be
// copied. It keeps a reference to the URID map, which must outlive it.
class Lv2Instance {
public:
    // Mapped here: the test's own map allocates, and the blocks run while allocations are counted.
    explicit Lv2Instance(UridMap& urids)
        : map(urids), midiType(urids(LV2_MIDI__MidiEvent)), chunkType(urids(LV2_ATOM__Chunk))
    {
        // The features are members because the plug-in may keep what they point to, whereas the
        // array that lists them is needed only during instantiate.
        mapFeature = LV2_Feature{LV2_URID__map, &map.feature};
        logFeature = LV2_Feature{LV2_LOG__log, &log.feature};
        const LV2_Feature* features[] = {&mapFeature, &logFeature, nullptr};
        const LV2_Descriptor& descriptor = lv2::pluginDescriptor();
        handle = descriptor.instantiate(&descriptor, 44100.0, "/nowhere/", features);
        // After a refusal nothing is connected and the forge is not set up. A test has to check
        // handle before calling the other methods; the destructor copes with null.
        if (handle == nullptr)
            return;
        // The control ports start at the first factory program. They point into parameters, so a
        // test changes a port by writing to that array before the next run.
        for (int32_t i = 0; i < kNumParameters; ++i) {
            parameters[i] = FactoryBank[0].values[i];
            descriptor.connect_port(handle, static_cast<uint32_t>(i), &parameters[i]);
        }
        // From here on the plug-in knows the address of the vector's storage, so the vectors
        // behind the ports must not be resized.
        descriptor.connect_port(handle, kEventsInPort, events.data());
        descriptor.connect_port(handle, lv2::kLeftOutPort, left.data());
        descriptor.connect_port(handle, lv2::kRightOutPort, right.data());
        descriptor.connect_port(handle, lv2::kLeftMeterPort, &meters[0]);
        descriptor.connect_port(handle, lv2::kRightMeterPort, &meters[1]);
        descriptor.connect_port(handle, kNotifyPort, notify.data());
        descriptor.activate(handle);
        // The forge looks up the ids of the atom types through the map, so this has to come before
        // any forging.
        lv2_atom_forge_init(&forge, &map.feature);
        beginBlock();
    }
    ~Lv2Instance()
    {
        if (handle != nullptr)
            lv2::pluginDescriptor().cleanup(handle);
    }
    Lv2Instance(const Lv2Instance&) = delete;
    Lv2Instance& operator=(const Lv2Instance&) = delete;

    lv2::Lv2Plugin& adapter() { return *static_cast<lv2::Lv2Plugin*>(handle); }
    SynthCore& synth() { return adapter().synth(); }

    void beginBlock()
    {
        // Starts writing at the front of the buffer again, so events of the block before are
        // overwritten.
        lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(events.data()), kAtomBytes);
        // Unit 0 means that time stamps count frames. The sequence stays open as the outermost
        // frame, and its size grows with whatever is forged until run pops it.
        lv2_atom_forge_sequence_head(&forge, &sequence, 0);
    }
    // Events are stored in the order of the calls, so the frames must not go backwards within a
    // block.
    void midi(int64_t frame, std::initializer_list<uint8_t> bytes)
    {
        lv2_atom_forge_frame_time(&forge, frame);
        lv2_atom_forge_atom(&forge, static_cast<uint32_t>(bytes.size()), midiType);
        // Writes the body and pads it to 8 bytes. A three-byte message takes 24 bytes: 8 for the
        // time, 8 for the header, 3 of data and 5 of padding, while the header still says 3.
        lv2_atom_forge_write(&forge, bytes.begin(), static_cast<uint32_t>(bytes.size()));
    }
    // type chooses the atom that carries the number, so a test can send the same tempo in each
    // form. As an Int it loses its fraction, 120.7 becoming 120; a type other than Double or Int
    // is sent as a Float.
    void tempo(LV2_URID type, double beatsPerMinute)
    {
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_frame_time(&forge, 0);
        lv2_atom_forge_object(&forge, &object, 0, map(LV2_TIME__Position));
        lv2_atom_forge_key(&forge, map(LV2_TIME__beatsPerMinute));
        if (type == map(LV2_ATOM__Double))
            lv2_atom_forge_double(&forge, beatsPerMinute);
        else if (type == map(LV2_ATOM__Int))
            lv2_atom_forge_int(&forge, static_cast<int32_t>(beatsPerMinute));
        else
            lv2_atom_forge_float(&forge, static_cast<float>(beatsPerMinute));
        lv2_atom_forge_pop(&forge, &object);
    }
    // The number goes out unchecked, so a test can also send one that names no program.
    void setProgram(int32_t program)
    {
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_frame_time(&forge, 0);
        lv2_atom_forge_object(&forge, &object, 0, map(LV2_PATCH__Set));
        lv2_atom_forge_key(&forge, map(LV2_PATCH__property));
        lv2_atom_forge_urid(&forge, map(lv2::kProgramUri));
        lv2_atom_forge_key(&forge, map(LV2_PATCH__value));
        lv2_atom_forge_int(&forge, program);
        lv2_atom_forge_pop(&forge, &object);
    }
    void setProgramName(const std::string& name)
    {
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_frame_time(&forge, 0);
        lv2_atom_forge_object(&forge, &object, 0, map(LV2_PATCH__Set));
        lv2_atom_forge_key(&forge, map(LV2_PATCH__property));
        lv2_atom_forge_urid(&forge, map(lv2::kProgramNameUri));
        lv2_atom_forge_key(&forge, map(LV2_PATCH__value));
        // The forge adds a terminating zero and counts it in the atom's size: a name of 5
        // characters makes a body of 6 bytes.
        lv2_atom_forge_string(&forge, name.data(), static_cast<uint32_t>(name.size()));
        lv2_atom_forge_pop(&forge, &object);
    }
    /// A random patch as the UI sends it: one patch:Put of the values and the name.
    void put(const std::vector<float>& values, const std::string& name)
    {
        LV2_Atom_Forge_Frame object;
        LV2_Atom_Forge_Frame body;
        lv2_atom_forge_frame_time(&forge, 0);
        lv2_atom_forge_object(&forge, &object, 0, map(LV2_PATCH__Put));
        lv2_atom_forge_key(&forge, map(LV2_PATCH__body));
        // The body is an object within the object, with neither an id nor a type of its own.
        lv2_atom_forge_object(&forge, &body, 0, 0);
        lv2_atom_forge_key(&forge, map(lv2::kValuesUri));
        lv2_atom_forge_vector(&forge, sizeof(float), map(LV2_ATOM__Float), static_cast<uint32_t>(values.size()),
                              values.data());
        lv2_atom_forge_key(&forge, map(lv2::kProgramNameUri));
        lv2_atom_forge_string(&forge, name.data(), static_cast<uint32_t>(name.size()));
        // Open frames form a stack, so the inner object must be closed before the outer one.
        lv2_atom_forge_pop(&forge, &body);
        lv2_atom_forge_pop(&forge, &object);
    }
    /// An atom as a UI's message brings it, at frame 0.
    void message(const LV2_Atom& atom)
    {
        lv2_atom_forge_frame_time(&forge, 0);
        // The body must follow its header directly in memory. An Int atom, for instance, is 8 + 4
        // bytes, which the forge pads to 16.
        lv2_atom_forge_write(&forge, &atom, static_cast<uint32_t>(sizeof(LV2_Atom) + atom.size));
    }
    void askForReport()
    {
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_frame_time(&forge, 0);
        lv2_atom_forge_object(&forge, &object, 0, map(LV2_PATCH__Get));
        lv2_atom_forge_pop(&forge, &object);
    }
    /// Runs the block forged so far, then starts the next one. notifyRoom: what the host says
    /// the notify port has room for.
    void run(uint32_t frames = kBlock, uint32_t notifyRoom = kAtomBytes - sizeof(LV2_Atom))
    {
        // Closes the sequence before the plug-in reads it.
        lv2_atom_forge_pop(&forge, &sequence);
        auto* out = reinterpret_cast<LV2_Atom_Sequence*>(notify.data());
        // An LV2 host announces the room in an output atom port this way before a run: a Chunk
        // whose size is the space after the header, by default 16384 - 8 = 16376 bytes. The
        // plug-in overwrites it with its sequence, so this has to be set again for each block.
        out->atom.type = chunkType;
        out->atom.size = notifyRoom;
        lv2::pluginDescriptor().run(handle, frames);
        // Only the event buffer is reset; the notify port keeps its output for reports.
        beginBlock();
    }
    /// Runs one block whose event port holds these bytes (a whole sequence atom), and nothing
    /// after them: they end where a page ends.
    void runSequence(const AtomBytes& atom, uint32_t frames = kBlock)
    {
        PageEndBuffer bytes(atom.bytes);
        const LV2_Descriptor& descriptor = lv2::pluginDescriptor();
        descriptor.connect_port(handle, kEventsInPort, bytes.data());
        descriptor.run(handle, frames);
        // Must happen before bytes goes out of scope, or the port would point to freed memory.
        // Events forged earlier stay in their own buffer and wait for the next run.
        descriptor.connect_port(handle, kEventsInPort, events.data());
    }

    struct Report {
        // Stays at -1 when the object carries no program, which tells that apart from program 0.
        int32_t program = -1;
        std::string name;
        std::vector<float> values;
    };
    /// The ProgramState objects in the notify port after the last run.
    std::vector<Report> reports()
    {
        std::vector<Report> found;
        const auto* out = reinterpret_cast<const LV2_Atom_Sequence*>(notify.data());
        LV2_ATOM_SEQUENCE_FOREACH(out, event)
        {
            const auto& object = reinterpret_cast<const LV2_Atom_Object&>(event->body);
            // Other events in the port are passed over. The atom type is tested first, since otype
            // has a meaning only in an object.
            if (object.atom.type != map(LV2_ATOM__Object) || object.body.otype != map(lv2::kProgramStateUri))
                continue;
            const LV2_Atom* program = nullptr;
            const LV2_Atom* name = nullptr;
            const LV2_Atom* values = nullptr;
            // Sets a pointer for each key it finds and leaves the others null; the final 0 ends
            // the list of keys.
            lv2_atom_object_get(&object, map(lv2::kProgramUri), &program, map(lv2::kProgramNameUri), &name,
                                map(lv2::kValuesUri), &values, 0);
            Report report;
            if (program != nullptr)
                report.program = reinterpret_cast<const LV2_Atom_Int*>(program)->body;
            if (name != nullptr)
                report.name = static_cast<const char*>(LV2_ATOM_BODY_CONST(name));
            if (values != nullptr) {
                const auto* vector = reinterpret_cast<const LV2_Atom_Vector*>(values);
                const auto* first = reinterpret_cast<const float*>(vector + 1);
                // The atom's size includes the 8 bytes that give the element size and type. For
                // 100 floats it is 408, and (408 - 8) / 4 gives 100 again.
                report.values.assign(first, first + (vector->atom.size - sizeof(LV2_Atom_Vector_Body)) / sizeof(float));
            }
            found.push_back(report);
        }
        return found;
    }

    // Passes no features, so the plug-in has to save without help from the host.
    LV2_State_Status save(SavedState& state)
    {
        const auto* interface = static_cast<const LV2_State_Interface*>(
            lv2::pluginDescriptor().extension_data(LV2_STATE__interface));
        return interface->save(handle, &SavedState::store, &state, 0, nullptr);
    }
    // Reads from the same kind of store that save fills, so what one instance saved can be
    // restored into another.
    LV2_State_Status restore(SavedState& state)
    {
        const auto* interface = static_cast<const LV2_State_Interface*>(
            lv2::pluginDescriptor().extension_data(LV2_STATE__interface));
        return interface->restore(handle, &SavedState::retrieve, &state, 0, nullptr);
    }

    UridMap& map;
    LV2_URID midiType;
    LV2_URID chunkType;
    HostLog log;
    LV2_Feature mapFeature{};
    LV2_Feature logFeature{};
    LV2_Handle handle = nullptr;
    float parameters[kNumParameters]{};
    // Made of 64-bit words because atoms must start on 8-byte boundaries: 16384 / 8 = 2048 words.
    std::vector<uint64_t> events = std::vector<uint64_t>(kAtomBytes / 8);
    std::vector<uint64_t> notify = std::vector<uint64_t>(kAtomBytes / 8);
    std::vector<float> left = std::vector<float>(kBlock);
    std::vector<float> right = std::vector<float>(kBlock);
    float meters[2]{};
    LV2_Atom_Forge forge{};
    // A member and not a local, because the forge refers to the open frame from beginBlock until
    // run pops it.
    LV2_Atom_Forge_Frame sequence{};
};

}  // namespace gorak::testing
