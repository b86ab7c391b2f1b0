/*
 * Answers the calls a plug-in makes back into its host and keeps a log of them. hostCallback first
 * records the call in the active context, under the phase set there at that moment, and then picks
 * the reply by opcode, so a call that is answered with 0 is logged too. While no context is
 * active, nothing is recorded and only the version question gets a nonzero answer.
 */
#include "tools/host/HostCallback.h"

#include <cstring>

namespace gorak::host {

namespace {

// Borrowed, not owned: a context must stay alive until setActiveHost replaces it or sets null.
HostContext* activeHost = nullptr;

/// What gorak-host says yes to when a plug-in asks with audioMasterCanDo.
constexpr const char* kHostCanDo[] = {"sendVstEvents", "sendVstMidiEvent", "sendVstTimeInfo",
                                      "sizeWindow"};

/// Host strings go into buffers the plug-in owns; the interface gives them 64 bytes.
constexpr size_t kHostStringCapacity = 64;

intptr_t copyHostString(void* destination, const char* text)
{
    if (destination == nullptr)
        return 0;
    // strncpy fills the rest of its 63 bytes with zeros and adds no terminator to a longer text,
    // so the last byte is set separately.
    strncpy(static_cast<char*>(destination), text, kHostStringCapacity - 1);
    static_cast<char*>(destination)[kHostStringCapacity - 1] = '\0';
    return 1;
}

intptr_t canDo(const void* text)
{
    if (text == nullptr)
        return 0;
    for (const char* answer : kHostCanDo)
        if (strcmp(static_cast<const char*>(text), answer) == 0)
            return 1;
    return 0;
}

void record(HostContext& host, int32_t opcode, int32_t index, intptr_t value, float opt)
{
    // An opcode outside the table, 0 to 63 by default, gets no counter but is still logged below.
    if (opcode >= 0 && static_cast<size_t>(opcode) < host.callsPerOpcode.size())
        ++host.callsPerOpcode[static_cast<size_t>(opcode)];
    if (host.calls.size() < host.calls.capacity())
        host.calls.push_back(HostCall{host.phase, opcode, index, value, opt});
    else
        ++host.uncountedCalls;
}

intptr_t answer(HostContext& host, int32_t opcode, void* ptr)
{
    switch (opcode) {
    case vst::audioMasterVersion:
        return kHostVstVersion;
    case vst::audioMasterWantMidi:
    case vst::audioMasterSizeWindow:
    case vst::audioMasterUpdateDisplay:
    case vst::audioMasterBeginEdit:
    case vst::audioMasterEndEdit:
        return 1;
    case vst::audioMasterGetTime:
        return reinterpret_cast<intptr_t>(host.timeInfo);
    case vst::audioMasterGetSampleRate:
        // The reply is an integer, so 44100.5 would be answered as 44100.
        return static_cast<intptr_t>(host.sampleRate);
    case vst::audioMasterGetBlockSize:
        return host.blockSize;
    case vst::audioMasterGetCurrentProcessLevel:
        return host.processLevel;
    case vst::audioMasterGetVendorString:
        return copyHostString(ptr, "Gorak");
    case vst::audioMasterGetProductString:
        return copyHostString(ptr, "gorak-host");
    case vst::audioMasterGetVendorVersion:
        return 1;
    case vst::audioMasterCanDo:
        return canDo(ptr);
    case vst::audioMasterGetLanguage:
        return 1;  // English
    default:
        return 0;
    }
}

}  // namespace

void setActiveHost(HostContext* context)
{
    activeHost = context;
}

intptr_t VST_CALLBACK hostCallback(vst::AEffect* /*effect*/, int32_t opcode, int32_t index,
                                   intptr_t value, void* ptr, float opt)
{
    if (activeHost == nullptr)
        return opcode == vst::audioMasterVersion ? kHostVstVersion : 0;
    record(*activeHost, opcode, index, value, opt);
    return answer(*activeHost, opcode, ptr);
}

}  // namespace gorak::host
