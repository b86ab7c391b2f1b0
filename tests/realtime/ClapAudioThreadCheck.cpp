// gorak-clap-audio-thread-check: the CLAP plug-in's audio-thread calls, made on a processing
// thread of their own through the library's clap_entry, with the interposer preloaded to count
// the heap, lock and system calls that thread makes:
//
//   LD_PRELOAD=libgorak_audio_thread_interposer.so gorak-clap-audio-thread-check Gorak.clap [--planted]
//
// The plug-in is made and activated on the main thread (with a display, its editor opens in a
// window meanwhile). The processing thread starts processing, then plays blocks with dense events:
// CLAP notes (velocity 0 among them, a choke of every key), MIDI notes, controllers, pitch bend,
// program changes and the reset controllers, system exclusive, parameter values for every
// parameter (some outside the range, one NaN, ids past the last), the transport's tempo; a flush
// between blocks, a reset, a block of 0 frames and one longer than the largest announced; then
// stops. Everything the host needs is made before it starts, and its callbacks make no call of
// their own. Exits with 1 when the thread made any such call; --planted is the check of the check.

#include "clap/ClapExtensions.h"
#include "tests/fuzz/ParentWindow.h"
#include "tests/realtime/AudioThreadWatch.h"

#include <dlfcn.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t kBlockSize = 512;
constexpr uint32_t kLongestBlock = 1500;  // past the announced largest: a careless plug-in overruns
constexpr int32_t kBlocks = 300;
constexpr size_t kEventCapacity = 128;

// ---- A host whose callbacks make no call: counters and flags only --------------------------------

std::atomic<int32_t> callbacksRequested{0};
clap::clap_id nextTimer = 1;

bool CLAP_CALL registerTimer(const clap::host_t*, uint32_t, clap::clap_id* id)
{
    *id = nextTimer++;
    return true;
}
bool CLAP_CALL unregisterTimer(const clap::host_t*, clap::clap_id) { return true; }
void CLAP_CALL rescan(const clap::host_t*, clap::param_rescan_flags) {}
void CLAP_CALL clear(const clap::host_t*, clap::clap_id, clap::param_clear_flags) {}
void CLAP_CALL requestFlush(const clap::host_t*) {}
void CLAP_CALL markDirty(const clap::host_t*) {}

const clap::host_timer_support_t kTimers = {registerTimer, unregisterTimer};
const clap::host_params_t kParams = {rescan, clear, requestFlush};
const clap::host_state_t kState = {markDirty};

const void* CLAP_CALL hostExtension(const clap::host_t*, const char* id)
{
    if (std::strcmp(id, clap::EXT_TIMER_SUPPORT) == 0)
        return &kTimers;
    if (std::strcmp(id, clap::EXT_PARAMS) == 0)
        return &kParams;
    if (std::strcmp(id, clap::EXT_STATE) == 0)
        return &kState;
    return nullptr;
}
void CLAP_CALL requestNothing(const clap::host_t*) {}
void CLAP_CALL requestCallback(const clap::host_t*)
{
    callbacksRequested.fetch_add(1, std::memory_order_relaxed);
}

bool CLAP_CALL pushEvent(const clap::output_events_t*, const clap::event_header_t*)
{
    return true;
}

// ---- One block's events, in storage made before the processing thread starts ----------------------

union Slot {
    clap::event_header_t header;
    clap::event_note_t note;
    clap::event_midi_t midi;
    clap::event_midi_sysex_t sysex;
    clap::event_param_value_t parameter;
};

struct BlockEvents {
    Slot slots[kEventCapacity];
    uint32_t count = 0;
    uint8_t dump[6] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    clap::input_events_t list{};

    BlockEvents()
    {
        list.ctx = this;
        list.size = [](const clap::input_events_t* l) { return static_cast<const BlockEvents*>(l->ctx)->count; };
        list.get = [](const clap::input_events_t* l, uint32_t i) -> const clap::event_header_t* {
            const auto* self = static_cast<const BlockEvents*>(l->ctx);
            return i < self->count ? &self->slots[i].header : nullptr;
        };
    }

    Slot& add(uint32_t time, uint16_t type, uint32_t size)
    {
        Slot& slot = slots[count++];
        std::memset(&slot, 0, sizeof slot);
        slot.header = {size, time, clap::CORE_EVENT_SPACE_ID, type, 0};
        return slot;
    }

    void note(uint32_t time, uint16_t type, int16_t key, double velocity)
    {
        clap::event_note_t& note = add(time, type, sizeof(clap::event_note_t)).note;
        note.note_id = -1;
        note.channel = static_cast<int16_t>(key % 16);
        note.key = key;
        note.velocity = velocity;
    }

    void midi(uint32_t time, uint8_t status, uint8_t data1, uint8_t data2)
    {
        clap::event_midi_t& midi = add(time, clap::EVENT_MIDI, sizeof(clap::event_midi_t)).midi;
        midi.data[0] = status;
        midi.data[1] = data1;
        midi.data[2] = data2;
    }

    void parameter(uint32_t time, clap::clap_id id, double value)
    {
        clap::event_param_value_t& change = add(time, clap::EVENT_PARAM_VALUE, sizeof(clap::event_param_value_t)).parameter;
        change.param_id = id;
        change.note_id = -1;
        change.port_index = change.channel = change.key = -1;
        change.value = value;
    }

    void fill(int32_t block)
    {
        count = 0;
        const auto key = static_cast<int16_t>(30 + block % 40);
        for (int16_t i = 0; i < 6; ++i) {
            note(static_cast<uint32_t>(i * 80), clap::EVENT_NOTE_ON, static_cast<int16_t>(key + i), i * 0.2);
            note(static_cast<uint32_t>(i * 80 + 40), clap::EVENT_NOTE_OFF, static_cast<int16_t>(key + i - 1), 0.0);
        }
        midi(10, 0x90, static_cast<uint8_t>(key), 100);
        midi(15, 0x80, static_cast<uint8_t>(key), 0);
        midi(20, 0xB0, 7, static_cast<uint8_t>(block % 128));
        midi(30, 0xB0, 64, block % 2 == 0 ? 127 : 0);
        midi(50, 0xE0, static_cast<uint8_t>(block % 128), static_cast<uint8_t>((block * 3) % 128));
        midi(60, 0xD0, 90, 0);
        midi(90, 0xC0, static_cast<uint8_t>(block % 16 == 0 ? block % 64 : 70), 0);  // 70: ignored
        midi(100, 0xB0, block % 50 == 0 ? 121 : 11, 0);
        midi(110, 0xB0, block % 70 == 0 ? 123 : 12, 0);
        clap::event_midi_sysex_t& sysex = add(5, clap::EVENT_MIDI_SYSEX, sizeof(clap::event_midi_sysex_t)).sysex;
        sysex.buffer = dump;
        sysex.size = sizeof dump;
        for (clap::clap_id id = 0; id < 62; ++id)
            parameter(200 + id, id, ((block * 7 + id * 13) % 101) / 100.0 * (id % 9 == 0 ? 3.0 : 1.0));
        parameter(300, 12, std::nan(""));
        parameter(301, 62, 0.5);
        parameter(302, clap::INVALID_ID, 0.5);
        if (block % 40 == 39)
            note(400, clap::EVENT_NOTE_CHOKE, -1, 0.0);
        note(kBlockSize, clap::EVENT_NOTE_ON, 60, 1.0);  // at the end of the block
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: gorak-clap-audio-thread-check PLUGIN.clap [--planted]\n");
        return 2;
    }
    const bool planted = argc > 2 && std::strcmp(argv[2], "--planted") == 0;
    gorak::realtime::AudioThreadWatch interposer;
    if (!interposer.find()) {
        std::fprintf(stderr, "gorak-clap-audio-thread-check: the interposer is not preloaded (LD_PRELOAD)\n");
        return 2;
    }

    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    const auto* entry = library != nullptr ? static_cast<const clap::plugin_entry_t*>(dlsym(library, "clap_entry")) : nullptr;
    if (entry == nullptr || !entry->init(argv[1])) {
        std::fprintf(stderr, "gorak-clap-audio-thread-check: %s is no CLAP plug-in\n", argv[1]);
        return 2;
    }
    const auto* factory = static_cast<const clap::plugin_factory_t*>(entry->get_factory(clap::PLUGIN_FACTORY_ID));
    clap::host_t host{clap::VERSION, nullptr, "check", "", "", "1", hostExtension, requestNothing, requestNothing,
                      requestCallback};
    const clap::plugin_t* plugin = factory->create_plugin(factory, &host, factory->get_plugin_descriptor(factory, 0)->id);
    if (plugin == nullptr || !plugin->init(plugin) || !plugin->activate(plugin, 44100.0, 1, kBlockSize)) {
        std::fprintf(stderr, "gorak-clap-audio-thread-check: the plug-in did not start\n");
        return 2;
    }
    const auto* params = static_cast<const clap::plugin_params_t*>(plugin->get_extension(plugin, clap::EXT_PARAMS));
    const auto* gui = static_cast<const clap::plugin_gui_t*>(plugin->get_extension(plugin, clap::EXT_GUI));
    // With a display the editor is open meanwhile, so meter and parameter changes reach it.
    std::unique_ptr<gorak::fuzz::ParentWindow> window = gorak::fuzz::ParentWindow::create();
    clap::window_t parent{};
    parent.api = clap::WINDOW_API_X11;
    parent.x11 = window != nullptr ? static_cast<clap::xwnd>(reinterpret_cast<uintptr_t>(window->handle())) : 0;
    const bool editorOpen = window != nullptr && gui->create(plugin, clap::WINDOW_API_X11, false)
                            && gui->set_parent(plugin, &parent) && gui->show(plugin);

    auto events = std::make_unique<BlockEvents>();
    std::vector<float> left(kLongestBlock), right(kLongestBlock);
    float* channels[2] = {left.data(), right.data()};
    clap::audio_buffer_t output{};
    output.data32 = channels;
    output.channel_count = 2;
    clap::event_transport_t transport{};
    transport.header = {sizeof transport, 0, clap::CORE_EVENT_SPACE_ID, clap::EVENT_TRANSPORT, 0};
    transport.flags = clap::TRANSPORT_HAS_TEMPO | clap::TRANSPORT_IS_PLAYING;
    transport.tempo = 128.0;
    const clap::output_events_t out = {nullptr, pushEvent};
    const clap::input_events_t noEvents = {nullptr, [](const clap::input_events_t*) -> uint32_t { return 0; },
                                           [](const clap::input_events_t*, uint32_t) -> const clap::event_header_t* {
                                               return nullptr;
                                           }};

    auto playBlock = [&](int32_t block) {
        events->fill(block);
        clap::process_t process{};
        process.steady_time = block * static_cast<int64_t>(kBlockSize);
        process.frames_count = block % 13 == 0 ? 0 : block % 11 == 0 ? kLongestBlock : kBlockSize;
        process.transport = block % 7 == 0 ? nullptr : &transport;
        process.audio_outputs = &output;
        process.audio_outputs_count = 1;
        process.in_events = events.get() != nullptr ? &events->list : nullptr;
        process.out_events = &out;
        plugin->process(plugin, &process);
        if (block % 9 == 0)
            params->flush(plugin, &events->list, &out);
        if (block % 17 == 0)
            params->flush(plugin, &noEvents, &out);
        if (block % 100 == 99)
            plugin->reset(plugin);
    };

    std::thread processing([&] {
        interposer.start();
        plugin->start_processing(plugin);
        for (int32_t block = 0; block < kBlocks; ++block)
            playBlock(block);
        plugin->stop_processing(plugin);
        if (planted)
            interposer.plantOneCallOfEachKind();
        interposer.stop();
    });
    processing.join();

    if (editorOpen)
        gui->destroy(plugin);
    plugin->deactivate(plugin);
    plugin->destroy(plugin);
    entry->deinit();
    const std::string heading = "processing thread, " + std::to_string(kBlocks) + " CLAP blocks"
                                + (editorOpen ? " with the editor open" : "") + " ("
                                + std::to_string(callbacksRequested.load()) + " callbacks asked for)";
    return interposer.report(heading.c_str(), planted);
}
