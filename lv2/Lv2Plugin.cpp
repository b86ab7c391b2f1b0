#include "lv2/Lv2Plugin.h"

#include "lv2/AtomReader.h"
#include "plugin/HostText.h"

#include <cstring>
#include <new>

namespace gorak::lv2 {

namespace {

/// MIDI events go to the engine in pieces of this size, from a buffer on the audio thread's stack.
constexpr int32_t kMidiEventChunk = 256;

/// Room for the report to the UI: the object, the program, a name of up to 31 bytes, 62 values.
constexpr size_t kReportCapacity = 512;

constexpr uint8_t kProgramChangeStatus = 0xC0;

/// The values as the state and the reports carry them: an atom:Vector body of 62 floats.
struct ValuesVector {
    LV2_Atom_Vector_Body body;
    float values[kNumParameters];
};

/// Copies an atom:String's text, which need not end in a zero, into a buffer of capacity bytes.
void copyAtomString(const LV2_Atom& atom, char* text, size_t capacity)
{
    const auto* body = static_cast<const char*>(LV2_ATOM_BODY_CONST(&atom));
    const size_t length = strnlen(body, atom.size < capacity ? atom.size : capacity - 1);
    std::memcpy(text, body, length);
    text[length] = '\0';
}

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

/// Collects the block's MIDI messages and hands them to the engine a chunk at a time.
class Lv2Plugin::MidiChunk {
public:
    explicit MidiChunk(SynthCore& synth) : core(synth) {}
    void add(int64_t frame, const uint8_t* bytes, uint32_t size)
    {
        MidiEvent& event = events[count++];
        event.deltaFrames = static_cast<int32_t>(frame);
        for (uint32_t b = 0; b < 3; ++b)
            event.data[b] = b < size ? bytes[b] : 0;
        if (count == kMidiEventChunk)
            flush();
    }
    void flush()
    {
        if (count > 0)
            core.processEvents(events, count);
        count = 0;
    }

private:
    SynthCore& core;
    MidiEvent events[kMidiEventChunk];
    int32_t count = 0;
};

Lv2Plugin::Lv2Plugin(const LV2_URID_Map& map) : uris(map), core(this)
{
    lv2_atom_forge_init(&forge, const_cast<LV2_URID_Map*>(&map));
    for (bool& pending : portPending)
        pending = true;
    published.publish(core.getProgram(), core.currentProgramName().data());
}

std::unique_ptr<Lv2Plugin> Lv2Plugin::create(double sampleRate, const LV2_Feature* const* features)
{
    const auto* map = static_cast<const LV2_URID_Map*>(findFeature(features, LV2_URID__map));
    if (map == nullptr)
        return nullptr;
    std::unique_ptr<Lv2Plugin> plugin(new (std::nothrow) Lv2Plugin(*map));
    if (plugin == nullptr || plugin->core.programBank == nullptr)
        return nullptr;
    plugin->core.setSampleRate(static_cast<float>(sampleRate));
    return plugin;
}

void Lv2Plugin::connectPort(uint32_t port, void* data)
{
    if (port < static_cast<uint32_t>(kNumParameters)) {
        parameterPorts[port] = static_cast<const float*>(data);
        return;
    }
    switch (port) {
    case kEventsInPort: eventsIn = static_cast<const LV2_Atom_Sequence*>(data); break;
    case kLeftOutPort: outputs[0] = static_cast<float*>(data); break;
    case kRightOutPort: outputs[1] = static_cast<float*>(data); break;
    case kLeftMeterPort: meterPorts[0] = static_cast<float*>(data); break;
    case kRightMeterPort: meterPorts[1] = static_cast<float*>(data); break;
    case kNotifyPort: notifyOut = static_cast<LV2_Atom_Sequence*>(data); break;
    default: break;
    }
}

void Lv2Plugin::activate()
{
    core.resume();
}

void Lv2Plugin::run(uint32_t frames)
{
    if (outputs[0] == nullptr || outputs[1] == nullptr)
        return;
    applyParameterPorts();
    readEvents();
    core.processReplacing(nullptr, outputs, static_cast<int32_t>(frames));
    for (int32_t i = 0; i < 2; ++i) {
        if (meterPorts[i] != nullptr)
            *meterPorts[i] = core.meters[i];
    }
    writeReport();
}

void Lv2Plugin::applyParameterPorts()
{
    // Like a VST host's setParameter calls between two blocks: the engine reads the values at its
    // next control tick.
    for (int32_t i = 0; i < kNumParameters; ++i) {
        if (parameterPorts[i] == nullptr)
            continue;
        const float value = *parameterPorts[i];
        if (portPending[i] || !sameBits(value, appliedValues[i])) {
            appliedValues[i] = value;
            portPending[i] = false;
            core.setParameter(i, value);
        }
    }
}

void Lv2Plugin::readEvents()
{
    if (eventsIn == nullptr)
        return;
    MidiChunk midi(core);
    for (const LV2_Atom_Event& event : SequenceEvents(*eventsIn)) {
        const LV2_Atom& body = event.body;
        if (body.type == uris.midiEvent && body.size > 0)
            midi.add(event.time.frames, static_cast<const uint8_t*>(LV2_ATOM_BODY_CONST(&body)), body.size);
        else if (const LV2_Atom_Object* object = asObject(body, uris.atomObject, uris.atomBlank))
            readObject(*object, event.time.frames, midi);
    }
    midi.flush();
}

void Lv2Plugin::readObject(const LV2_Atom_Object& object, int64_t frame, MidiChunk& midi)
{
    const LV2_URID type = object.body.otype;
    if (type == uris.timePosition) {
        // The tempo holds from this block on: the engine takes it once per block, as from a VST
        // host's time record, and uses it for glide and delay times.
        double tempo = 0.0;
        if (uris.readNumber(propertyValue(object, uris.timeBeatsPerMinute), tempo)) {
            hostTime.tempo = tempo;
            hostTime.flags = kTimeInfoTempoValid;
            hostGaveTime = true;
        }
    } else if (type == uris.patchGet) {
        reportRequested = true;
    } else if (type == uris.patchSet) {
        const LV2_URID key = uris.readUrid(propertyValue(object, uris.patchProperty));
        const LV2_Atom* value = propertyValue(object, uris.patchValue);
        double program = -1.0;
        if (key == uris.program && uris.readNumber(value, program) && program >= 0.0 && program < kNumPrograms) {
            // Selected at the engine's tick, as a MIDI program change at the same frame is.
            const uint8_t change[2] = {kProgramChangeStatus, static_cast<uint8_t>(program)};
            midi.add(frame, change, 2);
        } else if (key == uris.programName && value != nullptr && value->type == uris.atomString) {
            char name[kProgramNameFieldSize];
            copyAtomString(*value, name, sizeof name);
            core.setProgramName(name);
        }
    }
}

void Lv2Plugin::writeReport()
{
    const int32_t program = core.getProgram();
    const ProgramName current = core.currentProgramName();
    const char* name = current.data();
    const bool changed = program != reportedProgram || std::strncmp(name, reportedName, sizeof reportedName) != 0;
    if (changed)
        published.publish(program, name);
    // The UI hears of every program change and rename, and of everything when it asks.
    if (notifyOut == nullptr) {
        reportedProgram = program;
        copyText(reportedName, name, sizeof reportedName);
        return;
    }
    const uint32_t capacity = notifyOut->atom.size;
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(notifyOut), capacity);
    LV2_Atom_Forge_Frame sequence;
    if (lv2_atom_forge_sequence_head(&forge, &sequence, 0) == 0)
        return;
    if (reportRequested || changed) {
        ValuesVector values{};
        values.body.child_size = sizeof(float);
        values.body.child_type = uris.atomFloat;
        for (int32_t i = 0; i < kNumParameters; ++i)
            values.values[i] = core.getParameter(i);
        // Forged aside, then written whole: a report that does not fit is left out for a later
        // block, never cut after its time stamp, as a host trusts every event of the sequence.
        alignas(8) uint8_t report[kReportCapacity];
        LV2_Atom_Forge aside = forge;
        lv2_atom_forge_set_buffer(&aside, report, sizeof report);
        LV2_Atom_Forge_Frame object;
        const bool forged = lv2_atom_forge_object(&aside, &object, 0, uris.programState) != 0
                            && lv2_atom_forge_key(&aside, uris.program) != 0
                            && lv2_atom_forge_int(&aside, program) != 0
                            && lv2_atom_forge_key(&aside, uris.programName) != 0
                            && lv2_atom_forge_string(&aside, name, static_cast<uint32_t>(strnlen(name, sizeof reportedName))) != 0
                            && lv2_atom_forge_key(&aside, uris.values) != 0
                            && lv2_atom_forge_vector(&aside, sizeof(float), uris.atomFloat, kNumParameters, values.values) != 0;
        if (forged) {
            lv2_atom_forge_pop(&aside, &object);
            const uint32_t reportBytes = sizeof(LV2_Atom) + reinterpret_cast<const LV2_Atom*>(report)->size;
            const bool fits = forge.size - forge.offset >= sizeof(int64_t) + reportBytes;
            if (fits && lv2_atom_forge_frame_time(&forge, 0) != 0 && lv2_atom_forge_write(&forge, report, reportBytes) != 0) {
                reportRequested = false;
                reportedProgram = program;
                copyText(reportedName, name, sizeof reportedName);
            }
        }
    }
    lv2_atom_forge_pop(&forge, &sequence);
}

LV2_State_Status Lv2Plugin::save(LV2_State_Store_Function store, LV2_State_Handle handle)
{
    int32_t program = 0;
    char name[kProgramNameFieldSize];
    published.read(program, name);
    ValuesVector values{};
    values.body.child_size = sizeof(float);
    values.body.child_type = uris.atomFloat;
    for (int32_t i = 0; i < kNumParameters; ++i)
        values.values[i] = core.getParameter(i);
    constexpr uint32_t flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    LV2_State_Status status = store(handle, uris.program, &program, sizeof program, uris.atomInt, flags);
    if (status == LV2_STATE_SUCCESS)
        status = store(handle, uris.programName, name, strlen(name) + 1, uris.atomString, flags);
    if (status == LV2_STATE_SUCCESS)
        status = store(handle, uris.values, &values, sizeof values, uris.atomVector, flags);
    return status;
}

LV2_State_Status Lv2Plugin::restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle)
{
    size_t size = 0;
    uint32_t type = 0;
    uint32_t flags = 0;
    const void* program = retrieve(handle, uris.program, &size, &type, &flags);
    if (program != nullptr && type == uris.atomInt && size == sizeof(int32_t)) {
        int32_t number = 0;
        std::memcpy(&number, program, sizeof number);
        if (isProgramIndex(number))
            core.setProgram(number);
    }
    const void* values = retrieve(handle, uris.values, &size, &type, &flags);
    if (values != nullptr && type == uris.atomVector && size == sizeof(ValuesVector)) {
        ValuesVector vector;
        std::memcpy(&vector, values, sizeof vector);
        if (vector.body.child_type == uris.atomFloat && vector.body.child_size == sizeof(float)) {
            for (int32_t i = 0; i < kNumParameters; ++i)
                core.setParameter(i, vector.values[i]);
        }
    }
    const void* name = retrieve(handle, uris.programName, &size, &type, &flags);
    if (name != nullptr && type == uris.atomString && size > 0) {
        char text[kProgramNameFieldSize];
        const size_t length = strnlen(static_cast<const char*>(name), size < sizeof text ? size : sizeof text - 1);
        std::memcpy(text, name, length);
        text[length] = '\0';
        core.setProgramName(text);
    }
    // The host sets the ports with the state: they are applied again at the next run, and the UI
    // hears of the restored program.
    for (bool& pending : portPending)
        pending = true;
    reportRequested = true;
    published.publish(core.getProgram(), core.currentProgramName().data());
    return LV2_STATE_SUCCESS;
}

}  // namespace gorak::lv2
