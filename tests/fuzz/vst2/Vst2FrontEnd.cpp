/*
 * Acts as a VST 2 host that turns bytes of test input into calls on a plug-in's effect record. The
 * library is opened once by create and closed by the destructor; in between, each life runs from
 * beginLife, which calls the entry and fills effect, through calls of request to endLife, which
 * sends effClose. A request picks one method from a table, and that method reads whatever further
 * input it needs. The plug-in's own calls arrive at a static callback that finds the object
 * through activeHost, and the answer may call back into the plug-in through react. Outputs and
 * text buffers are checked after the call, and what is wrong goes to fault.
 */
#include "tests/fuzz/vst2/Vst2FrontEnd.h"

#include "tests/fuzz/GuardedBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace gorak::fuzz {

namespace {

// Fills the output before processReplacing, so that a sample the plug-in leaves unwritten still
// shows as NaN; it also serves as an odd sample rate.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();

/// Calls made from inside the plug-in's callbacks nest at most this deep.
constexpr int32_t kMostNestedCalls = 3;

// The sizes of text buffers hosts really give (Ardour 64 and 256, Carla and REAPER 256, older
// hosts 24 or 32).
constexpr size_t kTextBufferSizes[] = {24, 32, 64, 256};

// The host callbacks whose answer can be a call back into the plug-in.
enum ReactionSlot : int32_t {
    kOnAutomate,
    kOnBeginEdit,
    kOnEndEdit,
    kOnUpdateDisplay,
    kOnIdle,
    kOnGetTime,
    kOnWantMidi,
};

// Indexed by ReactionSlot, so a new slot needs its name at the same position.
const char* const kReactionSlotNames[] = {"automate", "beginEdit", "endEdit", "updateDisplay", "idle", "getTime",
                                          "wantMidi"};

// The order matters twice: setReaction stores a number drawn from the input as the kind, and
// kReactionKindNames is indexed by it. kReactionKinds must stay last, as it is the bound of that
// draw. Drawing kNoReaction switches a slot off again.
enum ReactionKind : int32_t {
    kNoReaction,
    kCloseEditor,
    kOpenEditor,
    kIdleEditor,
    kSetParameter,
    kGetParameter,
    kSetProgram,
    kGetProgramName,
    kKeyRandomPatch,
    kKeyNextProgram,
    kCloseAndReopenEditor,
    kGetParameterDisplay,
    kGetEditorRect,
    kGetProgramNameIndexed,
    kReactionKinds,
};

const char* const kReactionKindNames[] = {
    "nothing",           "effEditClose",         "effEditOpen",              "effEditIdle",
    "setParameter",      "getParameter",         "effSetProgram",            "effGetProgramName",
    "effEditKeyDown r",  "effEditKeyDown right", "effEditClose+effEditOpen", "effGetParamDisplay",
    "effEditGetRect",    "effGetProgramNameIndexed",
};

// As a remaining count this is never used up: react lowers other counts, and a slot whose count
// has reached 0 stays silent.
constexpr int32_t kAlways = -1;

struct NamedOpcode {
    int32_t opcode;
    const char* name;
};

// Takes the number and the text from the same word, so a request cannot be logged under another
// one's name.
#define GORAK_OPCODE(name) {vst::name, #name}
// Every request a VST 2 host can make but effClose; the numbers between them, which no request
// uses, are picked as raw numbers.
constexpr NamedOpcode kRequestOpcodes[] = {
    GORAK_OPCODE(effOpen),
    GORAK_OPCODE(effSetProgram),
    GORAK_OPCODE(effGetProgram),
    GORAK_OPCODE(effSetProgramName),
    GORAK_OPCODE(effGetProgramName),
    GORAK_OPCODE(effGetParamLabel),
    GORAK_OPCODE(effGetParamDisplay),
    GORAK_OPCODE(effGetParamName),
    GORAK_OPCODE(effSetSampleRate),
    GORAK_OPCODE(effSetBlockSize),
    GORAK_OPCODE(effMainsChanged),
    GORAK_OPCODE(effEditGetRect),
    GORAK_OPCODE(effEditOpen),
    GORAK_OPCODE(effEditClose),
    GORAK_OPCODE(effEditIdle),
    GORAK_OPCODE(effIdentify),
    GORAK_OPCODE(effGetChunk),
    GORAK_OPCODE(effSetChunk),
    GORAK_OPCODE(effProcessEvents),
    GORAK_OPCODE(effCanBeAutomated),
    GORAK_OPCODE(effString2Parameter),
    GORAK_OPCODE(effGetProgramNameIndexed),
    GORAK_OPCODE(effGetInputProperties),
    GORAK_OPCODE(effGetOutputProperties),
    GORAK_OPCODE(effGetPlugCategory),
    GORAK_OPCODE(effSetSpeakerArrangement),
    GORAK_OPCODE(effSetBlockSizeAndSampleRate),
    GORAK_OPCODE(effSetBypass),
    GORAK_OPCODE(effGetEffectName),
    GORAK_OPCODE(effGetVendorString),
    GORAK_OPCODE(effGetProductString),
    GORAK_OPCODE(effGetVendorVersion),
    GORAK_OPCODE(effVendorSpecific),
    GORAK_OPCODE(effCanDo),
    GORAK_OPCODE(effGetTailSize),
    GORAK_OPCODE(effIdle),
    GORAK_OPCODE(effGetParameterProperties),
    GORAK_OPCODE(effKeysRequired),
    GORAK_OPCODE(effGetVstVersion),
    GORAK_OPCODE(effEditKeyDown),
    GORAK_OPCODE(effEditKeyUp),
    GORAK_OPCODE(effSetEditKnobMode),
    GORAK_OPCODE(effBeginSetProgram),
    GORAK_OPCODE(effEndSetProgram),
    GORAK_OPCODE(effStartProcess),
    GORAK_OPCODE(effStopProcess),
};
#undef GORAK_OPCODE

// Gives null for a number outside the table, effClose among them; dispatch then logs the bare
// number.
const char* requestName(int32_t opcode)
{
    for (const NamedOpcode& request : kRequestOpcodes) {
        if (request.opcode == opcode)
            return request.name;
    }
    return nullptr;
}

// Real questions stand next to near misses: an empty text, a singular, a capital letter and an
// extra one at the end. They show whether the plug-in compares whole texts.
const char* const kCanDoTexts[] = {
    "receiveVstEvents", "receiveVstMidiEvent", "receiveVstTimeInfo", "sendVstMidiEvent", "sendVstEvents",
    "", "bypass", "offline", "midiProgramNames", "receiveVstEvent", "ReceiveVstEvents", "receiveVstEventsX",
};

// The callback is a plain function without an object of its own, so the host in use is kept here.
// There is one such pointer, so only one host can have a life running at a time.
Vst2FrontEnd* activeHost = nullptr;

// A xorshift generator: the same start gives the same events, so a stored case repeats exactly. A
// state of 0 would stay 0 for ever, so the caller must start it with another value; from 1 the
// first result is 270369.
uint32_t nextRandom(uint32_t& state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

}  // namespace

// Returns null when the library cannot be opened, with the reason left to openPluginLibrary in
// error. The new object takes over the opened library, and its destructor closes it.
std::unique_ptr<FrontEnd> Vst2FrontEnd::create(const std::string& plugin, ParentWindow* window, std::string& error)
{
    host::PluginLibrary library;
    if (!host::openPluginLibrary(plugin, library, error))
        return nullptr;
    return std::make_unique<Vst2FrontEnd>(library, window);
}

Vst2FrontEnd::Vst2FrontEnd(const host::PluginLibrary& plugin, ParentWindow* parent)
    : library(plugin), window(parent), gestures(*this, parent)
{
}

// The effect's code lives in the library, so endLife must have closed the effect before this runs.
Vst2FrontEnd::~Vst2FrontEnd()
{
    host::closePluginLibrary(library);
}

// Starts a life from the same state each time: no reactions, a tempo of 120 and no buttons held
// from the life before. Several requests call through effect without testing it, so request may
// only follow when this has left effect set.
void Vst2FrontEnd::beginLife()
{
    for (Reaction& reaction : reactions)
        reaction = Reaction{};
    givesTime = true;
    time = vst::VstTimeInfo{};
    time.tempo = 120.0;
    time.sampleRate = 44100.0;
    time.flags = vst::kVstTempoValid | vst::kVstPpqPosValid;
    gestures.forgetButtons();

    // Must come before the entry is called, because plug-ins ask the host for its version from
    // inside the entry. Set later, those questions would be answered with 0.
    activeHost = this;
    effect = library.entry(&Vst2FrontEnd::hostCallback);
    if (effect == nullptr) {
        fault("the entry gave no effect record");
    } else if (effect->magic != vst::kEffectMagic) {
        fault("the effect record has no VST magic");
        // Without the magic the record's function pointers mean nothing, so it is dropped and
        // endLife will not send effClose through it.
        effect = nullptr;
    }
}

void Vst2FrontEnd::request(uint8_t choice)
{
    using Request = void (Vst2FrontEnd::*)();
    // One slot per request; a byte picks a slot. Empty slots do nothing, so that requests added
    // later leave the meaning of the stored cases alone.
    static const Request kRequests[32] = {
        &Vst2FrontEnd::processReplacing, &Vst2FrontEnd::processAccumulating, &Vst2FrontEnd::sendEvents,
        &Vst2FrontEnd::setParameter, &Vst2FrontEnd::getParameter, &Vst2FrontEnd::switchMains,
        &Vst2FrontEnd::setSampleRate, &Vst2FrontEnd::setBlockSize, &Vst2FrontEnd::keyDown, &Vst2FrontEnd::openEditor,
        &Vst2FrontEnd::idleEditor, &Vst2FrontEnd::closeEditor, &Vst2FrontEnd::mouseGesture, &Vst2FrontEnd::queryText,
        &Vst2FrontEnd::setProgram, &Vst2FrontEnd::setProgramName, &Vst2FrontEnd::setTimeInfo,
        &Vst2FrontEnd::setReaction, &Vst2FrontEnd::rawRequest, &Vst2FrontEnd::setBlockSizeAndSampleRate,
        &Vst2FrontEnd::getEditorRect, &Vst2FrontEnd::canDo, &Vst2FrontEnd::startLikeAHost, &Vst2FrontEnd::playPhrase,
        &Vst2FrontEnd::keyInTheWindow,
    };
    // Only the low five bits count: 35 picks slot 3, setParameter, just as 3 does. Slots 25 to 31
    // are empty, so 57 does nothing.
    if (const Request chosen = kRequests[choice & 31])
        (this->*chosen)();
}

// Both pointers are cleared only after effClose has returned, so callbacks made while the plug-in
// closes are still answered and can still cause reactions. Without an effect no request is sent.
void Vst2FrontEnd::endLife()
{
    if (effect != nullptr) {
        note("effClose");
        effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f);
    }
    effect = nullptr;
    activeHost = nullptr;
}

// Ignores the effect it is given, which the host may not know yet while the entry runs. Outside a
// life the answer is 0.
intptr_t VST_CALLBACK Vst2FrontEnd::hostCallback(vst::AEffect* /*effect*/, int32_t opcode, int32_t index,
                                                intptr_t value, void* /*ptr*/, float opt)
{
    return activeHost != nullptr ? activeHost->answer(opcode, index, value, opt) : 0;
}

// Notes what the plug-in tells the host, lets the matching slot react, and only then returns. A
// reaction therefore runs while the plug-in is still inside its own call.
intptr_t Vst2FrontEnd::answer(int32_t opcode, int32_t index, intptr_t value, float opt)
{
    switch (opcode) {
    case vst::audioMasterVersion:
        // The version is written as four digits, so this stands for VST 2.4.
        return 2400;
    case vst::audioMasterAutomate:
        note("  <- audioMasterAutomate %d %g", index, static_cast<double>(opt));
        react(kOnAutomate);
        return 0;
    case vst::audioMasterBeginEdit:
        note("  <- audioMasterBeginEdit %d", index);
        react(kOnBeginEdit);
        return 0;
    case vst::audioMasterEndEdit:
        note("  <- audioMasterEndEdit %d", index);
        react(kOnEndEdit);
        return 0;
    case vst::audioMasterUpdateDisplay:
        note("  <- audioMasterUpdateDisplay");
        react(kOnUpdateDisplay);
        return 1;
    case vst::audioMasterIdle:
        note("  <- audioMasterIdle");
        react(kOnIdle);
        return 0;
    case vst::audioMasterGetTime:
        react(kOnGetTime);
        // The plug-in gets the address of a member, not of a local, so the record is still there
        // after this call returns.
        return givesTime ? reinterpret_cast<intptr_t>(&time) : 0;
    case vst::audioMasterWantMidi:
        note("  <- audioMasterWantMidi %lld", static_cast<long long>(value));
        react(kOnWantMidi);
        return 1;
    default:
        note("  <- host opcode %d", opcode);
        return 0;
    }
}

// Makes the call that setReaction stored for this slot, if there is one left. Without an effect,
// as during the entry, nothing happens. The depth test ends chains in which a reaction causes the
// callback that causes it again.
void Vst2FrontEnd::react(int32_t slot)
{
    Reaction& reaction = reactions[slot];
    if (effect == nullptr || depth >= kMostNestedCalls || reaction.kind == kNoReaction || reaction.remaining == 0)
        return;
    // Counted down before the call, not after it: with one reaction left, the same callback
    // arriving from inside that reaction already finds 0 and stops.
    if (reaction.remaining != kAlways)
        --reaction.remaining;
    ++depth;
    note("  reacting to %s with %s", kReactionSlotNames[slot], kReactionKindNames[reaction.kind]);
    switch (reaction.kind) {
    case kCloseEditor:
        dispatch(vst::effEditClose);
        break;
    case kOpenEditor:
        openEditorWith(window != nullptr ? window->handle() : nullptr,
                       window != nullptr ? window->displayValue() : 0);
        break;
    case kIdleEditor:
        dispatch(vst::effEditIdle);
        break;
    case kSetParameter:
        // The value is registered before the call, as in setParameter, so it is already known
        // while the plug-in handles it.
        sentValue(reaction.value);
        note("setParameter %d %g", reaction.index, static_cast<double>(reaction.value));
        effect->setParameter(effect, reaction.index, reaction.value);
        break;
    case kGetParameter:
        effect->getParameter(effect, reaction.index);
        break;
    case kSetProgram:
        dispatch(vst::effSetProgram, 0, reaction.index);
        break;
    case kGetProgramName: {
        // 24 bytes is the smallest of the sizes in kTextBufferSizes, so a text that is too long
        // for a small host shows up here.
        GuardedBuffer name(24);
        dispatch(vst::effGetProgramName, 0, 0, name.text());
        checkText("effGetProgramName", name, true);
        break;
    }
    case kKeyRandomPatch:
        dispatch(vst::effEditKeyDown, 'r', 0, nullptr, 0.0f);
        break;
    case kKeyNextProgram:
        dispatch(vst::effEditKeyDown, 0, vst::VKEY_RIGHT, nullptr, 0.0f);
        break;
    case kCloseAndReopenEditor:
        // Closes the editor and opens it again while the callback that caused this, perhaps one
        // made by the editor itself, has not returned yet.
        dispatch(vst::effEditClose);
        openEditorWith(window != nullptr ? window->handle() : nullptr,
                       window != nullptr ? window->displayValue() : 0);
        break;
    case kGetParameterDisplay: {
        GuardedBuffer text(24);
        dispatch(vst::effGetParamDisplay, reaction.index, 0, text.text());
        checkText("effGetParamDisplay", text, true);
        break;
    }
    case kGetEditorRect: {
        // The plug-in writes the address of its rectangle here; the address is not used, as only
        // the call matters.
        vst::ERect* rect = nullptr;
        dispatch(vst::effEditGetRect, 0, 0, &rect);
        break;
    }
    case kGetProgramNameIndexed: {
        GuardedBuffer name(24);
        dispatch(vst::effGetProgramNameIndexed, reaction.index, 0, name.text());
        checkText("effGetProgramNameIndexed", name, true);
        break;
    }
    default:
        break;
    }
    --depth;
}

// Logs the request before making it, so that if the plug-in crashes the last line names the call
// that did it. Without an effect it returns 0 and logs nothing.
intptr_t Vst2FrontEnd::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    if (effect == nullptr)
        return 0;
    if (const char* name = requestName(opcode))
        note("%s index %d value %lld opt %g%s", name, index, static_cast<long long>(value),
             static_cast<double>(opt), ptr != nullptr ? " ptr" : "");
    else
        note("opcode %d index %d value %lld opt %g%s", opcode, index, static_cast<long long>(value),
             static_cast<double>(opt), ptr != nullptr ? " ptr" : "");
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

// -- Values ---------------------------------------------------------------------------------

// -- Audio ----------------------------------------------------------------------------------

void Vst2FrontEnd::processReplacing()
{
    processBlock(true);
}

void Vst2FrontEnd::processAccumulating()
{
    processBlock(false);
}

// The top two bits of the first byte choose how the block size is made. 69 has 1 there and its low
// bits are 5, which gives 480 frames. From 192 on, odd bytes give 8192 and even ones 4096.
void Vst2FrontEnd::processBlock(bool replacing)
{
    const uint8_t b = in().byte();
    int32_t frames = 0;
    switch (b >> 6) {
    case 0:
        frames = b & 63;
        break;
    case 1: {
        static constexpr int32_t kTypical[] = {32, 64, 128, 256, 441, 480, 512, 1024};
        frames = kTypical[b & 7];
        break;
    }
    case 2:
        // The remainder keeps the size from 0 to 8192: the bytes 0xA0 and 0x00 make 8192, and 0xA0
        // and 0x01 make 8193, which wraps to 0.
        frames = (((b & 63) << 8) | in().byte()) % 8193;
        break;
    default:
        frames = (b & 1) != 0 ? 8192 : 4096;
        break;
    }
    static constexpr float kPrefills[] = {0.0f, 0.25f, -0.5f, 1.0f};
    // Accumulating needs a finite start, because adding to NaN gives NaN whatever the plug-in
    // does. Only this case reads input for the prefill.
    const float prefill = replacing ? kNaN : in().pick(kPrefills);
    render(replacing, frames, prefill);
}

// Renders one block and checks the result. takeFrames can refuse, which limits how much one life
// renders; the block is then skipped with a note. effect must be set.
void Vst2FrontEnd::render(bool replacing, int32_t frames, float prefill)
{
    const char* call = replacing ? "processReplacing" : "process";
    if (!takeFrames(frames)) {
        note("%s %d skipped: the life has rendered enough", call, frames);
        return;
    }
    // Exactly the block's size: a sample written past it is caught by the address sanitizer.
    std::unique_ptr<float[]> left(new float[static_cast<size_t>(frames)]);
    // A block of 0 frames still gets valid pointers, since new of an empty array does not return
    // null.
    std::unique_ptr<float[]> right(new float[static_cast<size_t>(frames)]);
    for (int32_t i = 0; i < frames; ++i)
        left[static_cast<size_t>(i)] = right[static_cast<size_t>(i)] = prefill;
    float* outputs[2] = {left.get(), right.get()};
    note("%s %d", call, frames);
    if (replacing)
        effect->processReplacing(effect, nullptr, outputs, frames);
    else
        effect->process(effect, nullptr, outputs, frames);
    // Replacing overwrites the host's NaN; accumulating adds to what the host had.
    checkAudio(call, outputs, 2, frames, replacing ? 0.0f : prefill);
}

// Sends one list of events. A mode below 0xF0 gives 0 to 32 events read from the input, so 64
// gives 64 % 33 = 31. From 0xF0 to 0xF7 the list is empty but claims a negative count, and from
// 0xF8 on it holds 256 to 2055 generated events.
void Vst2FrontEnd::sendEvents()
{
    const uint8_t mode = in().byte();
    int32_t count = mode % 33;
    int32_t numEvents = count;
    bool generated = false;
    if (mode >= 0xF8) {
        // Lists longer than the plug-in's queue, with events made by a generator that the input starts.
        count = 256 + in().bits16() % 1800;
        numEvents = count;
        generated = true;
    } else if (mode >= 0xF0) {
        static constexpr int32_t kNegative[] = {-1, -256, kInt32Min};
        count = 0;
        numEvents = kNegative[mode % 3];
    }
    // Setting the lowest bit keeps the state from being 0, at which nextRandom would stand still.
    uint32_t generatorState = generated ? (in().bits32() | 1) : 1;

    // Owns the events and the sysex dumps until the dispatcher has returned; the list itself holds
    // only bare pointers to them. Moving a unique_ptr into the vector leaves the memory where it
    // is, so pointers taken earlier stay good.
    std::vector<std::unique_ptr<uint8_t[]>> blobs;
    // VstEvents declares a short pointer array and longer lists run on past it, so the size is
    // worked out from the array's offset. The maximum keeps room for the whole declared struct
    // when the list is empty or short.
    const size_t listBytes = std::max(sizeof(vst::VstEvents),
                                      offsetof(vst::VstEvents, events) + sizeof(vst::VstEvent*) * static_cast<size_t>(count));
    std::unique_ptr<uint8_t[]> list(new uint8_t[listBytes]());
    auto* header = reinterpret_cast<vst::VstEvents*>(list.get());
    header->numEvents = numEvents;
    auto** pointers = reinterpret_cast<vst::VstEvent**>(list.get() + offsetof(vst::VstEvents, events));

    static constexpr uint8_t kStatuses[] = {0x90, 0x80, 0xB0, 0xC0, 0xE0, 0xA0, 0xD0, 0xF0};
    for (int32_t e = 0; e < count; ++e) {
        // Generated kinds stop at 11, so those events take the plain MIDI branch and read no
        // input. From the input, 12 is a sysex, 13 an event of another type, 14 a null pointer and
        // 15 a MIDI event with a random size and flags.
        const uint8_t kind = generated ? static_cast<uint8_t>(nextRandom(generatorState) % 12) : in().byte() % 16;
        if (kind == 14) {
            pointers[e] = nullptr;
            continue;
        }
        if (kind == 12) {
            const uint8_t dumpBytes = in().byte() % 16;
            std::unique_ptr<uint8_t[]> dump(new uint8_t[dumpBytes + 1u]);
            for (uint8_t i = 0; i < dumpBytes; ++i)
                dump[i] = in().byte();
            std::unique_ptr<uint8_t[]> blob(new uint8_t[sizeof(vst::VstMidiSysexEvent)]());
            auto* sysex = reinterpret_cast<vst::VstMidiSysexEvent*>(blob.get());
            sysex->type = vst::kVstSysExType;
            sysex->byteSize = sizeof(vst::VstMidiSysexEvent);
            sysex->deltaFrames = static_cast<int32_t>(in().byte());
            sysex->dumpBytes = dumpBytes;
            sysex->sysexDump = reinterpret_cast<char*>(dump.get());
            pointers[e] = reinterpret_cast<vst::VstEvent*>(blob.get());
            blobs.push_back(std::move(dump));
            blobs.push_back(std::move(blob));
            continue;
        }
        std::unique_ptr<uint8_t[]> blob(new uint8_t[sizeof(vst::VstMidiEvent)]());
        auto* midi = reinterpret_cast<vst::VstMidiEvent*>(blob.get());
        if (generated) {
            const uint32_t r = nextRandom(generatorState);
            midi->type = vst::kVstMidiType;
            midi->byteSize = sizeof(vst::VstMidiEvent);
            midi->deltaFrames = static_cast<int32_t>(r % 1024);
            // Picks among the first five statuses and adds a channel from 0 to 15. The masks keep
            // the data bytes below 128, so generated events are well formed.
            midi->midiData[0] = static_cast<char>(kStatuses[(r >> 10) % 5] | ((r >> 13) & 15));
            midi->midiData[1] = static_cast<char>((r >> 17) & 127);
            midi->midiData[2] = static_cast<char>((r >> 24) & 127);
        } else if (kind == 13) {
            auto* any = reinterpret_cast<vst::VstEvent*>(blob.get());
            any->type = static_cast<int32_t>(in().bits32());
            // This kind stands for events that are not MIDI, so the MIDI type must not come up by
            // chance.
            if (any->type == vst::kVstMidiType)
                any->type = 2;
            any->byteSize = static_cast<int32_t>(in().byte());
            any->deltaFrames = static_cast<int32_t>(in().byte());
            for (char& c : any->data)
                c = static_cast<char>(in().byte());
        } else {
            midi->type = vst::kVstMidiType;
            midi->byteSize = kind == 15 ? static_cast<int32_t>(in().bits32()) : static_cast<int32_t>(sizeof(vst::VstMidiEvent));
            const uint8_t delta = in().byte();
            // The top two bits choose the range of the offset: steps of 8 up to 504, steps of 130
            // up to 8190, any 32-bit value, or one of the listed edge cases. 8190 still lies
            // inside the largest block that processBlock makes.
            switch (delta >> 6) {
            case 0: midi->deltaFrames = (delta & 63) * 8; break;
            case 1: midi->deltaFrames = (delta & 63) * 130; break;
            case 2: midi->deltaFrames = static_cast<int32_t>(in().bits32()); break;
            default: {
                static constexpr int32_t kOddOffsets[] = {-1, kInt32Min, kInt32Max, 8191, 8192, 0, 1, -8192};
                midi->deltaFrames = kOddOffsets[delta & 7];
                break;
            }
            }
            const uint8_t status = in().byte();
            // A byte below 0x80 is turned into a real status: 10 picks entry 2, 0xB0, and adds
            // channel 1, which gives 0xB1. Higher bytes are status bytes already and go through
            // unchanged.
            midi->midiData[0] = static_cast<char>(status < 0x80 ? (kStatuses[status % 8] | ((status >> 3) & 15)) : status);
            midi->midiData[1] = static_cast<char>(in().byte());
            midi->midiData[2] = static_cast<char>(in().byte());
            midi->flags = kind == 15 ? static_cast<int32_t>(in().bits32()) : 0;
        }
        pointers[e] = reinterpret_cast<vst::VstEvent*>(blob.get());
        blobs.push_back(std::move(blob));
    }
    note("effProcessEvents of %d events (numEvents %d)", count, numEvents);
    effect->dispatcher(effect, vst::effProcessEvents, 0, 0, header, 0.0f);
}

// Each row holds the three MIDI bytes and half the offset in frames. The largest offset is thus
// 255 * 2 = 510. The events and the list live only until the dispatcher returns.
void Vst2FrontEnd::sendMidi(const uint8_t (*messages)[4], int32_t count)
{
    // Given its full size at once, as the list points into this vector and growing it would move
    // the events.
    std::vector<vst::VstMidiEvent> events(static_cast<size_t>(count));
    const size_t listBytes = std::max(sizeof(vst::VstEvents),
                                      offsetof(vst::VstEvents, events) + sizeof(vst::VstEvent*) * static_cast<size_t>(count));
    std::unique_ptr<uint8_t[]> list(new uint8_t[listBytes]());
    auto* header = reinterpret_cast<vst::VstEvents*>(list.get());
    header->numEvents = count;
    auto** pointers = reinterpret_cast<vst::VstEvent**>(list.get() + offsetof(vst::VstEvents, events));
    for (int32_t i = 0; i < count; ++i) {
        vst::VstMidiEvent& midi = events[static_cast<size_t>(i)];
        midi.type = vst::kVstMidiType;
        midi.byteSize = sizeof midi;
        midi.deltaFrames = messages[i][3] * 2;
        for (int b = 0; b < 3; ++b)
            midi.midiData[b] = static_cast<char>(messages[i][b]);
        pointers[i] = reinterpret_cast<vst::VstEvent*>(&midi);
    }
    note("effProcessEvents of %d notes", count);
    effect->dispatcher(effect, vst::effProcessEvents, 0, 0, header, 0.0f);
}

void Vst2FrontEnd::playPhrase()
{
    // A host's ordinary work: a few notes with offsets in the block, then the block.
    uint8_t messages[4][4];
    // The array has four rows, so the count must stay within 1 to 4.
    const int32_t count = 1 + in().below(4);
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t b = in().byte();
        messages[i][0] = (b & 1) != 0 ? 0x90 : 0x80;
        // Notes run from 24 to 95: a byte of 3 is odd, so it starts a note, and gives 24 + 1 = 25.
        // The velocity on the next line is at least 1, because a MIDI note-on with velocity 0
        // means note-off.
        messages[i][1] = static_cast<uint8_t>(24 + (b >> 1) % 72);
        messages[i][2] = static_cast<uint8_t>(1 + in().byte() % 127);
        messages[i][3] = in().byte();  // offset / 2, inside a 512-frame block
    }
    sendMidi(messages, count);
    render(true, 512, kNaN);
}

// -- Lifecycle ------------------------------------------------------------------------------

void Vst2FrontEnd::switchMains()
{
    // Four of the six entries are the ordinary on and off; 2 and -1 show what the plug-in makes of
    // a value that is neither.
    static constexpr intptr_t kValues[] = {1, 0, 1, 0, 2, -1};
    const uint8_t b = in().byte();
    const intptr_t value = b < 240 ? kValues[b % 6] : static_cast<intptr_t>(in().bits64());
    dispatch(vst::effMainsChanged, 0, value);
}

void Vst2FrontEnd::setSampleRate()
{
    static constexpr float kRates[] = {44100.0f, 48000.0f,   88200.0f, 96000.0f, 192000.0f, 22050.0f,
                                       11025.0f, 8000.0f,    384000.0f, 1000.0f, 999.0f,   1536000.0f,
                                       1536001.0f, 0.0f,     -44100.0f, kNaN,    kInfinity, 1e-30f};
    const uint8_t b = in().byte();
    // 234 is 13 times 18, so each listed rate is equally likely; the bytes above it take any bit
    // pattern as the rate.
    const float rate = b < 234 ? kRates[b % 18] : in().floatBits();
    dispatch(vst::effSetSampleRate, 0, 0, nullptr, rate);
}

void Vst2FrontEnd::setBlockSize()
{
    static constexpr intptr_t kSizes[] = {0,    1,     16,    64,        256,       512,       1024,
                                          4096, 8192,  8193,  65536,     kInt32Max, -1,        kInt32Min};
    const uint8_t b = in().byte();
    intptr_t frames = b < 238 ? kSizes[b % 14] : static_cast<intptr_t>(in().bits64());
    // Odd bytes keep only the low 32 bits, with their sign, while even ones can give sizes that do
    // not fit in 32 bits.
    if (b >= 238 && (b & 1) != 0)
        frames = static_cast<int32_t>(frames);
    dispatch(vst::effSetBlockSize, 0, frames);
}

void Vst2FrontEnd::setBlockSizeAndSampleRate()
{
    const intptr_t frames = static_cast<int32_t>(in().bits32());
    const float rate = in().floatBits();
    dispatch(vst::effSetBlockSizeAndSampleRate, 0, frames, nullptr, rate);
}

// The order is the one a host uses: open, then rate and block size, and only then mains on, so the
// plug-in starts with both known. A byte of 6 gives 96000 Hz and 256 frames.
void Vst2FrontEnd::startLikeAHost()
{
    static constexpr float kRates[] = {44100.0f, 48000.0f, 96000.0f, 22050.0f};
    static constexpr intptr_t kSizes[] = {64, 256, 512, 1024};
    const uint8_t b = in().byte();
    dispatch(vst::effOpen);
    dispatch(vst::effSetSampleRate, 0, 0, nullptr, kRates[b & 3]);
    dispatch(vst::effSetBlockSize, 0, kSizes[(b >> 2) & 3]);
    dispatch(vst::effMainsChanged, 0, 1);
}

// Changes the record whose address audioMasterGetTime gives out, so the plug-in sees the new
// values without being called. When the low three bits are 0 it gets no record at all.
void Vst2FrontEnd::setTimeInfo()
{
    const uint8_t b = in().byte();
    givesTime = (b & 7) != 0;
    static constexpr double kTempos[] = {120.0, 140.0, 60.0,  90.5,   0.0,    -120.0, 5000.0, 20.0,
                                         1e-300, 1e300, 999.0, 1001.0, 0.999, 300.0,
                                         std::numeric_limits<double>::quiet_NaN(),
                                         std::numeric_limits<double>::infinity()};
    // A byte of 73 gives 73 >> 3 = 9, the tempo 1e300. From 240 on the shifted value is 30 or 31
    // and the tempo can be any double.
    time.tempo = (b >> 3) < 30 ? kTempos[(b >> 3) % 16] : in().doubleBits();
    static constexpr int32_t kFlags[] = {vst::kVstTempoValid | vst::kVstPpqPosValid, 0, vst::kVstTempoValid,
                                         vst::kVstPpqPosValid};
    const uint8_t f = in().byte();
    time.flags = f < 240 ? kFlags[f % 4] : static_cast<int32_t>(in().bits32());
    time.ppqPos = static_cast<double>(in().byte());
    note("host time: %s, tempo %g, flags %d", givesTime ? "given" : "none", time.tempo, time.flags);
}

// Stores what react will do the next time this callback arrives, replacing the slot's earlier
// reaction. Nothing is sent to the plug-in here.
void Vst2FrontEnd::setReaction()
{
    const int32_t slot = static_cast<int32_t>(in().below(kReactionSlots));
    Reaction& reaction = reactions[slot];
    reaction.kind = static_cast<int32_t>(in().below(kReactionKinds));
    const uint8_t times = in().byte();
    // A finite count is 1 to 3; from 248 on the reaction does not run out, and the note then shows
    // -1 times.
    reaction.remaining = times >= 248 ? kAlways : 1 + times % 3;
    // The index and the value are read for all kinds, even those that use neither, so the input is
    // consumed alike whatever the kind.
    reaction.index = chooseIndex();
    reaction.value = chooseValue();
    note("host reacts to %s with %s (%d times)", kReactionSlotNames[slot], kReactionKindNames[reaction.kind],
         reaction.remaining);
}

// -- Parameters, programs and texts -------------------------------------------------------------

void Vst2FrontEnd::setParameter()
{
    const int32_t index = chooseIndex();
    const float value = chooseValue();
    sentValue(value);
    note("setParameter %d %g", index, static_cast<double>(value));
    effect->setParameter(effect, index, value);
}

void Vst2FrontEnd::getParameter()
{
    const int32_t index = chooseIndex();
    note("getParameter %d", index);
    // The result is dropped: the call itself is what is tried, with whatever index was chosen.
    effect->getParameter(effect, index);
}

void Vst2FrontEnd::setProgram()
{
    const uint8_t b = in().byte();
    // 1 << 32 has all its low 32 bits clear, so a plug-in that cuts the value to 32 bits takes it
    // for program 0.
    static constexpr intptr_t kOdd[] = {-1, kInt32Min, kInt32Max, static_cast<intptr_t>(uint64_t{1} << 32), 64, 65};
    const intptr_t program = b < 200 ? b % 66 : (b < 250 ? kOdd[b % 6] : static_cast<intptr_t>(in().bits64()));
    dispatch(vst::effSetProgram, 0, program);
}

void Vst2FrontEnd::setProgramName()
{
    const uint8_t b = in().byte();
    if (b >= 250) {
        dispatch(vst::effSetProgramName);  // no buffer at all
        return;
    }
    // A host gives either a terminated text or, at worst, a full 24-byte buffer without its
    // terminator; the plug-in may read that far and no further.
    const bool unterminated = (b & 1) != 0;
    // A terminated name has 0 to 39 characters, so it can also be longer than the 24 bytes of the
    // other case: a byte of 100 gives 10 characters in an 11-byte buffer.
    const size_t length = unterminated ? 24 : (b >> 1) % 40;
    GuardedBuffer name(unterminated ? 24 : length + 1);
    for (size_t i = 0; i < length; ++i) {
        const uint8_t c = in().byte();
        // A zero would end the text early, so it is replaced and the name keeps its chosen length.
        name.bytes()[i] = c != 0 ? c : 'x';
    }
    note("a program name of %zu bytes%s", name.size(), unterminated ? " without a terminator" : "");
    dispatch(vst::effSetProgramName, 0, 0, name.text());
}

// Asks for one text or property record and has the answer checked. The index is free for each
// query, including those that do not use it.
void Vst2FrontEnd::queryText()
{
    struct Query {
        int32_t opcode;
        const char* name;
        size_t fixedSize;  // 0: a text buffer of one of the sizes hosts give
        bool isText;
    };
    static const Query kQueries[] = {
        {vst::effGetParamName, "effGetParamName", 0, true},
        {vst::effGetParamLabel, "effGetParamLabel", 0, true},
        {vst::effGetParamDisplay, "effGetParamDisplay", 0, true},
        {vst::effGetProgramName, "effGetProgramName", 0, true},
        {vst::effGetProgramNameIndexed, "effGetProgramNameIndexed", 0, true},
        {vst::effGetOutputProperties, "effGetOutputProperties", sizeof(vst::VstPinProperties), false},
        {vst::effGetInputProperties, "effGetInputProperties", sizeof(vst::VstPinProperties), false},
        {vst::effGetEffectName, "effGetEffectName", 0, true},
        {vst::effGetVendorString, "effGetVendorString", 0, true},
        {vst::effGetProductString, "effGetProductString", 0, true},
        {vst::effGetParameterProperties, "effGetParameterProperties", 152, false},
    };
    const Query& query = in().pick(kQueries);
    const size_t size = query.fixedSize != 0 ? query.fixedSize : in().pick(kTextBufferSizes);
    const int32_t index = chooseIndex();
    // Only this query reads four more bytes, for a value that can be any 32-bit number; the others
    // send 0.
    const intptr_t value = query.opcode == vst::effGetProgramNameIndexed ? static_cast<int32_t>(in().bits32()) : 0;
    GuardedBuffer buffer(size);
    dispatch(query.opcode, index, value, buffer.text());
    checkText(query.name, buffer, query.isText);
}

void Vst2FrontEnd::canDo()
{
    const uint8_t b = in().byte();
    if (b < 200) {
        const char* text = kCanDoTexts[b % (sizeof kCanDoTexts / sizeof kCanDoTexts[0])];
        // The copy is exactly as long as the text and its terminator, so the plug-in has no spare
        // bytes after it to read.
        GuardedBuffer buffer(strlen(text) + 1);
        memcpy(buffer.text(), text, strlen(text) + 1);
        dispatch(vst::effCanDo, 0, 0, buffer.text());
        return;
    }
    const size_t length = in().byte() % 32;
    GuardedBuffer buffer(length + 1);
    for (size_t i = 0; i < length; ++i) {
        const uint8_t c = in().byte();
        buffer.bytes()[i] = c != 0 ? c : 'y';
    }
    dispatch(vst::effCanDo, 0, 0, buffer.text());
}

// Sends a request with arguments that need not suit it. Bytes below 200 pick a known request,
// those below 240 a number from 0 to 89, and the rest any 32-bit number.
void Vst2FrontEnd::rawRequest()
{
    const uint8_t b = in().byte();
    int32_t opcode = 0;
    if (b < 200)
        opcode = in().pick(kRequestOpcodes).opcode;
    else if (b < 240)
        opcode = static_cast<int32_t>(in().byte() % 90);
    else
        opcode = static_cast<int32_t>(in().bits32());
    // effClose would destroy the effect in the middle of a life, and later requests would call
    // into it. endLife sends it once, at the end.
    if (opcode == vst::effClose)
        opcode = vst::effIdle;
    const int32_t index = chooseIndex();
    const intptr_t value = static_cast<intptr_t>(in().bits64());
    const float opt = in().floatBits();
    GuardedBuffer scratch(512);
    const bool withBuffer = (in().byte() & 1) != 0;
    dispatch(opcode, index, value, withBuffer ? scratch.text() : nullptr, opt);
    // The guard is only looked at when the plug-in was given the buffer; without it there is
    // nothing it could have overrun.
    if (withBuffer && !scratch.guardIntact())
        fault("request " + std::to_string(opcode) + " wrote past the host's buffer of 512 bytes");
}

// -- Editor ---------------------------------------------------------------------------------------

void Vst2FrontEnd::openEditorWith(void* parent, intptr_t value)
{
    dispatch(vst::effEditOpen, 0, value, parent);
    gestures.forgetButtons();
}

// Below 200 the editor gets the host's window if there is one, and odd bytes add the display value
// that X11 editors need. From 200 to 229 the parent is null, and above that it is a made-up
// handle.
void Vst2FrontEnd::openEditor()
{
    const uint8_t b = in().byte();
    void* parent = nullptr;
    intptr_t value = 0;
    if (b < 200 && window != nullptr) {
        parent = window->handle();
        value = (b & 1) != 0 ? window->displayValue() : 0;
    } else if (b >= 230) {
        parent = reinterpret_cast<void*>(static_cast<uintptr_t>(0x5A5A00 + b));  // no such window
    }
    openEditorWith(parent, value);
}

// Waiting window messages are handled before the idle call; without a window only the idle call is
// made.
void Vst2FrontEnd::idleEditor()
{
    if (window != nullptr)
        window->pump();
    dispatch(vst::effEditIdle);
}

void Vst2FrontEnd::closeEditor()
{
    dispatch(vst::effEditClose);
    gestures.forgetButtons();
}

void Vst2FrontEnd::getEditorRect()
{
    // The buffer has just the size of one pointer, so writing a whole rectangle into it instead of
    // its address breaks the guard.
    GuardedBuffer pointer(sizeof(vst::ERect*));
    // One value in four gives no pointer, so the plug-in also meets a request without a place for
    // its answer.
    const bool withPointer = (in().byte() & 3) != 0;
    dispatch(vst::effEditGetRect, 0, 0, withPointer ? pointer.bytes() : nullptr);
    if (withPointer && !pointer.guardIntact())
        fault("effEditGetRect wrote past the pointer it was given");
}

void Vst2FrontEnd::keyDown()
{
    // The modifiers come first: they are the float argument, and any bit pattern is possible.
    const float modifiers = in().floatBits();
    // Besides the keys that react uses too, there are values just outside a byte, -1 and 256.
    static constexpr int32_t kCharacters[] = {'r', 'R', 0, ' ', 'a', -1, 256};
    const uint8_t c = in().byte();
    const int32_t character = c < 245 ? kCharacters[c % 7] : static_cast<int32_t>(in().bits32());
    // The last entry is a left arrow plus 256, which becomes a real left arrow if the plug-in
    // keeps only the low byte.
    static constexpr intptr_t kVirtualKeys[] = {0, vst::VKEY_LEFT, vst::VKEY_UP, vst::VKEY_RIGHT, vst::VKEY_DOWN,
                                                1, 255, 256 + vst::VKEY_LEFT};
    const uint8_t v = in().byte();
    const intptr_t virtualKey = v < 248 ? kVirtualKeys[v % 8] : static_cast<intptr_t>(in().bits64());
    dispatch(vst::effEditKeyDown, character, virtualKey, nullptr, modifiers);
}

void Vst2FrontEnd::keyInTheWindow()
{
    gestures.keyInTheWindow(in(), [this] { deliverInput(); });
}

// Handed to the gestures as the way to bring key and mouse input to the editor. The idle request
// goes out even without a window.
void Vst2FrontEnd::deliverInput()
{
    // Windows delivers the posted messages in the host's message loop; X11 events reach the
    // editor when it is idled.
    if (window != nullptr)
        window->pump();
    dispatch(vst::effEditIdle);
}

void Vst2FrontEnd::mouseGesture()
{
    gestures.mouseGesture(in(), [this] { deliverInput(); });
}

}  // namespace gorak::fuzz
