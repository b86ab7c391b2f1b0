/*
 * Plays one life of a CLAP plug-in from a fuzz input, acting as its host: it loads the binary
 * once, then for each life creates an instance, sends it the requests the input picks, and
 * destroys it. Queue requests only add to a list of events; the next process or flush hands that
 * list over and empties it. The plug-in calls back through static functions that find this object
 * again through host_data or a list's ctx, and a reaction chosen earlier may then call back into
 * the plug-in, to a limited depth. Which host extensions exist, whether registrations succeed and
 * what the thread check answers are settled at the start of a life. What comes back is checked on
 * the spot: output events, texts, ports, saved state and, while the life is clean, the audio.
 */
#include "tests/fuzz/clap/ClapFrontEnd.h"

#include "tests/fuzz/GuardedBuffer.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace gorak::fuzz {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Ids 0 to 61 must be known to the plug-in and every id from 62 on refused; queryParameter and
// checkSent fault anything else.
constexpr clap::clap_id kParameters = 62;
// The exact length a save that answers true must have written. loadState also uses it as a size
// for noise, so that noise is not turned away for its length alone.
constexpr size_t kStateBytes = 17932;
// A window id that names no window: the editor must refuse it, not crash on it.
constexpr uintptr_t kNoSuchWindow = 0x3FFFFF1;

// The host extensions a life may offer, one bit each.
enum Offered : uint8_t {
    // hostExtension tests these bits against the life's offered byte, which is 0xFF for a host
    // that offers everything.
    kOfferLog = 1 << 0,
    kOfferThreadCheck = 1 << 1,
    kOfferParams = 1 << 2,
    kOfferState = 1 << 3,
    kOfferTimers = 1 << 4,
    kOfferDescriptors = 1 << 5,
    kOfferGui = 1 << 6,
    kOfferNotePorts = 1 << 7,
};

// The host calls a reaction can follow.
enum ReactionSlot : uint8_t { kOnRequestFlush, kOnRequestCallback, kOnRescan, kOnRegisterTimer };

// Indexed by the Reaction value, so the order here must follow that enum; setReaction prints from
// it.
const char* const kReactionNames[] = {"nothing", "flush at once", "on_main_thread at once", "read every value",
                                      "destroy the editor", "fire the timer"};

// The entries past the known names are there to be refused: an empty string, a name without its
// prefix, and null. Code that prints one swaps null for "(null)" first, since %s must not get a
// null pointer.
const char* const kApis[] = {clap::WINDOW_API_X11, clap::WINDOW_API_WIN32, clap::WINDOW_API_COCOA,
                             clap::WINDOW_API_WAYLAND, "", "X11", nullptr};

// Real ids, then near misses: "clap.params." is one character longer than the real id, so a
// comparison by prefix would wrongly accept it.
const char* const kExtensionIds[] = {clap::EXT_PARAMS, clap::EXT_STATE, clap::EXT_GUI, clap::EXT_AUDIO_PORTS,
                                     clap::EXT_NOTE_PORTS, clap::EXT_TIMER_SUPPORT, clap::EXT_POSIX_FD_SUPPORT,
                                     kClapProgramListExtension, "", "clap.params.", "clap.preset-load.draft/0",
                                     "gorak.program-list/2", nullptr};

// Texts for text_to_value: plain numbers, numbers with spaces or a comma, words, and "nan" and
// "inf", which may be refused but must not come back as a value that isn't finite.
const char* const kTexts[] = {"0.5", "1", "0", " 0.25 ", "1 octave up", "1/8 NOTE", "High-pass", "nan", "inf", "-3",
                              "1e300", "", "x", "0,5", "As played", "2 octaves down", "Runs free"};

// With 0 the guard begins at the first byte, so even a lone terminating zero written there is
// found.
constexpr uint32_t kTextCapacities[] = {0, 1, 2, 5, 8, 24, 256};

// The state behind one stream call. A save sets sink and a load sets source; neither is owned, so
// the vector must outlive the call. chunk counts only for kChunks and limit only for kFailLater.
struct ByteStream {
    const std::vector<uint8_t>* source = nullptr;
    std::vector<uint8_t>* sink = nullptr;
    uint8_t mode = 0;
    size_t chunk = 1;
    size_t position = 0;
    size_t limit = 0;
};

// How a stream answers: whole, in chunks, taking or giving nothing, failing, or lying about size.
enum StreamMode : uint8_t { kWhole, kChunks, kStall, kFail, kFailLater, kOverclaim, kStreamModes };
// Indexed by StreamMode, in the same order. kStreamModes, the last enumerator, is the number of
// modes and has no name here.
const char* const kStreamModeNames[] = {"whole", "in chunks", "stalling", "failing", "failing later",
                                        "claiming more than asked"};

// Takes what the plug-in saves. The answer is the number of bytes taken, or -1 for an error, and
// it may be less than was offered, so the plug-in has to loop until all is written.
int64_t CLAP_CALL streamWrite(const clap::ostream_t* stream, const void* buffer, uint64_t size)
{
    ByteStream& s = *static_cast<ByteStream*>(stream->ctx);
    switch (s.mode) {
    case kStall:
        return 0;
    case kFail:
        return -1;
    case kFailLater:
        // Tested before the write and not within it, so the write that crosses the limit still
        // goes through whole: with limit 100 and 90 bytes held, 50 more are taken and only the
        // next call fails.
        if (s.sink->size() >= s.limit)
            return -1;
        break;
    case kOverclaim:
        // Claims one byte more than was offered and stores none. A plug-in that subtracts the
        // answer from an unsigned count of what is left would wrap around.
        return static_cast<int64_t>(size) + 1;
    default:
        break;
    }
    const size_t taken = s.mode == kChunks ? std::min<size_t>(size, s.chunk) : static_cast<size_t>(size);
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    s.sink->insert(s.sink->end(), bytes, bytes + taken);
    return static_cast<int64_t>(taken);
}

// Gives the plug-in the bytes of a state to load. An answer of 0 means the end of the stream, and
// fewer bytes than asked for is a valid answer that the plug-in must follow with another read.
int64_t CLAP_CALL streamRead(const clap::istream_t* stream, void* buffer, uint64_t size)
{
    ByteStream& s = *static_cast<ByteStream*>(stream->ctx);
    switch (s.mode) {
    case kStall:
        return 0;
    case kFail:
        return -1;
    case kFailLater:
        if (s.position >= s.limit)
            return -1;
        break;
    case kOverclaim:
        // Claims size + 1 bytes while leaving the buffer untouched, so a plug-in that believes the
        // count goes on to use bytes nobody wrote.
        return static_cast<int64_t>(size) + 1;
    default:
        break;
    }
    // What is left, held at 0 when position has reached the end. With 10 bytes, position 8 and a
    // request for 5, left is 2 and 2 are given; the next call gives 0.
    const size_t left = s.source->size() - std::min(s.position, s.source->size());
    // The size is 64 bits wide in CLAP; limiting it to SIZE_MAX before the cast keeps a huge
    // request from being cut to a small one where size_t is narrower.
    size_t given = std::min<size_t>(left, static_cast<size_t>(std::min<uint64_t>(size, SIZE_MAX)));
    if (s.mode == kChunks)
        given = std::min(given, s.chunk);
    // An empty vector may have a null data pointer, which memcpy must not get even for zero bytes.
    if (given > 0)
        std::memcpy(buffer, s.source->data() + s.position, given);
    s.position += given;
    return static_cast<int64_t>(given);
}

}  // namespace

// Loads the binary and initialises its entry once for all lives. On failure it gives null with the
// reason in error and unloads what it had opened; on success the library and the initialised entry
// pass to the new object, whose destructor ends both.
std::unique_ptr<FrontEnd> ClapFrontEnd::create(const std::string& pluginPath, ParentWindow* window, std::string& error)
{
    // RTLD_NOW resolves every function at once, so a missing symbol fails here with a reason and
    // not in the middle of a life.
    void* library = dlopen(pluginPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        error = reason != nullptr ? reason : "cannot load " + pluginPath;
        return nullptr;
    }
    const auto* entry = static_cast<const clap::plugin_entry_t*>(dlsym(library, clap::ENTRY_SYMBOL));
    // init has to succeed before the constructor asks the entry for its factory. When it fails,
    // deinit is not called, only dlclose.
    if (entry == nullptr || !entry->init(pluginPath.c_str())) {
        error = pluginPath + " has no clap_entry that initialises";
        dlclose(library);
        return nullptr;
    }
    return std::make_unique<ClapFrontEnd>(library, *entry, window);
}

// Fills the host record and the two event lists, which lead back to this object through raw
// pointers. The plug-in keeps the address of host, so the object must stay where it is while an
// instance lives. A missing factory is only stored here; beginLife reports it.
ClapFrontEnd::ClapFrontEnd(void* opened, const clap::plugin_entry_t& clapEntry, ParentWindow* parent)
    : library(opened), entry(clapEntry), window(parent), gestures(*this, parent)
{
    factory = static_cast<const clap::plugin_factory_t*>(entry.get_factory(clap::PLUGIN_FACTORY_ID));
    host.clap_version = clap::VERSION;
    host.host_data = this;
    host.name = "gorak-fuzz";
    host.vendor = "";
    host.url = "";
    host.version = "1";
    host.get_extension = hostExtension;
    host.request_restart = requestRestart;
    host.request_process = requestProcess;
    host.request_callback = requestCallback;
    inputList = {this, eventCount, eventAt};
    outputList = {this, pushEvent};
    // queue() stops at kEventSlots and clear() keeps the capacity, so the list does not reallocate
    // and the pointers eventAt gives out hold until the events are cleared.
    events.reserve(kEventSlots);
}

// The order matters: deinit is code inside the library, so it has to run before dlclose unmaps it.
// The instance must be gone by then, which endLife sees to.
ClapFrontEnd::~ClapFrontEnd()
{
    entry.deinit();
    dlclose(library);
}

// ---- A life -----------------------------------------------------------------------------------

void ClapFrontEnd::beginLife()
{
    // Mostly a host that offers everything; otherwise any set, the scanner's none among them.
    const uint8_t b = in().byte();
    // Input past its end reads as zero, so a short input gets the host that offers everything.
    // From 192 on a second byte is the set itself, and any combination can come up.
    offered = b < 192 ? 0xFF : in().byte();
    timersWork = in().byte() < 224;
    descriptorsWork = in().byte() < 224;
    // Bit 0 answers is_main_thread and bit 1 is_audio_thread. The usual 1 says main thread and not
    // audio thread; 0 and 3 are hosts that claim neither or both at once.
    threadAnswers = in().byte() < 200 ? 1 : in().byte();
    // These members outlive a life, so they are put back here; a reaction or saved state left from
    // the previous input would make the same bytes play differently on replay.
    for (Reaction& reaction : reactions)
        reaction = kReactNot;
    events.clear();
    savedState.clear();
    gestures.forgetButtons();
    note("host offers extensions %02x, timers %s, descriptors %s, thread answers %02x", offered,
         timersWork ? "work" : "fail", descriptorsWork ? "work" : "fail", threadAnswers);
    if (factory == nullptr) {
        fault("the entry gives no plug-in factory");
        return;
    }
    makePlugin();
}

// destroyPlugin returns early when there is no instance, so the lists are cleared here again: a
// plug-in may have registered a timer and then refused init, which leaves an entry but no
// instance.
void ClapFrontEnd::endLife()
{
    destroyPlugin();
    timers.clear();
    descriptors.clear();
}

// Creates and initialises the factory's first plug-in, for a new life and again when deactivate
// replaces the instance. On any fault before the extensions are fetched, plugin is left null, and
// destroyPlugin then has nothing to do.
void ClapFrontEnd::makePlugin()
{
    const clap::plugin_descriptor_t* descriptor = factory->get_plugin_descriptor(factory, 0);
    if (descriptor == nullptr || descriptor->id == nullptr) {
        fault("the factory gives no descriptor");
        return;
    }
    note("create_plugin %s, init", descriptor->id);
    plugin = factory->create_plugin(factory, &host, descriptor->id);
    if (plugin == nullptr) {
        fault("create_plugin gave no plug-in");
        return;
    }
    // CLAP leaves it to the host to destroy an instance whose init answered false, so it is
    // destroyed here before the pointer is dropped.
    if (!plugin->init(plugin)) {
        fault("init refused");
        plugin->destroy(plugin);
        plugin = nullptr;
        return;
    }
    // Fetched only after init, as CLAP asks, and fetched anew for each instance, so that no
    // pointer from a destroyed one stays in use.
    params = static_cast<const clap::plugin_params_t*>(extension(clap::EXT_PARAMS));
    state = static_cast<const clap::plugin_state_t*>(extension(clap::EXT_STATE));
    gui = static_cast<const clap::plugin_gui_t*>(extension(clap::EXT_GUI));
    audioPorts = static_cast<const clap::plugin_audio_ports_t*>(extension(clap::EXT_AUDIO_PORTS));
    notePorts = static_cast<const clap::plugin_note_ports_t*>(extension(clap::EXT_NOTE_PORTS));
    timerSupport = static_cast<const clap::plugin_timer_support_t*>(extension(clap::EXT_TIMER_SUPPORT));
    fdSupport = static_cast<const clap::plugin_posix_fd_support_t*>(extension(clap::EXT_POSIX_FD_SUPPORT));
    programs = static_cast<const ClapProgramList*>(extension(kClapProgramListExtension));
    // Requests such as flush, saveState and createEditor call through these five without testing
    // them. Timers, descriptors and the program list may be missing and are tested where they are
    // used.
    if (params == nullptr || state == nullptr || gui == nullptr || audioPorts == nullptr || notePorts == nullptr)
        fault("an extension Gorak offers is missing");
    active = false;
}

// Ends the instance in whatever condition the life left it: it may still be active, processing or
// showing its editor. The queued events and savedState stay, so a replacement made in the same
// life can be given a state its predecessor saved.
void ClapFrontEnd::destroyPlugin()
{
    if (plugin == nullptr)
        return;
    note("destroy");
    // The lists are cleared after this call, not before: the plug-in may unregister its timers and
    // descriptors while it is destroyed, and unregisterTimer and unregisterFd would report a fault
    // if the entries were already gone.
    plugin->destroy(plugin);
    plugin = nullptr;
    active = false;
    // What the plug-in registered is its own to remove; a host forgets what a destroyed one left.
    timers.clear();
    descriptors.clear();
}

// Needs a live, initialised instance; it does not test plugin for null.
const void* ClapFrontEnd::extension(const char* id) const
{
    return plugin->get_extension(plugin, id);
}

void ClapFrontEnd::request(uint8_t choice)
{
    using Request = void (ClapFrontEnd::*)();
    // One slot per request; a byte picks a slot. New requests go into empty slots or at the end,
    // so that the stored cases keep their meaning.
    static const Request kRequests[32] = {
        &ClapFrontEnd::process,           &ClapFrontEnd::queueNote,      &ClapFrontEnd::queueMidi,
        &ClapFrontEnd::queueParameter,    &ClapFrontEnd::flush,          &ClapFrontEnd::activate,
        &ClapFrontEnd::deactivate,        &ClapFrontEnd::startProcessing, &ClapFrontEnd::stopProcessing,
        &ClapFrontEnd::queryParameter,    &ClapFrontEnd::queryPorts,     &ClapFrontEnd::queryPrograms,
        &ClapFrontEnd::selectProgram,     &ClapFrontEnd::saveState,      &ClapFrontEnd::loadState,
        &ClapFrontEnd::roundTripState,    &ClapFrontEnd::createEditor,   &ClapFrontEnd::parentEditor,
        &ClapFrontEnd::showOrHideEditor,  &ClapFrontEnd::destroyEditor,  &ClapFrontEnd::askEditor,
        &ClapFrontEnd::fireTimer,         &ClapFrontEnd::fireDescriptor, &ClapFrontEnd::mouseGesture,
        &ClapFrontEnd::keyInTheWindow,    &ClapFrontEnd::reset,          &ClapFrontEnd::mainThreadCallback,
        &ClapFrontEnd::askExtension,      &ClapFrontEnd::startLikeAHost, &ClapFrontEnd::playPhrase,
        &ClapFrontEnd::queueOddEvent,     &ClapFrontEnd::setReaction,
    };
    // The low five bits pick the slot, so eight byte values lead to each one: 5 and 37 both mean
    // activate. An empty slot would do nothing.
    if (const Request chosen = kRequests[choice & 31])
        (this->*chosen)();
}

// ---- The lifecycle ----------------------------------------------------------------------------

void ClapFrontEnd::activate()
{
    // Below 200 one of the first four rates, all within range; up to 247 one of all eight; from
    // 248 on any bit pattern of a double. So 205 picks kRates[5], which is 7999 and just too low.
    const uint8_t b = in().byte();
    static constexpr double kRates[] = {44100.0, 48000.0, 96000.0, 8000.0, 1536000.0, 7999.0, 0.0, -44100.0};
    double rate = b < 200 ? kRates[b % 4] : kRates[b % 8];
    if (b >= 248)
        rate = in().doubleBits();
    static constexpr uint32_t kBlocks[] = {512, 64, 1, 4096, 8192, 0, 32768, UINT32_MAX};
    const uint32_t largest = kBlocks[in().below(8)];
    // Not compared with largest, so a smallest block above the largest one reaches the plug-in
    // too.
    const uint32_t smallest = in().byte() < 200 ? 1 : in().bits32();
    note("activate %g, blocks %u to %u", rate, smallest, largest);
    const bool accepted = plugin->activate(plugin, rate, smallest, largest);
    note("  -> %s", accepted ? "true" : "false");
    // A refused second activate does not end the first, so an instance that was active stays so.
    active = active || accepted;
    // Written as a negated range test so that NaN counts as outside. Both ends, 8000 and 1536000,
    // are accepted rates.
    if (accepted && !(rate >= 8000.0 && rate <= 1536000.0))
        fault("activate took a rate Gorak cannot play");
}

void ClapFrontEnd::deactivate()
{
    // From 224 on the instance is replaced: odd values deactivate it first, even ones destroy it
    // as it stands. Below 224 a plain deactivate goes out, even when nothing is active.
    const uint8_t b = in().byte();
    if (b >= 224) {
        // A host that destroys the plug-in (still active, at times) and makes another.
        if (b & 1) {
            note("deactivate");
            plugin->deactivate(plugin);
        }
        destroyPlugin();
        makePlugin();
        return;
    }
    note("deactivate");
    plugin->deactivate(plugin);
    active = false;
}

void ClapFrontEnd::startProcessing()
{
    // Sent whether or not the plug-in is active, and the answer is not looked at; the same goes
    // for stop_processing, reset and process.
    note("start_processing");
    plugin->start_processing(plugin);
}

void ClapFrontEnd::stopProcessing()
{
    note("stop_processing");
    plugin->stop_processing(plugin);
}

void ClapFrontEnd::reset()
{
    note("reset");
    plugin->reset(plugin);
}

void ClapFrontEnd::mainThreadCallback()
{
    note("on_main_thread%s", callbackRequested ? "" : " (not asked for)");
    // Cleared before the call, so that a request_callback made from inside on_main_thread counts
    // for the next one. The flag changes only the trace; the call is made either way.
    callbackRequested = false;
    plugin->on_main_thread(plugin);
}

void ClapFrontEnd::startLikeAHost()
{
    // A valid start in a single request, so that inputs reach real rendering without having to
    // find activate and start_processing in the right order.
    note("activate 44100, blocks 1 to 512; start_processing");
    // activate stands left of the || on purpose: the other way round an already active plug-in
    // would cut the expression short and the call would not be made.
    active = plugin->activate(plugin, 44100.0, 1, 512) || active;
    plugin->start_processing(plugin);
}

// ---- Blocks and events ------------------------------------------------------------------------

void ClapFrontEnd::process()
{
    // The top two bits pick how the size is made and the low bits the size itself: 0 to 63 frames,
    // a typical host size, anything up to 8192, or a large block.
    const uint8_t b = in().byte();
    uint32_t frames = 0;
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
        // Fourteen bits brought into 0 to 8192: the bytes 0x81 0x00 give 256, and 0xA0 0x01 give
        // 8193, which wraps to 0.
        frames = (((b & 63) << 8) | in().byte()) % 8193;
        break;
    default:
        frames = (b & 1) != 0 ? 8192 : 4096;
        break;
    }
    // Read into locals because the order in which call arguments are evaluated is not fixed; a
    // stored input has to mean the same with every compiler.
    const uint8_t outputs = in().byte();
    const uint8_t transport = in().byte();
    renderBlock(frames, outputs, transport);
}

// Renders one block with everything queued so far. The buffers, the port and the transport live
// only for this call. process is called even on a plug-in that was not activated, and only the
// audio check depends on active.
void ClapFrontEnd::renderBlock(uint32_t frames, uint8_t outputKind, uint8_t transportKind)
{
    if (!takeFrames(frames)) {
        note("process %u skipped: the life has rendered enough", frames);
        // The events belong to the block that was skipped, so they go with it and do not pile up
        // for a later one.
        events.clear();
        return;
    }
    // Exactly the block's size, filled with NaN: what the plug-in leaves unwritten shows.
    const size_t length = frames;
    std::unique_ptr<float[]> left(new float[length + 1]);
    std::unique_ptr<float[]> right(new float[length + 1]);
    std::fill(left.get(), left.get() + length, static_cast<float>(kNaN));
    std::fill(right.get(), right.get() + length, static_cast<float>(kNaN));
    float* channels[2] = {left.get(), right.get()};
    clap::audio_buffer_t port{};
    port.data32 = channels;
    port.channel_count = 2;
    // Mostly the stereo port; else one channel, no port, or a port without buffers.
    const uint8_t kind = outputKind < 200 ? 0 : outputKind % 4;
    // From 200 on the remainder by 4 decides: 200 is still stereo, 201 mono, 202 no port at all,
    // 203 a port whose data32 is null.
    if (kind == 1)
        port.channel_count = 1;
    if (kind == 3)
        port.data32 = nullptr;

    clap::event_transport_t time{};
    time.header = {sizeof time, 0, clap::CORE_EVENT_SPACE_ID, clap::EVENT_TRANSPORT, 0};
    time.flags = clap::TRANSPORT_HAS_TEMPO | clap::TRANSPORT_IS_PLAYING;
    time.tempo = 120.0;
    // The remainder by 8 picks the tempo, and even values also clear the flags: 194 gives a NaN
    // tempo that the flags do not announce, 195 an infinite one that they do.
    if (transportKind >= 192) {
        static constexpr double kTempi[] = {0.0, -120.0, kNaN, kInfinity, 1e9, 1e-9, 20.0, 999.0};
        time.tempo = kTempi[transportKind % 8];
        time.flags = transportKind & 1 ? time.flags : 0;
    }
    clap::process_t block{};
    // -1 is CLAP's way of saying that the host has no steady clock.
    block.steady_time = -1;
    block.frames_count = frames;
    // From 224 on, values with bit 1 set pass no transport. 227 is such a value, so the infinite
    // tempo it picked shows only in the trace.
    block.transport = transportKind >= 224 && (transportKind & 2) ? nullptr : &time;
    block.audio_outputs = kind == 2 ? nullptr : &port;
    block.audio_outputs_count = kind == 2 ? 0 : 1;
    block.in_events = &inputList;
    block.out_events = &outputList;
    note("process %u frames, %zu events, outputs %s, tempo %g%s", frames, events.size(),
         kind == 0 ? "stereo" : kind == 1 ? "mono" : kind == 2 ? "none" : "without buffers", time.tempo,
         block.transport == nullptr ? " (no transport)" : "");
    plugin->process(plugin, &block);
    events.clear();
    // An inactive plug-in need not write, and its buffers would still hold the NaN they were
    // filled with. With mono only the left channel is looked at, since the right one was not
    // offered. The base is 0 because process replaces what the buffer held.
    if (active && kind <= 1 && port.data32 != nullptr)
        checkAudio("process", channels, static_cast<int32_t>(port.channel_count), static_cast<int32_t>(frames), 0.0f);
}

void ClapFrontEnd::playPhrase()
{
    // Four blocks of 512 frames, each with a note at frame 10 and a pitch bend at frame 100, so
    // the events are in order of time. No note-off is sent, and notes may sound on into later
    // requests. Sixteen phrases use up the 32768 frames of a life.
    static constexpr int16_t kKeys[] = {45, 52, 57, 40, 64, 33};
    for (int32_t block = 0; block < 4; ++block) {
        EventSlot slot{};
        slot.note.header = {sizeof(clap::event_note_t), 10, clap::CORE_EVENT_SPACE_ID, clap::EVENT_NOTE_ON, 0};
        slot.note.note_id = -1;
        slot.note.key = kKeys[in().below(6)];
        slot.note.velocity = in().byte() / 255.0;
        queue(slot);
        // queue() has already copied the note, so the same slot can be used again for the bend.
        slot.midi = clap::event_midi_t{};
        slot.midi.header = {sizeof(clap::event_midi_t), 100, clap::CORE_EVENT_SPACE_ID, clap::EVENT_MIDI, 0};
        slot.midi.data[0] = 0xE0;
        slot.midi.data[1] = in().byte() & 0x7F;
        slot.midi.data[2] = in().byte() & 0x7F;
        queue(slot);
        renderBlock(512, 0, 0);
    }
}

// Once kEventSlots events are waiting, a new one is dropped without a word; the request's own line
// in the trace appears all the same.
void ClapFrontEnd::queue(const EventSlot& slot)
{
    if (events.size() < kEventSlots)
        events.push_back(slot);
}

// Below 224 an even frame from 0 to 446, which lies inside a block of 512; otherwise a time at or
// past the edges of common blocks. Times are not sorted against those already queued, so the
// plug-in can get events out of order.
uint32_t ClapFrontEnd::eventTime()
{
    const uint8_t b = in().byte();
    if (b < 224)
        return b * 2;
    static constexpr uint32_t kOdd[] = {511, 512, 513, 8191, 8192, 100000, UINT32_MAX - 1, UINT32_MAX};
    return kOdd[b % 8];
}

void ClapFrontEnd::queueNote()
{
    static constexpr uint16_t kTypes[] = {clap::EVENT_NOTE_ON, clap::EVENT_NOTE_OFF, clap::EVENT_NOTE_CHOKE,
                                          clap::EVENT_NOTE_END};
    EventSlot slot{};
    const uint16_t type = in().pick(kTypes);
    slot.note.header = {sizeof(clap::event_note_t), eventTime(), clap::CORE_EVENT_SPACE_ID, type, 0};
    // -1 is CLAP's mark for a note without an id.
    slot.note.note_id = in().byte() < 200 ? -1 : static_cast<int32_t>(in().bits32());
    const uint8_t key = in().byte();
    // Usually keys 20 to 109; otherwise any 16 bits, which includes negative keys and keys above
    // 127.
    slot.note.key = key < 200 ? static_cast<int16_t>(20 + key % 90) : static_cast<int16_t>(in().bits16());
    const uint8_t channel = in().byte();
    slot.note.channel = channel < 200 ? static_cast<int16_t>(channel % 16) : static_cast<int16_t>(in().bits16());
    const uint8_t velocity = in().byte();
    static constexpr double kVelocities[] = {0.0, 1.0, -1.0, 2.0, kNaN, kInfinity, 1e-9, 0.5};
    // 0 to 223 cover 0 to 1 with both ends reached exactly; the rest pick an odd value, so 228
    // gives NaN.
    slot.note.velocity = velocity < 224 ? velocity / 223.0 : kVelocities[velocity % 8];
    note("queue note type %u at %u: key %d channel %d velocity %g", type, slot.note.header.time, slot.note.key,
         slot.note.channel, slot.note.velocity);
    queue(slot);
}

void ClapFrontEnd::queueMidi()
{
    EventSlot slot{};
    slot.midi.header = {sizeof(clap::event_midi_t), eventTime(), clap::CORE_EVENT_SPACE_ID, clap::EVENT_MIDI, 0};
    static constexpr uint8_t kStatuses[] = {0x90, 0x80, 0xB0, 0xC0, 0xE0, 0xA0, 0xD0, 0xF0};
    // Below 128 a status with proper 7-bit data; up to 223 the same statuses with data bytes that
    // may have the top bit set; from 224 on any first byte, even one that is no status. 130 gives
    // a controller message with its data as read.
    const uint8_t b = in().byte();
    slot.midi.data[0] = b < 224 ? static_cast<uint8_t>(kStatuses[b % 8] | (in().byte() & 15)) : in().byte();
    slot.midi.data[1] = in().byte();
    slot.midi.data[2] = in().byte();
    if (b < 128) {
        slot.midi.data[1] &= 0x7F;
        slot.midi.data[2] &= 0x7F;
    }
    note("queue MIDI at %u: %02x %02x %02x", slot.midi.header.time, slot.midi.data[0], slot.midi.data[1],
         slot.midi.data[2]);
    queue(slot);
}

// Up to 223 the ids run from 0 to 63, so 62 and 63 test the first two past the end. Above that
// come ids at the edges of signed and unsigned ranges, and from 248 on any 32 bits.
clap::clap_id ClapFrontEnd::chooseParameterId()
{
    const uint8_t b = in().byte();
    if (b < 224)
        return b % (kParameters + 2);
    static constexpr clap::clap_id kOdd[] = {kParameters, 100, 0x7FFFFFFF, 0x80000000u, clap::INVALID_ID, 255,
                                             256, 1000};
    return b < 248 ? kOdd[b % 8] : in().bits32();
}

// Picks a value against the parameter's own range, or 0 to 1 when the id is unknown. The life is
// marked unclean with a fixed 2.0f and not with the value: 4 can be valid for a parameter that
// runs to 7, and 1e300 does not fit a float. The mark is set when the value is chosen, whatever
// the caller does with it afterwards.
double ClapFrontEnd::chooseParameterValue(clap::clap_id id)
{
    double lowest = 0.0, highest = 1.0;
    clap::param_info_t info{};
    if (params != nullptr && id < kParameters && params->get_info(plugin, id, &info)) {
        lowest = info.min_value;
        highest = info.max_value;
    }
    const uint8_t b = in().byte();
    double value = 0.0;
    if (b < 192) {
        // 192 even steps, with 0 giving the lowest value and 191 the highest.
        value = lowest + (highest - lowest) * (b / 191.0);
    } else if (b < 240) {
        static constexpr double kSpecial[] = {0.0, 1.0, -0.0, kNaN, kInfinity, -kInfinity, 4.0, 7.0,
                                              -1e-7, 2.0, -1.0, 1e300, -1e300, 0.5, 1.9999, 3.5};
        value = kSpecial[b % 16];
    } else {
        value = in().doubleBits();
    }
    // The plug-in holds values within their range, but such a life's audio is not bounded.
    if (std::isfinite(value) && (value < lowest || value > highest))
        sentValue(2.0f);
    return value;
}

void ClapFrontEnd::queueParameter()
{
    EventSlot slot{};
    slot.parameter.header = {sizeof(clap::event_param_value_t), eventTime(), clap::CORE_EVENT_SPACE_ID,
                             clap::EVENT_PARAM_VALUE, 0};
    slot.parameter.param_id = chooseParameterId();
    // CLAP lets the host leave the cookie null. The other value points at nothing, so following it
    // without checking would crash.
    slot.parameter.cookie = in().byte() < 240 ? nullptr : reinterpret_cast<void*>(uintptr_t{0xDEADBEEF});
    slot.parameter.note_id = -1;
    // -1 for the note, port, channel and key addresses the parameter as a whole and not one voice.
    slot.parameter.port_index = slot.parameter.channel = slot.parameter.key = -1;
    slot.parameter.value = chooseParameterValue(slot.parameter.param_id);
    note("queue param_value at %u: %u = %g", slot.parameter.header.time, slot.parameter.param_id,
         slot.parameter.value);
    queue(slot);
}

void ClapFrontEnd::queueOddEvent()
{
    EventSlot slot{};
    // About half the bytes are zero and the rest come from the input. The header fields are then
    // set below, while the body keeps this content.
    for (uint8_t& byte : slot.bytes)
        byte = in().byte() < 128 ? 0 : in().byte();
    const uint8_t b = in().byte();
    static constexpr uint16_t kTypes[] = {clap::EVENT_NOTE_ON,       clap::EVENT_PARAM_VALUE, clap::EVENT_MIDI,
                                          clap::EVENT_MIDI_SYSEX,    clap::EVENT_MIDI2,       clap::EVENT_TRANSPORT,
                                          clap::EVENT_PARAM_MOD,     clap::EVENT_NOTE_EXPRESSION,
                                          clap::EVENT_PARAM_GESTURE_BEGIN, 13, 200, 0xFFFF};
    slot.header.type = in().pick(kTypes);
    slot.header.time = eventTime();
    // Sizes that lie: too small for the type, zero, larger than the slot.
    static constexpr uint32_t kSizes[] = {0, 4, 16, 20, 24, 40, 48, 96, 1 << 20};
    slot.header.size = in().pick(kSizes);
    slot.header.space_id = b < 200 ? clap::CORE_EVENT_SPACE_ID : in().bits16();
    slot.header.flags = in().bits32();
    // The body was filled with random bytes, and for this type part of it is a pointer. Following
    // it would crash through the host's doing and not the plug-in's, so it is made null while the
    // size beside it stays as it fell.
    if (slot.header.type == clap::EVENT_MIDI_SYSEX)
        slot.sysex.buffer = nullptr;
    note("queue odd event type %u size %u space %u at %u", slot.header.type, slot.header.size, slot.header.space_id,
         slot.header.time);
    queue(slot);
}

void ClapFrontEnd::flush()
{
    note("params.flush with %zu events%s", events.size(), active ? " (active)" : "");
    // Below 224 both lists are passed, up to 239 only the input list, and from 240 on neither. The
    // queued events are dropped in each case, even when the plug-in was not shown them.
    const uint8_t b = in().byte();
    params->flush(plugin, b < 240 ? &inputList : nullptr, b < 224 ? &outputList : nullptr);
    events.clear();
}

uint32_t CLAP_CALL ClapFrontEnd::eventCount(const clap::input_events_t* list)
{
    return static_cast<uint32_t>(static_cast<const ClapFrontEnd*>(list->ctx)->events.size());
}

// Past the end the answer is null. The pointer leads into the queue itself and holds only until
// the block or flush that offered it is over.
const clap::event_header_t* CLAP_CALL ClapFrontEnd::eventAt(const clap::input_events_t* list, uint32_t index)
{
    const auto& all = static_cast<const ClapFrontEnd*>(list->ctx)->events;
    return index < all.size() ? &all[index].header : nullptr;
}

// Accepts every event except null. It is examined during the call and not kept, so the plug-in may
// reuse its memory as soon as this returns.
bool CLAP_CALL ClapFrontEnd::pushEvent(const clap::output_events_t* list, const clap::event_header_t* event)
{
    auto* self = static_cast<ClapFrontEnd*>(list->ctx);
    if (event == nullptr) {
        self->fault("the plug-in pushed a null event");
        return false;
    }
    self->checkSent(*event);
    return true;
}

// Holds the plug-in to what it may send: core events only, and of those only parameter values and
// the begin and end of a gesture, each of exactly its record's size and for an id below 62.
// process and flush both end up here through the output list.
void ClapFrontEnd::checkSent(const clap::event_header_t& event)
{
    note("  <- event type %u size %u", event.type, event.size);
    if (event.space_id != clap::CORE_EVENT_SPACE_ID) {
        fault("the plug-in sent an event of another space");
        return;
    }
    clap::clap_id id = clap::INVALID_ID;
    if (event.type == clap::EVENT_PARAM_VALUE) {
        // The size has to be right before the cast below; a shorter event would have fields read
        // past its end.
        if (event.size != sizeof(clap::event_param_value_t)) {
            fault("the plug-in sent a parameter value of size " + std::to_string(event.size));
            return;
        }
        const auto& value = reinterpret_cast<const clap::event_param_value_t&>(event);
        id = value.param_id;
        clap::param_info_t info{};
        // The range test is negated so that NaN fails it. An id past the parameters has no range
        // to ask for and is reported at the end of the method.
        if (id < kParameters && params->get_info(plugin, id, &info)
            && !(value.value >= info.min_value && value.value <= info.max_value))
            fault("the plug-in sent parameter " + std::to_string(id) + " the value " + std::to_string(value.value)
                  + ", outside its range");
    } else if (event.type == clap::EVENT_PARAM_GESTURE_BEGIN || event.type == clap::EVENT_PARAM_GESTURE_END) {
        if (event.size != sizeof(clap::event_param_gesture_t)) {
            fault("the plug-in sent a gesture of size " + std::to_string(event.size));
            return;
        }
        id = reinterpret_cast<const clap::event_param_gesture_t&>(event).param_id;
    } else {
        fault("the plug-in sent an event of type " + std::to_string(event.type));
        return;
    }
    if (id >= kParameters)
        fault("the plug-in sent an event for parameter " + std::to_string(id));
}

// ---- Queries ----------------------------------------------------------------------------------

void ClapFrontEnd::checkField(const char* what, const char* field, size_t size)
{
    // Callers fill the record with 0xA5 first, so a field the plug-in left unwritten holds no zero
    // and is reported as well.
    if (std::memchr(field, 0, size) == nullptr)
        fault(std::string(what) + " does not end inside its field");
}

// Asks one question about one parameter. The id is read before the question is looked at, so
// params.count uses up the same bytes as the others.
void ClapFrontEnd::queryParameter()
{
    const uint8_t what = in().byte() % 5;
    const clap::clap_id id = chooseParameterId();
    switch (what) {
    case 0: {
        note("params.get_info %u", id);
        clap::param_info_t info;
        std::memset(&info, 0xA5, sizeof info);
        clap::param_info_t* target = in().byte() < 240 ? &info : nullptr;
        const bool given = params->get_info(plugin, id, target);
        if (given && target == nullptr)
            fault("params.get_info answered into no record");
        if (given) {
            checkField("a parameter's name", info.name, sizeof info.name);
            checkField("a parameter's module", info.module, sizeof info.module);
            // Negated, so that NaN in any of the three values is a fault too.
            if (!(info.min_value <= info.default_value && info.default_value <= info.max_value))
                fault("parameter " + std::to_string(id) + ": its default lies outside its range");
        }
        // The answer has to match the id exactly: true for 0 to 61 and false otherwise. With no
        // record to fill, the test above already faults an answer of true.
        if (target != nullptr && given != (id < kParameters))
            fault("params.get_info " + std::to_string(id) + (given ? " answered" : " refused"));
        break;
    }
    case 1: {
        note("params.get_value %u", id);
        double value = 0.0;
        // When no place for the value is passed, value stays 0 and the test passes; then only a
        // crash would show.
        if (params->get_value(plugin, id, in().byte() < 240 ? &value : nullptr) && !std::isfinite(value))
            fault("params.get_value gave a value that is no number");
        break;
    }
    case 2: {
        const uint32_t capacity = in().pick(kTextCapacities);
        const double value = chooseParameterValue(id);
        note("params.value_to_text %u %g into %u bytes", id, value, capacity);
        // Filled with a byte that is not zero, so that a text the plug-in forgot to end is not
        // ended by chance.
        GuardedBuffer text(capacity, 0x5A);
        // Only a capacity of 0 may come with a null pointer; with room promised, the buffer is
        // real.
        const bool written = params->value_to_text(plugin, id, value, capacity > 0 || in().byte() < 128 ? text.text()
                                                                                                       : nullptr,
                                                   capacity);
        // Nothing fits into 0 bytes, so an answer of true is accepted there without a terminating
        // zero; the guard is looked at in every case.
        checkText("params.value_to_text", text, written && capacity > 0);
        break;
    }
    case 3: {
        const char* text = in().byte() < 240 ? in().pick(kTexts) : nullptr;
        note("params.text_to_value %u \"%s\"", id, text != nullptr ? text : "(null)");
        double value = 0.0;
        if (params->text_to_value(plugin, id, text, in().byte() < 240 ? &value : nullptr) && !std::isfinite(value))
            fault("params.text_to_value gave a value that is no number");
        break;
    }
    default:
        note("params.count");
        if (params->count(plugin) != kParameters)
            fault("params.count is not 62");
        break;
    }
}

void ClapFrontEnd::queryPorts()
{
    // Both port lists are asked in the same way, usually for index 0 to 2, so indexes past the end
    // are common. The counts are called only to run them.
    const bool isInput = in().byte() & 1;
    const uint32_t index = in().byte() < 224 ? in().below(3) : in().bits32();
    const bool withInfo = in().byte() < 240;
    if (in().byte() & 1) {
        note("audio-ports.get %u %s", index, isInput ? "input" : "output");
        audioPorts->count(plugin, isInput);
        clap::audio_port_info_t info;
        std::memset(&info, 0xA5, sizeof info);
        // info was filled with 0xA5, so answering true without writing the name, as with a null
        // record, is caught by this check too.
        if (audioPorts->get(plugin, index, isInput, withInfo ? &info : nullptr))
            checkField("an audio port's name", info.name, sizeof info.name);
    } else {
        note("note-ports.get %u %s", index, isInput ? "input" : "output");
        notePorts->count(plugin, isInput);
        clap::note_port_info_t info;
        std::memset(&info, 0xA5, sizeof info);
        if (notePorts->get(plugin, index, isInput, withInfo ? &info : nullptr))
            checkField("a note port's name", info.name, sizeof info.name);
    }
}

void ClapFrontEnd::queryPrograms()
{
    if (programs == nullptr)
        return;
    // Up to 223 the index runs from 0 to 65, so 64 and 65 try the first two past the list; from
    // 224 on it is any 32-bit number.
    const uint8_t b = in().byte();
    const uint32_t index = b < 224 ? b % 66 : in().bits32();
    const uint32_t capacity = in().pick(kTextCapacities);
    note("program-list get_name %u into %u bytes; count; current", index, capacity);
    GuardedBuffer name(capacity, 0x5A);
    const bool written = programs->get_name(plugin, index, capacity > 0 || in().byte() < 128 ? name.text() : nullptr,
                                            capacity);
    // Stricter than value_to_text: an answer of true promises a terminated name, so true for a
    // capacity of 0 is a fault.
    checkText("program-list get_name", name, written);
    if (programs->count(plugin) != 64)
        fault("the program list does not hold 64 programs");
    if (programs->current(plugin) >= 64)
        fault("the current program lies past the list");
}

void ClapFrontEnd::selectProgram()
{
    if (programs == nullptr)
        return;
    const uint8_t b = in().byte();
    const uint32_t index = b < 224 ? b % 66 : in().bits32();
    note("program-list select %u", index);
    // The answer has to be true for 0 to 63 and false for everything else.
    if (programs->select(plugin, index) != (index < 64))
        fault("program-list select " + std::to_string(index) + (index < 64 ? " refused" : " answered"));
}

void ClapFrontEnd::askExtension()
{
    const char* id = in().pick(kExtensionIds);
    note("get_extension %s", id != nullptr ? id : "(null)");
    plugin->get_extension(plugin, id);
}

// ---- State ------------------------------------------------------------------------------------

void ClapFrontEnd::saveState()
{
    // Saves through a stream that is well behaved at least 160 times in 256. The chunk is 1 to
    // 4096 bytes, so a stream in chunks does move forward, and the limit is 0 to 65535, on either
    // side of a state's full size.
    ByteStream stream;
    std::vector<uint8_t> bytes;
    stream.sink = &bytes;
    stream.mode = static_cast<uint8_t>(in().byte() < 160 ? uint32_t{kWhole} : in().below(kStreamModes));
    stream.chunk = 1 + in().bits16() % 4096;
    stream.limit = in().bits16();
    clap::ostream_t ostream{&stream, streamWrite};
    note("state.save into a stream %s", kStreamModeNames[stream.mode]);
    const bool saved = state->save(plugin, in().byte() < 248 ? &ostream : nullptr);
    note("  -> %s, %zu bytes", saved ? "true" : "false", bytes.size());
    // True has to mean that the whole state got through. A stream that stalled, failed or claimed
    // too much holds fewer bytes, so the save must answer false there.
    if (saved && bytes.size() != kStateBytes)
        fault("state.save answered true after " + std::to_string(bytes.size()) + " bytes");
    // Only a save that answered true replaces what loadState starts from.
    if (saved)
        savedState = bytes;
}

void ClapFrontEnd::loadState()
{
    // What to load: the saved state, cut, grown, changed at a byte, or noise.
    std::vector<uint8_t> bytes = savedState;
    // 0 loads the saved state as it is, which means no bytes at all when nothing has been saved in
    // this life.
    const uint8_t shape = in().byte() % 6;
    // The new length is a remainder by the old one, so at least one byte is cut off.
    if (shape == 1 && !bytes.empty())
        bytes.resize(in().bits16() % bytes.size());
    if (shape == 2)
        bytes.insert(bytes.end(), 1 + in().byte() % 64, in().byte());
    // The mask is 1 to 255 and not 0, so the chosen byte does change.
    if (shape == 3 && !bytes.empty())
        bytes[in().bits16() % bytes.size()] ^= static_cast<uint8_t>(1 + in().byte() % 255);
    if (shape == 4) {
        // Either the full size or any up to 65535. Bytes past the end of the input come out as
        // zero, so a short input gives a state that is mostly zeros.
        bytes.assign(in().byte() < 128 ? kStateBytes : in().bits16(), 0);
        for (uint8_t& byte : bytes)
            byte = in().byte();
        if (bytes.size() >= 8 && (in().byte() & 1)) {
            std::memcpy(bytes.data(), "GRKS\x01\0\0\0", 8);  // the mark and the version: the rest is read
        }
    }
    if (shape == 5) {
        bytes = savedState;
        // Values of any bit pattern where the first program's values lie.
        for (size_t at = 12 + 32; at + 4 <= bytes.size() && at < 12 + 280; at += 4) {
            // Offsets 44 to 288 in steps of 4 are 62 floats, one for each parameter. With no saved
            // state the loop does not run.
            const float value = in().floatBits();
            std::memcpy(bytes.data() + at, &value, sizeof value);
        }
    }
    ByteStream stream;
    stream.source = &bytes;
    stream.mode = static_cast<uint8_t>(in().byte() < 160 ? uint32_t{kWhole} : in().below(kStreamModes));
    stream.chunk = 1 + in().bits16() % 4096;
    stream.limit = in().bits16();
    clap::istream_t istream{&stream, streamRead};
    note("state.load of %zu bytes (shape %u) from a stream %s", bytes.size(), shape, kStreamModeNames[stream.mode]);
    // A loaded state's values are the host's too: any of them may be out of range.
    if (shape >= 3)
        sentValue(2.0f);
    // Any answer is accepted here, since damaged bytes may be refused or taken; roundTripState is
    // where a refusal counts as a fault.
    const bool loaded = state->load(plugin, in().byte() < 248 ? &istream : nullptr);
    note("  -> %s", loaded ? "true" : "false");
}

// Saves through a well-behaved stream, notes every parameter and the current program, loads the
// same bytes and compares. Nothing else reaches the plug-in in between, so any difference comes
// from the save or the load.
void ClapFrontEnd::roundTripState()
{
    std::vector<uint8_t> bytes;
    ByteStream out;
    out.sink = &bytes;
    clap::ostream_t ostream{&out, streamWrite};
    note("state.save, then state.load of what it saved");
    // A refused save is no fault here; there is just nothing to compare.
    if (!state->save(plugin, &ostream))
        return;
    double before[kParameters];
    for (clap::clap_id id = 0; id < kParameters; ++id)
        params->get_value(plugin, id, &before[id]);
    const uint32_t program = programs != nullptr ? programs->current(plugin) : 0;
    // This local hides the in() accessor for the rest of the method, so input bytes cannot be read
    // below this point.
    ByteStream in;
    in.source = &bytes;
    clap::istream_t istream{&in, streamRead};
    if (!state->load(plugin, &istream)) {
        fault("state.load refused the state state.save had just given");
        return;
    }
    for (clap::clap_id id = 0; id < kParameters; ++id) {
        double after = 0.0;
        params->get_value(plugin, id, &after);
        // Values have to come back exactly equal, without a tolerance. NaN is unequal to itself,
        // so NaN on both sides is let through separately.
        if (!(after == before[id]) && !(std::isnan(after) && std::isnan(before[id])))
            fault("parameter " + std::to_string(id) + " changed across a save and a load");
    }
    if (programs != nullptr && programs->current(plugin) != program)
        fault("the current program changed across a save and a load");
}

// ---- The editor -------------------------------------------------------------------------------

void ClapFrontEnd::createEditor()
{
    // The answer is not looked at, and nothing tests whether an editor is open already, so a
    // second create and requests after a failed one both happen.
    const char* api = in().byte() < 200 ? clap::WINDOW_API_X11 : in().pick(kApis);
    const bool floating = in().byte() >= 224;
    note("gui.create %s%s", api != nullptr ? api : "(null)", floating ? " floating" : "");
    gui->create(plugin, api, floating);
}

void ClapFrontEnd::parentEditor()
{
    clap::window_t parent{};
    parent.api = in().byte() < 224 ? clap::WINDOW_API_X11 : in().pick(kApis);
    const uint8_t which = in().byte();
    const char* described = "the host's window";
    // Without a display the values below 200 fall through to the window that does not exist, so
    // the same input plays on either kind of machine. The window id is set whatever api says, so
    // the two may disagree.
    if (which < 200 && window != nullptr) {
        parent.x11 = static_cast<clap::xwnd>(reinterpret_cast<uintptr_t>(window->handle()));
    } else if (which < 240) {
        parent.x11 = kNoSuchWindow;
        described = "a window that does not exist";
    } else {
        parent.x11 = 0;
        described = "no window";
    }
    const bool nullWindow = in().byte() >= 248;
    note("gui.set_parent %s (%s)%s", described, parent.api != nullptr ? parent.api : "(null)",
         nullWindow ? ", as a null pointer" : "");
    gui->set_parent(plugin, nullWindow ? nullptr : &parent);
    // Buttons held in the window the editor had before do not count in the new one; destroying the
    // editor forgets them for the same reason.
    gestures.forgetButtons();
}

void ClapFrontEnd::showOrHideEditor()
{
    // Sent whether or not there is an editor, or a parent for it.
    if (in().byte() & 1) {
        note("gui.show");
        gui->show(plugin);
    } else {
        note("gui.hide");
        gui->hide(plugin);
    }
}

void ClapFrontEnd::destroyEditor()
{
    note("gui.destroy");
    gui->destroy(plugin);
    gestures.forgetButtons();
}

void ClapFrontEnd::askEditor()
{
    uint32_t width = 0, height = 0;
    // When false, the questions below get null in place of the pointers they would fill or read.
    const bool pointers = in().byte() < 240;
    switch (in().byte() % 8) {
    case 0:
        note("gui.get_size");
        gui->get_size(plugin, pointers ? &width : nullptr, pointers ? &height : nullptr);
        break;
    case 1: {
        const char* api = nullptr;
        bool floating = false;
        note("gui.get_preferred_api");
        gui->get_preferred_api(plugin, pointers ? &api : nullptr, pointers ? &floating : nullptr);
        break;
    }
    case 2: {
        const char* api = in().pick(kApis);
        note("gui.is_api_supported %s", api != nullptr ? api : "(null)");
        gui->is_api_supported(plugin, api, in().byte() & 1);
        break;
    }
    case 3: {
        clap::gui_resize_hints_t hints{};
        note("gui.can_resize, get_resize_hints");
        gui->can_resize(plugin);
        gui->get_resize_hints(plugin, pointers ? &hints : nullptr);
        break;
    }
    case 4:
        width = in().bits16();
        height = in().bits16();
        note("gui.adjust_size %u x %u, set_size", width, height);
        gui->adjust_size(plugin, pointers ? &width : nullptr, pointers ? &height : nullptr);
        // Sends on what adjust_size left in width and height, or the raw numbers from the input
        // when it was given no pointers.
        gui->set_size(plugin, width, height);
        break;
    case 5: {
        const double scale = in().byte() < 200 ? 1.0 + in().below(3) : in().doubleBits();
        note("gui.set_scale %g", scale);
        gui->set_scale(plugin, scale);
        break;
    }
    case 6: {
        clap::window_t parent{};
        parent.api = clap::WINDOW_API_X11;
        note("gui.set_transient, suggest_title");
        gui->set_transient(plugin, pointers ? &parent : nullptr);
        gui->suggest_title(plugin, pointers ? "Gorak" : nullptr);
        break;
    }
    default:
        // Case 7 asks nothing and lets the host's loop go round once.
        deliverInput();
        break;
    }
}

void ClapFrontEnd::fireTimer()
{
    // Below 224 one of the registered timers is meant: with two registered, 5 fires the second.
    // Otherwise, or when none are registered, the id is any 32 bits, usually one the plug-in does
    // not know.
    clap::clap_id id = in().byte();
    if (id < 224 && !timers.empty())
        id = timers[id % timers.size()];
    else
        id = in().bits32();
    note("timer-support.on_timer %u%s", id,
         std::find(timers.begin(), timers.end(), id) != timers.end() ? "" : " (not the plug-in's)");
    if (timerSupport != nullptr)
        timerSupport->on_timer(plugin, id);
}

void ClapFrontEnd::fireDescriptor()
{
    // Chosen as for timers. A number that is not registered may be negative or belong to nothing
    // that is open, and from 200 on the flags are arbitrary bits.
    int fd = in().byte();
    if (fd < 224 && !descriptors.empty())
        fd = descriptors[static_cast<size_t>(fd) % descriptors.size()];
    else
        fd = static_cast<int>(in().bits32());
    const clap::posix_fd_flags_t flags = in().byte() < 200 ? clap::POSIX_FD_READ : in().bits32();
    note("posix-fd-support.on_fd %d flags %u", fd, flags);
    if (fdSupport != nullptr)
        fdSupport->on_fd(plugin, fd, flags);
}

void ClapFrontEnd::deliverInput()
{
    // The host's main loop for one round: every timer and descriptor the plug-in registered.
    const std::vector<clap::clap_id> due = timers;
    // Walks a copy, because on_timer may register or remove timers and so change the list during
    // the walk. A timer removed earlier in the round therefore still fires once more.
    for (const clap::clap_id id : due)
        if (timerSupport != nullptr && plugin != nullptr)
            timerSupport->on_timer(plugin, id);
    // Copied only now, so it reflects the descriptors that the timers above have added or removed.
    const std::vector<int> ready = descriptors;
    for (const int fd : ready)
        if (fdSupport != nullptr && plugin != nullptr)
            fdSupport->on_fd(plugin, fd, clap::POSIX_FD_READ);
}

void ClapFrontEnd::mouseGesture()
{
    // deliverInput goes along so that the shared gesture code can have the plug-in handle the
    // events sent to its window; without it they would wait for a later request.
    gestures.mouseGesture(in(), [this] { deliverInput(); });
}

void ClapFrontEnd::keyInTheWindow()
{
    gestures.keyInTheWindow(in(), [this] { deliverInput(); });
}

// ---- The host's side --------------------------------------------------------------------------

void ClapFrontEnd::setReaction()
{
    // A reaction takes effect only on the call that looks for it: flushing or destroying the
    // editor on request_flush, on_main_thread on request_callback, reading every value on rescan,
    // firing on register_timer. Other pairings do nothing. The choice holds until it is replaced
    // or the life ends.
    const uint8_t slot = in().below(4);
    reactions[slot] = static_cast<Reaction>(in().below(kReactions));
    note("on host call %u the host reacts with %s", slot, kReactionNames[reactions[slot]]);
}

// host_data is set to this object in the constructor, so the cast is valid for the host record the
// plug-in was created with, and only for that one.
const ClapFrontEnd& ClapFrontEnd::of(const clap::host_t* host)
{
    return *static_cast<const ClapFrontEnd*>(host->host_data);
}

ClapFrontEnd& ClapFrontEnd::mutableOf(const clap::host_t* host)
{
    return *static_cast<ClapFrontEnd*>(host->host_data);
}

// The records are static, so the pointer the plug-in receives stays valid for as long as the
// program runs. They hold only functions, which find the current front end through the host
// argument.
const void* CLAP_CALL ClapFrontEnd::hostExtension(const clap::host_t* host, const char* id)
{
    static const clap::host_log_t kLog = {log};
    static const clap::host_thread_check_t kThreadCheck = {isMainThread, isAudioThread};
    static const clap::host_params_t kParams = {rescan, clear, requestFlush};
    static const clap::host_state_t kState = {markDirty};
    static const clap::host_timer_support_t kTimers = {registerTimer, unregisterTimer};
    static const clap::host_posix_fd_support_t kDescriptors = {registerFd, modifyFd, unregisterFd};
    const uint8_t offered = of(host).offered;
    if (id == nullptr)
        return nullptr;
    const struct {
        const char* id;
        uint8_t bit;
        const void* extension;
    } extensions[] = {
        {clap::EXT_LOG, kOfferLog, &kLog},
        {clap::EXT_THREAD_CHECK, kOfferThreadCheck, &kThreadCheck},
        {clap::EXT_PARAMS, kOfferParams, &kParams},
        {clap::EXT_STATE, kOfferState, &kState},
        {clap::EXT_TIMER_SUPPORT, kOfferTimers, &kTimers},
        {clap::EXT_POSIX_FD_SUPPORT, kOfferDescriptors, &kDescriptors},
    };
    for (const auto& extension : extensions)
        if (std::strcmp(id, extension.id) == 0)
            return (offered & extension.bit) ? extension.extension : nullptr;
    return nullptr;
}

void CLAP_CALL ClapFrontEnd::requestRestart(const clap::host_t* host)
{
    // Only noted: the host does not restart the plug-in in answer, which leaves it to later
    // requests to deactivate and activate.
    mutableOf(host).note("  <- request_restart");
}

void CLAP_CALL ClapFrontEnd::requestProcess(const clap::host_t* host)
{
    mutableOf(host).note("  <- request_process");
}

// The request stays marked even when it is answered at once, so a later mainThreadCallback still
// shows it as asked for.
void CLAP_CALL ClapFrontEnd::requestCallback(const clap::host_t* host)
{
    ClapFrontEnd& self = mutableOf(host);
    self.note("  <- request_callback");
    self.callbackRequested = true;
    if (self.reactions[kOnRequestCallback] == kMainThreadAtOnce && self.depth < kMostNestedCalls
        && self.plugin != nullptr) {
        // depth is raised around the nested call because on_main_thread may request a callback
        // again; without the limit the two would call each other until the stack ran out.
        ++self.depth;
        self.note("on_main_thread from inside the request");
        self.plugin->on_main_thread(self.plugin);
        --self.depth;
    }
}

void CLAP_CALL ClapFrontEnd::log(const clap::host_t* host, clap::log_severity severity, const char* message)
{
    mutableOf(host).note("  <- log %d: %s", severity, message != nullptr ? message : "(null)");
}

bool CLAP_CALL ClapFrontEnd::isMainThread(const clap::host_t* host)
{
    // The answer comes from the input and not from the thread that is asking, so it can contradict
    // where the call really comes from.
    return (of(host).threadAnswers & 1) != 0;
}

bool CLAP_CALL ClapFrontEnd::isAudioThread(const clap::host_t* host)
{
    return (of(host).threadAnswers & 2) != 0;
}

void CLAP_CALL ClapFrontEnd::rescan(const clap::host_t* host, clap::param_rescan_flags flags)
{
    ClapFrontEnd& self = mutableOf(host);
    self.note("  <- params.rescan %u", flags);
    // Without the depth test, a plug-in that asks for a rescan while its values are being read
    // would recurse without end.
    if (self.reactions[kOnRescan] != kReadEveryValue || self.depth >= kMostNestedCalls || self.plugin == nullptr)
        return;
    ++self.depth;
    self.note("every value and its text, from inside the rescan");
    for (clap::clap_id id = 0; id < kParameters; ++id) {
        double value = 0.0;
        char text[64];
        if (self.params->get_value(self.plugin, id, &value))
            self.params->value_to_text(self.plugin, id, value, text, sizeof text);
    }
    --self.depth;
}

void CLAP_CALL ClapFrontEnd::clear(const clap::host_t* host, clap::clap_id id, clap::param_clear_flags flags)
{
    mutableOf(host).note("  <- params.clear %u %u", id, flags);
}

// Called when the plug-in wants its parameter changes collected. The reactions run before the
// request returns, so the plug-in has to cope with being entered again at the point where it
// asked.
void CLAP_CALL ClapFrontEnd::requestFlush(const clap::host_t* host)
{
    ClapFrontEnd& self = mutableOf(host);
    self.note("  <- params.request_flush");
    self.flushRequested = true;
    if (self.depth >= kMostNestedCalls || self.plugin == nullptr)
        return;
    const Reaction reaction = self.reactions[kOnRequestFlush];
    if (reaction == kFlushAtOnce) {
        ++self.depth;
        self.note("params.flush from inside the request");
        // No input list is passed: the queued events may be in use by the call that led here, and
        // they stay for the request that owns them.
        self.params->flush(self.plugin, nullptr, &self.outputList);
        --self.depth;
    } else if (reaction == kDestroyEditorOnFlush) {
        ++self.depth;
        self.note("gui.destroy from inside the request");
        // The plug-in may be in the middle of its editor's own mouse handling here, and it must
        // not touch the editor after its request returns.
        self.gui->destroy(self.plugin);
        self.gestures.forgetButtons();
        --self.depth;
    }
}

void CLAP_CALL ClapFrontEnd::markDirty(const clap::host_t* host)
{
    mutableOf(host).note("  <- state.mark_dirty");
}

// Ids count up and are not handed out again after a removal, so removing an old timer cannot hit a
// newer one. A refusal leaves *id unwritten.
bool CLAP_CALL ClapFrontEnd::registerTimer(const clap::host_t* host, uint32_t period, clap::clap_id* id)
{
    ClapFrontEnd& self = mutableOf(host);
    self.note("  <- timer-support.register_timer %u ms%s", period, self.timersWork ? "" : " (refused)");
    if (!self.timersWork || id == nullptr)
        return false;
    *id = self.nextTimer++;
    self.timers.push_back(*id);
    // The id is stored and listed before this, so a plug-in that removes its timer from inside
    // on_timer finds it there, although its own registration has not returned yet.
    if (self.reactions[kOnRegisterTimer] == kFireTimerOnRegister && self.depth < kMostNestedCalls
        && self.timerSupport != nullptr) {
        ++self.depth;
        self.note("on_timer from inside the registration");
        self.timerSupport->on_timer(self.plugin, *id);
        --self.depth;
    }
    return true;
}

bool CLAP_CALL ClapFrontEnd::unregisterTimer(const clap::host_t* host, clap::clap_id id)
{
    ClapFrontEnd& self = mutableOf(host);
    self.note("  <- timer-support.unregister_timer %u", id);
    const auto found = std::find(self.timers.begin(), self.timers.end(), id);
    // Catches removing a timer twice, and removing one whose registration was refused.
    if (found == self.timers.end()) {
        self.fault("the plug-in removed a timer it had not registered");
        return false;
    }
    self.timers.erase(found);
    return true;
}

bool CLAP_CALL ClapFrontEnd::registerFd(const clap::host_t* host, int fd, clap::posix_fd_flags_t flags)
{
    ClapFrontEnd& self = mutableOf(host);
    self.note("  <- posix-fd-support.register_fd %d %u%s", fd, flags, self.descriptorsWork ? "" : " (refused)");
    if (!self.descriptorsWork)
        return false;
    // The same descriptor may be listed twice; each entry then gets its own on_fd in deliverInput
    // and needs its own removal.
    self.descriptors.push_back(fd);
    return true;
}

bool CLAP_CALL ClapFrontEnd::modifyFd(const clap::host_t* host, int fd, clap::posix_fd_flags_t flags)
{
    // The new flags are accepted but not kept; deliverInput goes on reporting every descriptor as
    // readable.
    mutableOf(host).note("  <- posix-fd-support.modify_fd %d %u", fd, flags);
    return true;
}

bool CLAP_CALL ClapFrontEnd::unregisterFd(const clap::host_t* host, int fd)
{
    ClapFrontEnd& self = mutableOf(host);
    self.note("  <- posix-fd-support.unregister_fd %d", fd);
    const auto found = std::find(self.descriptors.begin(), self.descriptors.end(), fd);
    if (found == self.descriptors.end()) {
        self.fault("the plug-in removed a descriptor it had not registered");
        return false;
    }
    // Removes a single entry, so a descriptor registered twice stays listed once.
    self.descriptors.erase(found);
    return true;
}

}  // namespace gorak::fuzz
