/*
 * Connects a VST 2 host's C-style calls to a C++ plug-in object and carries that object's
 * notifications back to the host. The host holds only a pointer to the effect record; the static
 * entry functions recover the adapter from that record's object field and forward to the plug-in,
 * with general requests going through one opcode switch. Calls the other way pass through a single
 * helper around the host's callback. The record, the editor rectangle and the plug-in all live
 * inside the adapter, so create comes first and effClose, which deletes the adapter, must be the
 * host's last call on the record.
 */
#include "vst/VstAdapter.h"

#include "editor/ControlLayout.h"
#include "plugin/HostText.h"
#include "plugin/MidiHandOver.h"

#include <cstring>
#include <new>

namespace gorak {

namespace {

constexpr intptr_t kVstVersion = 2200;
// Used both for the count in the effect record and for the index check in getOutputProperties, so
// the two cannot disagree.
constexpr int32_t kNumOutputs = 2;
constexpr int32_t kEffectVersion = 1;
constexpr int32_t kEffectFlags = vst::effFlagsHasEditor | vst::effFlagsCanReplacing | vst::effFlagsIsSynth;
/// What the plug-in asks of the host's time record at every block: the tempo and the position.
constexpr intptr_t kTimeInfoMask = vst::kVstPpqPosValid | vst::kVstTempoValid;

constexpr const char* kCanDoTexts[] = {
    "receiveVstEvents",
    "receiveVstMidiEvent",
    "receiveVstTimeInfo",
    "sendVstMidiEvent",
};

constexpr const char* kOutputPinLabel = "Gorak";

/// 1 for each of the texts above, byte for byte; -1 for every other text, never 0.
intptr_t canDo(const char* text)
{
    // The comparison is exact and case-sensitive: "receiveVstMidiEvent" gives 1, while
    // "receivevstmidievent" falls through to -1.
    for (const char* known : kCanDoTexts) {
        if (std::strcmp(text, known) == 0)
            return 1;
    }
    return -1;
}

}  // namespace

VstAdapter::VstAdapter(vst::HostCallback callback) : hostCallback(callback)
{
    // The record is value-initialised in the class, so fields not assigned in this constructor
    // stay zero.
    effect.magic = vst::kEffectMagic;
    effect.dispatcher = &VstAdapter::dispatcherEntry;
    effect.process = &VstAdapter::processEntry;
    effect.setParameter = &VstAdapter::setParameterEntry;
    effect.getParameter = &VstAdapter::getParameterEntry;
    effect.processReplacing = &VstAdapter::processReplacingEntry;
    effect.numPrograms = kNumPrograms;
    effect.numParams = kNumParameters;
    effect.numInputs = 0;
    effect.numOutputs = kNumOutputs;
    effect.flags = kEffectFlags;
    effect.uniqueID = kGorakUniqueID;
    effect.version = kEffectVersion;
    effect.ioRatio = 1.0f;
    // This is the link that from() follows on every call. It holds the adapter's own address, so
    // the adapter must stay where it was allocated.
    effect.object = this;
}

vst::AEffect* VstAdapter::create(vst::HostCallback hostCallback, PluginFactory makePlugin)
{
    std::unique_ptr<VstAdapter> adapter(new (std::nothrow) VstAdapter(hostCallback));
    if (adapter == nullptr)
        return nullptr;
    // The factory gets the adapter as its HostCallbacks while the plugin member is still null; the
    // record and the callback are already set by then.
    adapter->plugin = makePlugin(adapter.get());
    // Returning here lets the unique_ptr delete the adapter, so a failed build leaves nothing
    // behind.
    if (adapter->plugin == nullptr)
        return nullptr;
    // Ownership passes to the host at this point: nothing on this side deletes the adapter until
    // dispatcherEntry receives effClose.
    return &adapter.release()->effect;
}

VstAdapter* VstAdapter::from(vst::AEffect* effect)
{
    // The field was stored from a VstAdapter pointer, so casting the void pointer back to that
    // same type is exact.
    return effect != nullptr ? static_cast<VstAdapter*>(effect->object) : nullptr;
}

intptr_t VST_CALLBACK VstAdapter::dispatcherEntry(vst::AEffect* effect, int32_t opcode, int32_t index,
                                                  intptr_t value, void* ptr, float opt)
{
    VstAdapter* adapter = from(effect);
    if (adapter == nullptr)
        return 0;
    // Handled before dispatch because the delete also destroys the record and the plug-in; neither
    // the adapter nor the effect pointer may be used afterwards.
    if (opcode == vst::effClose) {
        delete adapter;
        return 1;
    }
    // A C++ exception must not unwind into the host, so a request that throws answers 0, the same
    // as an unknown opcode.
    try {
        return adapter->dispatch(opcode, index, value, ptr, opt);
    } catch (...) {
        return 0;
    }
}

void VST_CALLBACK VstAdapter::processEntry(vst::AEffect* effect, float** /*inputs*/, float** outputs,
                                           int32_t sampleFrames)
{
    VstAdapter* adapter = from(effect);
    // The tempo is asked for anew on each block, before rendering starts. The inputs go unused
    // because the record declares none.
    adapter->plugin->process(outputs, sampleFrames, adapter->hostTempo());
}

void VST_CALLBACK VstAdapter::processReplacingEntry(vst::AEffect* effect, float** /*inputs*/,
                                                    float** outputs, int32_t sampleFrames)
{
    VstAdapter* adapter = from(effect);
    adapter->plugin->processReplacing(outputs, sampleFrames, adapter->hostTempo());
}

void VST_CALLBACK VstAdapter::setParameterEntry(vst::AEffect* effect, int32_t index, float value)
{
    from(effect)->plugin->setParameter(index, value);
}

float VST_CALLBACK VstAdapter::getParameterEntry(vst::AEffect* effect, int32_t index)
{
    return from(effect)->plugin->getParameter(index);
}

intptr_t VstAdapter::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    // Dereferencing is sound because create hands out a record only once the plug-in exists.
    SynthPlugin& p = *plugin;
    // Only a cast, with no read: ptr means something different for each opcode, and just the text
    // requests use this view of it.
    char* text = static_cast<char*>(ptr);
    SynthEditor* editor = p.getSynthEditor();

    switch (opcode) {
    case vst::effOpen:
        return 0;
    // A program number outside 0 to kNumPrograms - 1 is ignored, and the host gets 0 either way.
    case vst::effSetProgram:
        if (value >= 0 && value < kNumPrograms)
            p.setProgram(static_cast<int32_t>(value));
        return 0;
    case vst::effGetProgram:
        return p.getProgram();
    case vst::effSetProgramName:
        if (text != nullptr) {
            // The host's name fills at most kVstMaxProgNameLen bytes, terminator included; a host
            // that leaves out the terminator still gets nothing read past them.
            char name[vst::kVstMaxProgNameLen];
            copyText(name, text, sizeof name);
            p.setProgramName(name);
        }
        return 0;
    case vst::effGetProgramName:
        if (text != nullptr)
            p.getProgramName(text);
        return 0;
    case vst::effGetParamLabel:
        if (text != nullptr)
            p.getParameterLabel(index, text);
        return 0;
    case vst::effGetParamDisplay:
        if (text != nullptr)
            p.getParameterDisplay(index, text);
        return 0;
    case vst::effGetParamName:
        if (text != nullptr)
            p.getParameterName(index, text);
        return 0;
    case vst::effSetSampleRate:
        p.setSampleRate(opt);
        return 0;
    case vst::effSetBlockSize:
        p.setBlockSize(static_cast<int32_t>(value));
        return 0;
    case vst::effSetBlockSizeAndSampleRate:
        // Hosts that send the combined request also send the two single ones, which are the
        // requests the plug-in acts on: this one changes neither the rate nor the scratch.
        return 0;
    case vst::effMainsChanged:
        if (value != 0) {
            // The plug-in resumes before the host is asked for MIDI, so it is already running when
            // events can start to arrive.
            p.resume();
            callHost(vst::audioMasterWantMidi, 0, 1, nullptr, 0.0f);
        } else {
            p.suspend();
        }
        return 0;
    case vst::effProcessEvents:
        return processEvents(static_cast<const vst::VstEvents*>(ptr));
    case vst::effGetProgramNameIndexed:
        return text != nullptr && p.getProgramNameIndexed(static_cast<int32_t>(value), index, text) ? 1 : 0;
    case vst::effGetOutputProperties:
        return getOutputProperties(index, static_cast<vst::VstPinProperties*>(ptr));
    case vst::effCanDo:
        // A null text gives 0, which keeps it apart from the -1 for a text that is not in the
        // list.
        return text != nullptr ? canDo(text) : 0;
    case vst::effCanBeAutomated:
        return index >= 0 && index < kNumParameters ? 1 : 0;
    case vst::effGetPlugCategory:
        return vst::kPlugCategSynth;
    case vst::effGetVstVersion:
        return kVstVersion;
    case vst::effEditGetRect:
        return editor != nullptr ? getEditorRect(static_cast<vst::ERect**>(ptr)) : 0;
    case vst::effEditOpen:
        return editor != nullptr && editor->open(ptr) ? 1 : 0;
    case vst::effEditClose:
        if (editor != nullptr)
            editor->close();
        return 0;
    case vst::effEditIdle:
        if (editor != nullptr)
            editor->idle();
        return 0;
    case vst::effEditKeyDown: {
        if (editor == nullptr)
            return 0;
        // The modifiers come as a float; anything but a small whole number means none.
        const uint8_t modifiers = opt >= 0.0f && opt <= 255.0f ? static_cast<uint8_t>(opt) : 0;
        // The key value keeps only its low byte, so 321 becomes 65. A modifier of 2.0 becomes 2,
        // while 256.0 or a NaN fails the range test and becomes 0; testing first matters because
        // converting an out-of-range float to uint8_t is undefined.
        const KeyStroke key{index, static_cast<uint8_t>(value), modifiers};
        // The editor answers -1 for a key it did not use; hosts read any non-zero as "used".
        return editor->onKeyDown(key) == 1 ? 1 : 0;
    }
    default:
        return 0;  // no chunks, no names, nothing else to report
    }
}

intptr_t VstAdapter::processEvents(const vst::VstEvents* events)
{
    // Collects the messages of one host call; finish supplies the answer, and is reached even when
    // the list is null or empty.
    MidiHandOver midi(*plugin);
    const int32_t count = events != nullptr ? events->numEvents : 0;
    vst::VstEvent* const* list = events != nullptr ? vst::eventPointers(events) : nullptr;
    for (int32_t i = 0; i < count; ++i) {
        const vst::VstEvent* event = list[i];
        // The type must be tested before the cast below, since only MIDI events have the
        // VstMidiEvent layout. Other events and null entries are skipped without ending the loop.
        if (event == nullptr || event->type != vst::kVstMidiType)
            continue;
        const auto* message = reinterpret_cast<const vst::VstMidiEvent*>(event);
        uint8_t bytes[3];
        for (size_t b = 0; b < sizeof bytes; ++b)
            bytes[b] = static_cast<uint8_t>(message->midiData[b]);
        // The bytes are unsigned by now, so a status of 0x90 arrives as 144 even where char is
        // signed and would read it as -112.
        midi.add(message->deltaFrames, bytes, sizeof bytes);
    }
    return midi.finish();
}

std::optional<double> VstAdapter::hostTempo()
{
    // The callback returns the record's address as an integer. A zero answer, which callHost also
    // gives when there is no callback, becomes nullopt.
    const auto* time = reinterpret_cast<const vst::VstTimeInfo*>(
        callHost(vst::audioMasterGetTime, 0, kTimeInfoMask, nullptr, 0.0f));
    if (time == nullptr)
        return std::nullopt;
    return time->tempo;
}

intptr_t VstAdapter::getOutputProperties(int32_t index, vst::VstPinProperties* pin)
{
    // Both outputs: the whole label and the flags are written, the record's other fields are not.
    if (pin == nullptr || index < 0 || index >= kNumOutputs)
        return 0;
    // Clearing the whole label first keeps old bytes from remaining behind the short text.
    std::memset(pin->label, 0, sizeof pin->label);
    copyText(pin->label, kOutputPinLabel, sizeof pin->label);
    pin->flags = vst::kVstPinIsActive | vst::kVstPinIsStereo;
    return 1;
}

intptr_t VstAdapter::getEditorRect(vst::ERect** rect)
{
    if (rect == nullptr)
        return 0;
    // Set before any bitmap exists: hosts ask for the size before they open the window.
    editorRect = vst::ERect{0, 0, static_cast<int16_t>(kEditorHeight), static_cast<int16_t>(kEditorWidth)};
    *rect = &editorRect;
    // The host receives a pointer to a member rather than to a local, so the rectangle stays
    // readable until effClose. Its order is top, left, bottom, right, which is why height precedes
    // width.
    return 1;
}

intptr_t VstAdapter::callHost(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    // Passing the record's address tells the host which plug-in instance is calling.
    return hostCallback != nullptr ? hostCallback(&effect, opcode, index, value, ptr, opt) : 0;
}

void VstAdapter::automate(int32_t index, float value)
{
    // The new parameter value travels in the float argument; the integer value slot stays 0.
    callHost(vst::audioMasterAutomate, index, 0, nullptr, value);
}

void VstAdapter::beginEdit(int32_t index)
{
    callHost(vst::audioMasterBeginEdit, index, 0, nullptr, 0.0f);
}

void VstAdapter::endEdit(int32_t index)
{
    callHost(vst::audioMasterEndEdit, index, 0, nullptr, 0.0f);
}

void VstAdapter::updateDisplay()
{
    callHost(vst::audioMasterUpdateDisplay, 0, 0, nullptr, 0.0f);
}

}  // namespace gorak
