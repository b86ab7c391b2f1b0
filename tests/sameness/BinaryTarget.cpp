/*
 * Loads a plug-in library, finds its entry function and drives the effect record it returns.
 * Control goes out through the dispatcher and the record's function pointers, while questions from
 * the plug-in come back through hostCallback, which answers from one file-wide state. A successful
 * create() must come before requests, events and audio, since those use the record unchecked. It
 * must also come before setTime(), because create() resets the answers. destroy() closes the
 * record, and the library stays loaded until the target itself goes.
 */
#include "BinaryTarget.h"

#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace gorak::sameness {

namespace {

constexpr intptr_t kHostVstVersion = 2400;
constexpr int32_t kProcessLevelUser = 1;
constexpr int32_t kProcessLevelRealtime = 2;

/// The callback carries no host pointer (the entry calls it before any effect record exists),
/// so the host's answers live here; the gate drives one plug-in at a time.
struct CallbackAnswers {
    vst::VstTimeInfo time{};
    bool timeGiven = true;
    double sampleRate = 44100.0;
    int32_t blockSize = 512;
    // Raised to realtime only around event delivery and audio processing, and put back to user
    // level afterwards.
    int32_t processLevel = kProcessLevelUser;
} answers;

intptr_t VST_CALLBACK hostCallback(vst::AEffect* /*effect*/, int32_t opcode, int32_t /*index*/,
                                   intptr_t /*value*/, void* /*ptr*/, float /*opt*/)
{
    switch (opcode) {
    case vst::audioMasterVersion:
        return kHostVstVersion;
    case vst::audioMasterWantMidi:
        return 1;
    case vst::audioMasterGetTime:
        // Hands out the address of the shared record, not a copy, so the plug-in reads what
        // setTime() last wrote. Zero tells it that no time is available.
        return answers.timeGiven ? reinterpret_cast<intptr_t>(&answers.time) : 0;
    case vst::audioMasterGetSampleRate:
        // The callback can return only an integer, so a fractional rate is cut: 44100.5 is
        // reported as 44100.
        return static_cast<intptr_t>(answers.sampleRate);
    case vst::audioMasterGetBlockSize:
        return answers.blockSize;
    case vst::audioMasterGetCurrentProcessLevel:
        return answers.processLevel;
    default:
        return 0;
    }
}

#if defined(_WIN32)
void* openLibrary(const std::string& path, std::string& error)
{
    HMODULE module = LoadLibraryA(path.c_str());
    if (module == nullptr)
        error = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
    return reinterpret_cast<void*>(module);
}

void* findSymbol(void* library, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void closeLibrary(void* library)
{
    FreeLibrary(static_cast<HMODULE>(library));
}
#else
void* openLibrary(const std::string& path, std::string& error)
{
    // dlopen searches the system library paths for a name without a slash. "plug.so" therefore
    // becomes "./plug.so", while "out/plug.so" is passed unchanged.
    const std::string openPath = path.find('/') == std::string::npos ? "./" + path : path;
    // RTLD_NOW makes unresolved functions fail here, with a message, instead of at their first
    // call during a render.
    void* library = dlopen(openPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        // Read once and kept, because dlerror clears its message and a second call would return
        // null.
        const char* reason = dlerror();
        error = reason != nullptr ? reason : "cannot load " + path;
    }
    return library;
}

void* findSymbol(void* library, const char* name)
{
    return dlsym(library, name);
}

void closeLibrary(void* library)
{
    dlclose(library);
}
#endif

}  // namespace

BinaryTarget::BinaryTarget(const std::string& libraryPath)
{
    library = openLibrary(libraryPath, libraryError);
    if (library == nullptr)
        return;
    // The order matters: "main" is tried only when "VSTPluginMain" is not exported.
    for (const char* name : {"VSTPluginMain", "main"}) {
        if (void* symbol = findSymbol(library, name)) {
            entry = reinterpret_cast<vst::EntryProc>(symbol);
            return;
        }
    }
    libraryError = libraryPath + " exports neither VSTPluginMain nor main";
}

BinaryTarget::~BinaryTarget()
{
    // The effect's code lives in the library, so it has to be closed before the library is
    // unloaded.
    destroy();
    if (library != nullptr)
        closeLibrary(library);
}

intptr_t BinaryTarget::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

bool BinaryTarget::create(std::string& error)
{
    destroy();
    if (entry == nullptr) {
        error = libraryError;
        return false;
    }
    // Reset before the entry runs, because the plug-in may already call back from inside it. Each
    // instance thus starts from 44100 Hz and blocks of 512, whatever the previous one was told.
    answers = CallbackAnswers{};
    effect = entry(&hostCallback);
    // A record with the wrong magic is dropped without calling through it, as its function
    // pointers cannot be relied on.
    if (effect == nullptr || effect->magic != vst::kEffectMagic) {
        error = "the entry gave no effect record";
        effect = nullptr;
        return false;
    }
    if (effect->numOutputs < 2) {
        error = "the plug-in has fewer than two outputs";
        destroy();
        return false;
    }
    dispatch(vst::effOpen);
    return true;
}

void BinaryTarget::request(const HostStep& step)
{
    switch (step.request) {
    case HostRequest::SampleRate:
        // The answer changes before the dispatch, so a plug-in that asks for the rate while
        // handling the call hears the new one. The block size follows the same order.
        answers.sampleRate = step.value;
        dispatch(vst::effSetSampleRate, 0, 0, nullptr, step.value);
        break;
    case HostRequest::BlockSize:
        answers.blockSize = step.index;
        dispatch(vst::effSetBlockSize, 0, step.index);
        break;
    case HostRequest::Program:
        dispatch(vst::effSetProgram, 0, step.index);
        break;
    case HostRequest::Parameter:
        effect->setParameter(effect, step.index, step.value);
        break;
    case HostRequest::Resume:
        dispatch(vst::effMainsChanged, 0, 1);
        break;
    case HostRequest::Suspend:
        dispatch(vst::effMainsChanged, 0, 0);
        break;
    }
}

void BinaryTarget::setTime(const HostTime& time)
{
    answers.timeGiven = time.given;
    answers.time = vst::VstTimeInfo{};
    answers.time.samplePos = time.samplePosition;
    answers.time.sampleRate = time.sampleRate;
    answers.time.ppqPos = time.quarterNotePosition;
    answers.time.tempo = time.tempo;
    answers.time.timeSigNumerator = 4;
    answers.time.timeSigDenominator = 4;
    // A plug-in reads the position, tempo and time signature only when their flags are set, so
    // these go with the fields filled above. The transport is reported as playing at every call.
    answers.time.flags = vst::kVstTransportPlaying | vst::kVstPpqPosValid | vst::kVstTempoValid
                         | vst::kVstTimeSigValid;
}

void BinaryTarget::processEvents(const BlockEvent* events, int32_t count)
{
    const auto size = static_cast<size_t>(count);
    // The three arrays grow together and never shrink, so the size of listWords stands for them
    // all. Even a count of zero makes room for the two header words. Growing happens before any
    // address is taken, since a later resize could move the events.
    if (listWords.size() < 2 + size) {
        midiEvents.resize(size);
        sysexEvents.resize(size);
        listWords.resize(2 + size);
    }
    static char sysexDump[] = {static_cast<char>(0xF0), 0x7E, 0x7F, 0x09, 0x01, static_cast<char>(0xF7)};
    // Lays out the event list as pointer-sized words: the count, a reserved zero, then one pointer
    // per event. Three events take five words.
    listWords[0] = count;
    listWords[1] = 0;
    for (size_t i = 0; i < size; ++i) {
        if (events[i].sysex) {
            vst::VstMidiSysexEvent& sysex = sysexEvents[i];
            sysex = vst::VstMidiSysexEvent{};
            sysex.type = vst::kVstSysExType;
            sysex.byteSize = sizeof sysex;
            sysex.deltaFrames = events[i].deltaFrames;
            sysex.dumpBytes = sizeof sysexDump;
            sysex.sysexDump = sysexDump;
            // Both event arrays share the index i, leaving unused slots but keeping the order.
            // Note, sysex, note uses midiEvents[0], sysexEvents[1] and midiEvents[2].
            listWords[2 + i] = reinterpret_cast<intptr_t>(&sysex);
        } else {
            vst::VstMidiEvent& midi = midiEvents[i];
            midi = vst::VstMidiEvent{};
            midi.type = vst::kVstMidiType;
            midi.byteSize = sizeof midi;
            midi.deltaFrames = events[i].deltaFrames;
            for (int b = 0; b < 3; ++b)
                midi.midiData[b] = static_cast<char>(events[i].bytes[b]);
            listWords[2 + i] = reinterpret_cast<intptr_t>(&midi);
        }
    }
    answers.processLevel = kProcessLevelRealtime;
    dispatch(vst::effProcessEvents, 0, 0, listWords.data());
    answers.processLevel = kProcessLevelUser;
}

void BinaryTarget::process(float* const channels[2], int32_t frames, bool accumulate)
{
    float* outputs[2] = {channels[0], channels[1]};
    float* noInputs[1] = {nullptr};
    answers.processLevel = kProcessLevelRealtime;
    // The accumulating call adds to what the buffers already hold, so the caller must have filled
    // them beforehand; the replacing call overwrites them.
    if (accumulate)
        effect->process(effect, noInputs, outputs, frames);
    else
        effect->processReplacing(effect, noInputs, outputs, frames);
    answers.processLevel = kProcessLevelUser;
}

void BinaryTarget::destroy()
{
    // Makes repeated calls harmless: create() and the destructor both call this without knowing
    // whether an effect exists.
    if (effect == nullptr)
        return;
    dispatch(vst::effMainsChanged, 0, 0);
    dispatch(vst::effClose);
    // The record belongs to the plug-in and is gone after effClose, so the pointer must not be
    // used again.
    effect = nullptr;
}

}  // namespace gorak::sameness
