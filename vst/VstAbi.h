#pragma once
// The VST 2 binary interface as hosts lay it out on x86-64 (Linux and Win64 alike) and on 32-bit
// x86 (Win32): the effect record, the two call directions, the opcodes Gorak and its host tool
// use, and the records that cross the boundary. Pointer-sized fields move the offsets between
// the two; both layouts are checked at compile time below.

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#define VST_CALLBACK __cdecl
#else
#define VST_CALLBACK
#endif

namespace vst {

struct AEffect;

using HostCallback = intptr_t(VST_CALLBACK*)(AEffect* effect, int32_t opcode, int32_t index,
                                               intptr_t value, void* ptr, float opt);
using DispatcherProc = intptr_t(VST_CALLBACK*)(AEffect* effect, int32_t opcode, int32_t index,
                                                 intptr_t value, void* ptr, float opt);
using ProcessProc = void(VST_CALLBACK*)(AEffect* effect, float** inputs, float** outputs,
                                        int32_t sampleFrames);
using ProcessDoubleProc = void(VST_CALLBACK*)(AEffect* effect, double** inputs, double** outputs,
                                              int32_t sampleFrames);
using SetParameterProc = void(VST_CALLBACK*)(AEffect* effect, int32_t index, float value);
using GetParameterProc = float(VST_CALLBACK*)(AEffect* effect, int32_t index);

/// The signature of the exported entry: host callback in, effect record (or null) out.
using EntryProc = AEffect*(VST_CALLBACK*)(HostCallback host);

constexpr int32_t fourCharacterCode(char a, char b, char c, char d)
{
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint8_t>(a)) << 24)
                                | (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 16)
                                | (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 8)
                                | static_cast<uint32_t>(static_cast<uint8_t>(d)));
}

constexpr int32_t kEffectMagic = fourCharacterCode('V', 's', 't', 'P');

struct AEffect {
    int32_t magic;
    DispatcherProc dispatcher;
    ProcessProc process;  // accumulating; deprecated by hosts but still called by some
    SetParameterProc setParameter;
    GetParameterProc getParameter;
    int32_t numPrograms;
    int32_t numParams;
    int32_t numInputs;
    int32_t numOutputs;
    int32_t flags;
    intptr_t reserved1;
    intptr_t reserved2;
    int32_t initialDelay;
    int32_t realQualities;
    int32_t offQualities;
    float ioRatio;
    void* object;  // the plug-in's own pointer
    void* user;    // the host's own pointer
    int32_t uniqueID;
    int32_t version;
    ProcessProc processReplacing;
    ProcessDoubleProc processDoubleReplacing;
    char future[56];
};

/// AEffect::flags bits.
enum EffectFlags : int32_t {
    effFlagsHasEditor = 1 << 0,
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsCanDoubleReplacing = 1 << 12,
};

/// Requests from the host to the plug-in (the dispatcher's opcode).
enum EffectOpcode : int32_t {
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2,
    effGetProgram = 3,
    effSetProgramName = 4,
    effGetProgramName = 5,
    effGetParamLabel = 6,
    effGetParamDisplay = 7,
    effGetParamName = 8,
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    effMainsChanged = 12,
    effEditGetRect = 13,
    effEditOpen = 14,
    effEditClose = 15,
    effEditIdle = 19,
    effIdentify = 22,
    effGetChunk = 23,
    effSetChunk = 24,
    effProcessEvents = 25,
    effCanBeAutomated = 26,
    effString2Parameter = 27,
    effGetProgramNameIndexed = 29,
    effGetInputProperties = 33,
    effGetOutputProperties = 34,
    effGetPlugCategory = 35,
    effSetSpeakerArrangement = 42,
    effSetBlockSizeAndSampleRate = 43,
    effSetBypass = 44,
    effGetEffectName = 45,
    effGetVendorString = 47,
    effGetProductString = 48,
    effGetVendorVersion = 49,
    effVendorSpecific = 50,
    effCanDo = 51,
    effGetTailSize = 52,
    effIdle = 53,
    effGetParameterProperties = 56,
    effKeysRequired = 57,
    effGetVstVersion = 58,
    effEditKeyDown = 59,
    effEditKeyUp = 60,
    effSetEditKnobMode = 61,
    effBeginSetProgram = 67,
    effEndSetProgram = 68,
    effStartProcess = 71,
    effStopProcess = 72,
};

/// Requests from the plug-in to the host (the host callback's opcode).
enum HostOpcode : int32_t {
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterWantMidi = 6,
    audioMasterGetTime = 7,
    audioMasterProcessEvents = 8,
    audioMasterIOChanged = 13,
    audioMasterSizeWindow = 15,
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetCurrentProcessLevel = 23,
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterGetVendorVersion = 34,
    audioMasterCanDo = 37,
    audioMasterGetLanguage = 38,
    audioMasterUpdateDisplay = 42,
    audioMasterBeginEdit = 43,
    audioMasterEndEdit = 44,
};

enum PlugCategory : int32_t {
    kPlugCategUnknown = 0,
    kPlugCategEffect = 1,
    kPlugCategSynth = 2,
};

/// Longest texts of the interface, terminating zero included.
constexpr int32_t kVstMaxProgNameLen = 24;
constexpr int32_t kVstMaxParamStrLen = 8;
constexpr int32_t kVstMaxLabelLen = 64;
constexpr int32_t kVstMaxShortLabelLen = 8;

enum EventType : int32_t {
    kVstMidiType = 1,
    kVstSysExType = 6,
};

/// Any event in a VstEvents list; the type says which record it really is.
struct VstEvent {
    int32_t type;
    int32_t byteSize;
    int32_t deltaFrames;
    int32_t flags;
    char data[16];
};

struct VstMidiEvent {
    int32_t type;  // kVstMidiType
    int32_t byteSize;
    int32_t deltaFrames;
    int32_t flags;
    int32_t noteLength;
    int32_t noteOffset;
    char midiData[4];
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

struct VstMidiSysexEvent {
    int32_t type;  // kVstSysExType
    int32_t byteSize;
    int32_t deltaFrames;
    int32_t flags;
    int32_t dumpBytes;
    intptr_t resvd1;
    char* sysexDump;
    intptr_t resvd2;
};

/// A list of events; hosts allocate it with as many pointers as numEvents.
struct VstEvents {
    int32_t numEvents;
    intptr_t reserved;
    VstEvent* events[2];
};

/// The list's event pointers, numEvents of them: reached through the list's memory rather than
/// the two-element member, which real lists outgrow.
inline VstEvent* const* eventPointers(const VstEvents* list)
{
    return reinterpret_cast<VstEvent* const*>(reinterpret_cast<const char*>(list) + offsetof(VstEvents, events));
}

enum TimeInfoFlags : int32_t {
    kVstTransportChanged = 1 << 0,
    kVstTransportPlaying = 1 << 1,
    kVstNanosValid = 1 << 8,
    kVstPpqPosValid = 1 << 9,
    kVstTempoValid = 1 << 10,
    kVstBarsValid = 1 << 11,
    kVstCyclePosValid = 1 << 12,
    kVstTimeSigValid = 1 << 13,
};

struct VstTimeInfo {
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    int32_t timeSigNumerator;
    int32_t timeSigDenominator;
    int32_t smpteOffset;
    int32_t smpteFrameRate;
    int32_t samplesToNextClock;
    int32_t flags;
};

enum PinFlags : int32_t {
    kVstPinIsActive = 1 << 0,
    kVstPinIsStereo = 1 << 1,
    kVstPinUseSpeaker = 1 << 2,
};

struct VstPinProperties {
    char label[kVstMaxLabelLen];
    int32_t flags;
    int32_t arrangementType;
    char shortLabel[kVstMaxShortLabelLen];
    char future[48];
};

struct ERect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

/// Key passed with effEditKeyDown: index = character, value = virtual key, opt = modifiers.
struct VstKeyCode {
    int32_t character;
    uint8_t virt;
    uint8_t modifier;
};

enum VirtualKey : uint8_t {
    VKEY_BACK = 1,
    VKEY_TAB = 2,
    VKEY_RETURN = 4,
    VKEY_ESCAPE = 10,
    VKEY_LEFT = 11,
    VKEY_UP = 12,
    VKEY_RIGHT = 13,
    VKEY_DOWN = 14,
    VKEY_SHIFT = 54,
    VKEY_CONTROL = 55,
    VKEY_ALT = 56,
};

enum KeyModifier : uint8_t {
    MODIFIER_SHIFT = 1 << 0,
    MODIFIER_ALTERNATE = 1 << 1,
    MODIFIER_COMMAND = 1 << 2,
    MODIFIER_CONTROL = 1 << 3,
};

/// Where the pointer-sized fields put the records' members: the offsets for 64-bit hosts, then
/// for 32-bit ones.
struct AbiLayout {
    size_t effectSize, dispatcher, process, setParameter, getParameter, numPrograms, numParams, numInputs,
        numOutputs, flags, reserved1, reserved2, initialDelay, object, user, uniqueID, version, processReplacing,
        processDoubleReplacing, future;
    size_t eventsList, sysexSize, sysexDump;
};

constexpr AbiLayout kLayout64{192, 8, 16, 24, 32, 40, 44, 48, 52, 56, 64, 72, 80, 96, 104, 112, 116, 120, 128, 136,
                              16, 48, 32};
constexpr AbiLayout kLayout32{144, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 64, 68, 72, 76, 80, 84, 88,
                              8, 32, 24};

static_assert(sizeof(void*) == 8 || sizeof(void*) == 4, "VST 2 hosts are 32-bit or 64-bit");
constexpr AbiLayout kLayout = sizeof(void*) == 8 ? kLayout64 : kLayout32;

static_assert(sizeof(AEffect) == kLayout.effectSize);
static_assert(offsetof(AEffect, magic) == 0);
static_assert(offsetof(AEffect, dispatcher) == kLayout.dispatcher);
static_assert(offsetof(AEffect, process) == kLayout.process);
static_assert(offsetof(AEffect, setParameter) == kLayout.setParameter);
static_assert(offsetof(AEffect, getParameter) == kLayout.getParameter);
static_assert(offsetof(AEffect, numPrograms) == kLayout.numPrograms);
static_assert(offsetof(AEffect, numParams) == kLayout.numParams);
static_assert(offsetof(AEffect, numInputs) == kLayout.numInputs);
static_assert(offsetof(AEffect, numOutputs) == kLayout.numOutputs);
static_assert(offsetof(AEffect, flags) == kLayout.flags);
static_assert(offsetof(AEffect, reserved1) == kLayout.reserved1);
static_assert(offsetof(AEffect, reserved2) == kLayout.reserved2);
static_assert(offsetof(AEffect, initialDelay) == kLayout.initialDelay);
static_assert(offsetof(AEffect, object) == kLayout.object);
static_assert(offsetof(AEffect, user) == kLayout.user);
static_assert(offsetof(AEffect, uniqueID) == kLayout.uniqueID);
static_assert(offsetof(AEffect, version) == kLayout.version);
static_assert(offsetof(AEffect, processReplacing) == kLayout.processReplacing);
static_assert(offsetof(AEffect, processDoubleReplacing) == kLayout.processDoubleReplacing);
static_assert(offsetof(AEffect, future) == kLayout.future);
static_assert(offsetof(VstEvents, events) == kLayout.eventsList);
static_assert(sizeof(VstMidiSysexEvent) == kLayout.sysexSize);
static_assert(offsetof(VstMidiSysexEvent, sysexDump) == kLayout.sysexDump);

// The same on both.
static_assert(sizeof(VstMidiEvent) == 32);
static_assert(offsetof(VstMidiEvent, midiData) == 24);
static_assert(sizeof(VstEvent) == 32);
static_assert(sizeof(VstTimeInfo) == 88);
static_assert(offsetof(VstTimeInfo, tempo) == 32);
static_assert(offsetof(VstTimeInfo, flags) == 84);
static_assert(sizeof(VstPinProperties) == 128);
static_assert(offsetof(VstPinProperties, flags) == 64);
static_assert(sizeof(ERect) == 8);

}  // namespace vst
