#include "lv2/Lv2Plugin.h"

#include "lv2/AtomReader.h"
#include "lv2/Lv2State.h"
#include "plugin/HostText.h"

#include <cmath>
#include <cstring>
#include <new>

namespace gorak::lv2 {

namespace {

/// Room for the report to the UI: the object, the program, a name of up to 31 bytes, 62 values.
constexpr size_t kReportCapacity = 512;

// Compares bits, not numbers: an unchanged NaN counts as the same, where == would report a change
// at every block. 0.0 and -0.0 count as different.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

Lv2Plugin::Lv2Plugin(const LV2_URID_Map& map, const LV2_Feature* const* features)
    : uris(map), log(features, uris)
{
    lv2_atom_forge_init(&forge, const_cast<LV2_URID_Map*>(&map));
    for (bool& pending : portPending)
        pending = true;
}

std::unique_ptr<Lv2Plugin> Lv2Plugin::create(double sampleRate, const LV2_Feature* const* features)
{
    const auto* map = static_cast<const LV2_URID_Map*>(findFeature(features, LV2_URID__map));
    if (map == nullptr)
        return nullptr;
    std::unique_ptr<Lv2Plugin> plugin(new (std::nothrow) Lv2Plugin(*map, features));
    if (plugin == nullptr || !plugin->core.hasProgramBank())
        return nullptr;
    plugin->core.setSampleRate(static_cast<float>(sampleRate));
    return plugin;
}

void Lv2Plugin::connectPort(uint32_t port, void* data)
{
    // The parameter ports come first, so a port number below kNumParameters is also the
    // parameter's index. Only the pointer is kept here; run reads the value.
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

void Lv2Plugin::deactivate()
{
    core.suspend();
}

void Lv2Plugin::run(uint32_t frames)
{
    if (outputs[0] == nullptr || outputs[1] == nullptr)
        return;
    applyParameterPorts();
    readEvents();
    core.processReplacing(outputs, static_cast<int32_t>(frames), hostTempo);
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
        // The comparison is with the port's last applied value, not the engine's current one. If a
        // port stays at 0.5 while something else sets the parameter to 0.8, the 0.8 holds until
        // the port moves. A pending flag forces the value through once, whatever was applied
        // before.
        if (portPending[i] || !sameBits(value, appliedValues[i])) {
            appliedValues[i] = value;
            portPending[i] = false;
            core.setParameter(i, value);
        }
    }
}

void Lv2Plugin::readEvents()
{
    MidiHandOver midi(core);
    if (eventsIn != nullptr) {
        for (const LV2_Atom_Event& event : SequenceEvents(*eventsIn)) {
            const LV2_Atom& body = event.body;
            const auto frame = static_cast<int32_t>(event.time.frames);
            if (body.type == uris.midiEvent && body.size > 0)
                midi.add(frame, static_cast<const uint8_t*>(LV2_ATOM_BODY_CONST(&body)), body.size);
            else if (const LV2_Atom_Object* object = asObject(body, uris.atomObject, uris.atomBlank))
                readObject(*object);
        }
    }
    midi.finish();
}

void Lv2Plugin::readObject(const LV2_Atom_Object& object)
{
    const LV2_URID type = object.body.otype;
    if (type == uris.timePosition) {
        // The tempo holds from this block on: the engine takes it once per block, as from a VST
        // host's time record, and uses it for glide and delay times.
        double tempo = 0.0;
        if (uris.readNumber(propertyValue(object, uris.timeBeatsPerMinute), tempo))
            hostTempo = tempo;
    } else if (type == uris.patchGet) {
        reportRequested = true;
    } else if (type == uris.patchPut) {
        takePatch(object);
    } else if (type == uris.patchSet) {
        const LV2_URID key = uris.readUrid(propertyValue(object, uris.patchProperty));
        const LV2_Atom* value = propertyValue(object, uris.patchValue);
        double program = -1.0;
        if (key == uris.program && uris.readNumber(value, program) && program >= 0.0 && program < kNumPrograms) {
            // At once, as the VST 2 editor's program keys select it: what the UI sends after it (a
            // rename, a random patch) is meant for this program. The engine reads the values at its
            // next tick.
            core.setProgram(static_cast<int32_t>(program));
        } else if (key == uris.programName && value != nullptr && value->type == uris.atomString) {
            char name[kProgramNameFieldSize];
            copyStringBody(LV2_ATOM_BODY_CONST(value), value->size, name, sizeof name);
            core.setProgramName(name);
        }
    }
}

void Lv2Plugin::takePatch(const LV2_Atom_Object& object)
{
    const LV2_Atom* patch = propertyValue(object, uris.patchBody);
    const LV2_Atom_Object* body = patch != nullptr ? asObject(*patch, uris.atomObject, uris.atomBlank) : nullptr;
    if (body == nullptr)
        return;
    const LV2_Atom* values = propertyValue(*body, uris.values);
    const LV2_Atom* name = propertyValue(*body, uris.programName);
    float read[kNumParameters];
    if (values == nullptr || values->type != uris.atomVector
        || !uris.readValues(LV2_ATOM_BODY_CONST(values), values->size, read)
        || name == nullptr || name->type != uris.atomString)
        return;
    // The current program takes all of it at once; the values go to the engine at its next tick.
    for (int32_t i = 0; i < kNumParameters; ++i)
        core.setParameter(i, read[i]);
    char text[kProgramNameFieldSize];
    copyStringBody(LV2_ATOM_BODY_CONST(name), name->size, text, sizeof text);
    core.setProgramName(text);
    reportRequested = true;
}

void Lv2Plugin::writeReport()
{
    const int32_t program = core.getProgram();
    const ProgramName current = core.currentProgramName();
    const char* name = current.data();
    const bool changed = program != reportedProgram || std::strncmp(name, reportedName, sizeof reportedName) != 0;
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
        float values[kNumParameters];
        for (int32_t i = 0; i < kNumParameters; ++i)
            values[i] = core.getParameter(i);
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
                            && lv2_atom_forge_vector(&aside, sizeof(float), uris.atomFloat, kNumParameters, values) != 0;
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
    return saveState(core, uris, store, handle);
}

LV2_State_Status Lv2Plugin::restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle)
{
    restoreState(core, uris, retrieve, handle, log);
    // The host sets the ports with the state: they are applied again at the next run, and the UI
    // hears of the restored program.
    for (bool& pending : portPending)
        pending = true;
    reportRequested = true;
    return LV2_STATE_SUCCESS;
}

}  // namespace gorak::lv2
