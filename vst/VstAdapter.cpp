/*
 * Presents a Gorak plug-in to a VST 2 host and the host to the plug-in. The host holds only the
 * effect record inside the adapter; each call through that record finds the adapter again by the
 * record's object pointer and is passed on to the plug-in or its editor. In the other direction,
 * the plug-in's requests go through one function that calls the host callback. The adapter also
 * keeps the last editor rectangle and time info, as both are handed out by pointer. It lives from
 * create until the host sends effClose.
 */
#include "vst/VstAdapter.h"

#include "plugin/HostText.h"

#include <new>

namespace gorak {

namespace {

constexpr intptr_t kVstVersion = 2200;

/// MIDI events are handed over in pieces of this size, from a buffer on the audio thread's stack.
constexpr int32_t kMidiEventChunk = 256;

}  // namespace

// Fills in only what does not depend on the plug-in; counts, identity and flags follow in
// publishProperties once the plug-in exists.
VstAdapter::VstAdapter(vst::HostCallback callback) : hostCallback(callback)
{
    effect.magic = vst::kEffectMagic;
    effect.dispatcher = &VstAdapter::dispatcherEntry;
    effect.process = &VstAdapter::processEntry;
    effect.setParameter = &VstAdapter::setParameterEntry;
    effect.getParameter = &VstAdapter::getParameterEntry;
    effect.processReplacing = &VstAdapter::processReplacingEntry;
    effect.ioRatio = 1.0f;
    effect.object = this;
}

vst::AEffect* VstAdapter::create(vst::HostCallback hostCallback, PluginFactory makePlugin)
{
    std::unique_ptr<VstAdapter> adapter(new (std::nothrow) VstAdapter(hostCallback));
    if (adapter == nullptr)
        return nullptr;
    // The plug-in receives the adapter as its host while being built, so the callback is already
    // stored by now. If the factory returns null, the unique_ptr frees the adapter on the way out.
    adapter->plugin = makePlugin(adapter.get());
    if (adapter->plugin == nullptr)
        return nullptr;
    adapter->publishProperties();
    // Ownership passes to the host here, and effClose is what takes it back.
    return &adapter.release()->effect;
}

VstAdapter* VstAdapter::from(vst::AEffect* effect)
{
    return effect != nullptr ? static_cast<VstAdapter*>(effect->object) : nullptr;
}

// Copies the properties once, at creation, so the record does not follow later changes in the
// plug-in. A synth with an editor and replacing output gets flags 256 + 1 + 16 = 273.
void VstAdapter::publishProperties()
{
    const PluginProperties& properties = plugin->getProperties();
    effect.numPrograms = properties.numPrograms;
    effect.numParams = properties.numParams;
    effect.numInputs = properties.numInputs;
    effect.numOutputs = properties.numOutputs;
    effect.uniqueID = properties.uniqueID;
    effect.version = properties.version;
    effect.initialDelay = properties.initialDelay;
    int32_t flags = 0;
    if (properties.hasEditor)
        flags |= vst::effFlagsHasEditor;
    if (properties.canProcessReplacing)
        flags |= vst::effFlagsCanReplacing;
    if (properties.isSynth)
        flags |= vst::effFlagsIsSynth;
    effect.flags = flags;
}

intptr_t VST_CALLBACK VstAdapter::dispatcherEntry(vst::AEffect* effect, int32_t opcode, int32_t index,
                                                  intptr_t value, void* ptr, float opt)
{
    VstAdapter* adapter = from(effect);
    if (adapter == nullptr)
        return 0;
    // Handled before dispatch because it destroys the object dispatch would run on. The record is
    // part of the adapter, so the host's pointer is dead after this returns.
    if (opcode == vst::effClose) {
        delete adapter;
        return 1;
    }
    // An exception must not unwind into the host across the binary interface; a request that
    // throws is answered with 0, like an unknown one.
    try {
        return adapter->dispatch(opcode, index, value, ptr, opt);
    } catch (...) {
        return 0;
    }
}

// This and the three direct entries below need a record that create returned and effClose has not
// yet destroyed.
void VST_CALLBACK VstAdapter::processEntry(vst::AEffect* effect, float** inputs, float** outputs,
                                           int32_t sampleFrames)
{
    from(effect)->plugin->process(inputs, outputs, sampleFrames);
}

void VST_CALLBACK VstAdapter::processReplacingEntry(vst::AEffect* effect, float** inputs,
                                                    float** outputs, int32_t sampleFrames)
{
    from(effect)->plugin->processReplacing(inputs, outputs, sampleFrames);
}

void VST_CALLBACK VstAdapter::setParameterEntry(vst::AEffect* effect, int32_t index, float value)
{
    from(effect)->plugin->setParameter(index, value);
}

float VST_CALLBACK VstAdapter::getParameterEntry(vst::AEffect* effect, int32_t index)
{
    return from(effect)->plugin->getParameter(index);
}

// What index, value, ptr and opt mean depends on the opcode; text is just ptr seen as characters
// and is used only by the cases that exchange strings.
intptr_t VstAdapter::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    PluginBase& p = *plugin;
    char* text = static_cast<char*>(ptr);
    PluginEditor* editor = p.getEditor();

    switch (opcode) {
    case vst::effOpen:
        return 0;
    case vst::effSetProgram:
        // The range is tested at full pointer width, before narrowing: on 64-bit, 4294967297 would
        // otherwise be cut down to program 1.
        if (value >= 0 && value < p.getProperties().numPrograms)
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
        if (value != 0)
            p.resume();
        else
            p.suspend();
        return 0;
    case vst::effProcessEvents:
        return processEvents(static_cast<const vst::VstEvents*>(ptr));
    case vst::effGetProgramNameIndexed:
        return text != nullptr && p.getProgramNameIndexed(static_cast<int32_t>(value), index, text) ? 1 : 0;
    case vst::effGetOutputProperties:
        return getOutputProperties(index, static_cast<vst::VstPinProperties*>(ptr));
    case vst::effCanDo:
        return text != nullptr ? p.canDo(text) : 0;
    case vst::effCanBeAutomated:
        return index >= 0 && index < p.getProperties().numParams ? 1 : 0;
    case vst::effGetPlugCategory:
        return p.getProperties().isSynth ? vst::kPlugCategSynth : vst::kPlugCategUnknown;
    case vst::effGetVstVersion:
        return kVstVersion;
    case vst::effEditGetRect:
        // getEditorRect uses the editor without a test of its own, so this null check has to come
        // first.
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
        // An opt of 9.0 becomes 9, which is MODIFIER_SHIFT | MODIFIER_CONTROL. The range test
        // above also keeps the conversion defined, and NaN fails it and gives 0.
        const KeyCode key{index, static_cast<uint8_t>(value), modifiers};
        // The editor answers -1 for a key it did not use; hosts read any non-zero as "used".
        return editor->onKeyDown(key) == 1 ? 1 : 0;
    }
    default:
        return 0;  // no chunks, no names, nothing else to report
    }
}

// Translates the host's list into the plug-in's own records and passes them on in order. 600 MIDI
// events become calls of 256, 256 and 88; the answer is that of the last call.
intptr_t VstAdapter::processEvents(const vst::VstEvents* events)
{
    MidiEvent chunk[kMidiEventChunk];
    int32_t pending = 0;
    intptr_t result = 0;
    const int32_t count = events != nullptr ? events->numEvents : 0;
    vst::VstEvent* const* list = events != nullptr ? vst::eventPointers(events) : nullptr;
    for (int32_t i = 0; i < count; ++i) {
        const vst::VstEvent* event = list[i];
        // The type must be checked before the cast below, since only MIDI records have that
        // layout; other events are dropped.
        if (event == nullptr || event->type != vst::kVstMidiType)
            continue;
        const auto* midi = reinterpret_cast<const vst::VstMidiEvent*>(event);
        MidiEvent& message = chunk[pending++];
        message.deltaFrames = midi->deltaFrames;
        // Plain char may be signed: a status byte stored as -112 becomes 144 (0x90) through the
        // cast.
        for (int32_t b = 0; b < 3; ++b)
            message.data[b] = static_cast<uint8_t>(midi->midiData[b]);
        // Emptied as soon as it is full, so the next event cannot be written past the end of the
        // array.
        if (pending == kMidiEventChunk) {
            result = plugin->processEvents(chunk, pending);
            pending = 0;
        }
    }
    // A list that is null, empty or without MIDI still makes one call with a count of 0, so the
    // result always comes from the plug-in.
    if (pending > 0 || result == 0)
        result = plugin->processEvents(chunk, pending);
    return result;
}

intptr_t VstAdapter::getOutputProperties(int32_t index, vst::VstPinProperties* pin)
{
    if (pin == nullptr)
        return 0;
    PinProperties properties{};
    if (!plugin->getOutputProperties(index, &properties))
        return 0;
    // The loop below indexes both labels by the size of one, so they must be equally long.
    static_assert(sizeof properties.label == sizeof pin->label);
    for (size_t i = 0; i < sizeof pin->label; ++i)
        pin->label[i] = properties.label[i];
    pin->flags = properties.flags;
    return 1;
}

intptr_t VstAdapter::getEditorRect(vst::ERect** rect)
{
    EditorRect* own = nullptr;
    if (rect == nullptr || !plugin->getEditor()->getRect(&own) || own == nullptr)
        return 0;
    // Kept in a member because the host reads it after this call returns; the next request
    // overwrites it.
    editorRect = vst::ERect{own->top, own->left, own->bottom, own->right};
    *rect = &editorRect;
    return 1;
}

// Every request to the host passes through here. Without a callback the answer is 0, which
// getTimeInfo then sees as a null pointer.
intptr_t VstAdapter::callHost(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    return hostCallback != nullptr ? hostCallback(&effect, opcode, index, value, ptr, opt) : 0;
}

void VstAdapter::wantEvents(int32_t filter)
{
    callHost(vst::audioMasterWantMidi, 0, filter, nullptr, 0.0f);
}

// The host returns its record's address as an integer. The fields needed are copied into hostTime,
// so the returned pointer stays valid with the adapter but its contents change on the next call.
// Flags are copied as they come: tempo counts only if kVstTempoValid is set, the position only
// with kVstPpqPosValid.
const TimeInfo* VstAdapter::getTimeInfo(int32_t mask)
{
    const auto* time = reinterpret_cast<const vst::VstTimeInfo*>(
        callHost(vst::audioMasterGetTime, 0, mask, nullptr, 0.0f));
    if (time == nullptr)
        return nullptr;
    hostTime.tempo = time->tempo;
    hostTime.ppqPosition = time->ppqPos;
    hostTime.flags = time->flags;
    return &hostTime;
}

// Reports the new value, which travels in opt, to the host; the plug-in's own parameter is not
// touched here.
void VstAdapter::automate(int32_t index, float value)
{
    callHost(vst::audioMasterAutomate, index, 0, nullptr, value);
}

// Opens a gesture on one parameter; automate calls follow, and endEdit with the same index closes
// it.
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

// Asks the host for idle time, the opposite direction to effEditIdle, which gives the editor its
// own.
void VstAdapter::idle()
{
    callHost(vst::audioMasterIdle, 0, 0, nullptr, 0.0f);
}

}  // namespace gorak
