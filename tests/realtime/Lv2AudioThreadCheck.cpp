// gorak-lv2-audio-thread-check: plays the LV2 bundle's plug-in, loaded through lv2_descriptor as
// a host loads it, with its run on an audio thread of its own, and counts the heap, lock and
// system calls that thread makes, with the interposer preloaded:
//
//   LD_PRELOAD=libgorak_audio_thread_interposer.so gorak-lv2-audio-thread-check BUNDLE [--planted]
//
// The host's thread prepares every block: dense MIDI (notes, controllers, pitch bend, program
// changes, the reset controllers, system exclusive), time:Position with tempos that change (and
// some no engine could use), patch:Set of the program and of its name, patch:Get, every control
// port moved; it restores states (saved ones, and ones with wrong sizes and values) between
// blocks and saves the state while the audio thread runs. The audio thread only runs the blocks
// of 0 to 1500 frames it is handed, waiting for each by spinning on an atomic. Exits with 1 when
// the audio thread made any such call; with --planted it also makes one call of each kind
// itself, and the program exits with 1 unless every kind was counted.

#include "lv2/Lv2Names.h"
#include "tests/lv2/Lv2TestHost.h"
#include "tests/realtime/AudioThreadWatch.h"

#include <lv2/atom/forge.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using gorak::testing::SavedState;
using gorak::testing::UridMap;
using gorak::lv2::kEventsInPort;
using gorak::lv2::kLeftMeterPort;
using gorak::lv2::kLeftOutPort;
using gorak::lv2::kNotifyPort;
using gorak::lv2::kRightMeterPort;
using gorak::lv2::kRightOutPort;

constexpr int32_t kBlocks = 3000;
// The largest block is 1500 frames, so the output buffers are sized from kLongestBlock, not from
// this.
constexpr uint32_t kBlockSize = 512;
constexpr uint32_t kLongestBlock = 1500;
constexpr size_t kAtomBytes = 16384;
// Relies on the control ports being numbered from 0 up to the events port, with no other kind of
// port among them.
constexpr uint32_t kControlPorts = kEventsInPort;

/// Where the two threads are in the current block.
enum Phase : int { kPreparing, kRunning, kDone, kFinished };

}  // namespace

int main(int argc, char** argv)
{
    // Exit code 2 means the check could not be set up, which keeps it apart from the 1 of a check
    // that ran and failed.
    if (argc < 2) {
        std::fprintf(stderr, "usage: gorak-lv2-audio-thread-check BUNDLE [--planted]\n");
        return 2;
    }
    const bool planted = argc > 2 && std::strcmp(argv[2], "--planted") == 0;
    gorak::realtime::AudioThreadWatch interposer;
    if (!interposer.find()) {
        std::fprintf(stderr, "gorak-lv2-audio-thread-check: the interposer is not preloaded (LD_PRELOAD)\n");
        return 2;
    }
    const std::string binary = std::string(argv[1]) + "/" + gorak::lv2::kBinaryFile;
    void* library = dlopen(binary.c_str(), RTLD_NOW | RTLD_LOCAL);
    const auto entry = library != nullptr
                           ? reinterpret_cast<LV2_Descriptor_Function>(dlsym(library, "lv2_descriptor"))
                           : nullptr;
    const LV2_Descriptor* plugin = entry != nullptr ? entry(0) : nullptr;
    if (plugin == nullptr) {
        std::fprintf(stderr, "gorak-lv2-audio-thread-check: %s gives no plug-in\n", binary.c_str());
        return 2;
    }

    UridMap map;
    const LV2_Feature mapFeature{LV2_URID__map, &map.feature};
    const LV2_Feature* features[] = {&mapFeature, nullptr};
    LV2_Handle instance = plugin->instantiate(plugin, 44100.0, argv[1], features);
    const auto* state = static_cast<const LV2_State_Interface*>(plugin->extension_data(LV2_STATE__interface));
    if (instance == nullptr || state == nullptr) {
        std::fprintf(stderr, "gorak-lv2-audio-thread-check: the plug-in does not instantiate\n");
        return 2;
    }

    // Everything either thread touches is made here.
    std::vector<float> controls(kControlPorts, 0.5f);
    // Atoms must start on 8-byte boundaries, hence 64-bit elements: 16384 / 8 = 2048 of them, for
    // the input and the notify buffer alike.
    std::vector<uint64_t> events(kAtomBytes / 8);
    std::vector<uint64_t> notify(kAtomBytes / 8);
    std::vector<float> left(kLongestBlock), right(kLongestBlock);
    float meters[2]{};
    // Ports are connected once and the plug-in keeps these addresses, so none of the buffers may
    // be resized or moved until cleanup.
    for (uint32_t port = 0; port < kControlPorts; ++port)
        plugin->connect_port(instance, port, &controls[port]);
    plugin->connect_port(instance, kEventsInPort, events.data());
    plugin->connect_port(instance, kLeftOutPort, left.data());
    plugin->connect_port(instance, kRightOutPort, right.data());
    plugin->connect_port(instance, kLeftMeterPort, &meters[0]);
    plugin->connect_port(instance, kRightMeterPort, &meters[1]);
    plugin->connect_port(instance, kNotifyPort, notify.data());

    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, &map.feature);
    const LV2_URID midiEvent = map(LV2_MIDI__MidiEvent);
    const LV2_URID chunk = map(LV2_ATOM__Chunk);
    const LV2_URID programKey = map(gorak::lv2::kProgramUri);
    const LV2_URID nameKey = map(gorak::lv2::kProgramNameUri);
    const LV2_URID valuesKey = map(gorak::lv2::kValuesUri);
    const char* const names[] = {"Kept", "A name longer than any program name field"};

    // Appends one event to the open sequence: time stamp, atom header, then the bytes, which the
    // forge pads to 8. A three-byte message takes 8 + 8 + 3 + 5 = 24 bytes.
    auto midi = [&](int64_t frame, std::initializer_list<uint8_t> bytes) {
        lv2_atom_forge_frame_time(&forge, frame);
        lv2_atom_forge_atom(&forge, static_cast<uint32_t>(bytes.size()), midiEvent);
        lv2_atom_forge_write(&forge, bytes.begin(), static_cast<uint32_t>(bytes.size()));
    };
    // Writes one patch:Set. A null name sends the program as an int; otherwise the name goes out
    // as a string and the program argument is ignored.
    auto patchSet = [&](int64_t frame, LV2_URID property, int32_t program, const char* name) {
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_frame_time(&forge, frame);
        lv2_atom_forge_object(&forge, &object, 0, map(LV2_PATCH__Set));
        lv2_atom_forge_key(&forge, map(LV2_PATCH__property));
        lv2_atom_forge_urid(&forge, property);
        lv2_atom_forge_key(&forge, map(LV2_PATCH__value));
        if (name != nullptr)
            lv2_atom_forge_string(&forge, name, static_cast<uint32_t>(std::strlen(name)));
        else
            lv2_atom_forge_int(&forge, program);
        // The object has to be closed before the next event is written, or that event would count
        // as part of its body.
        lv2_atom_forge_pop(&forge, &object);
    };
    // Rewrites the events, the controls and the notify header in place. Those are the buffers run
    // uses, so call it only while the audio thread is spinning.
    auto prepare = [&](int32_t block) {
        // Puts the forge back at the start of the buffer, so each block replaces the events of the
        // one before.
        lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(events.data()), kAtomBytes);
        LV2_Atom_Forge_Frame sequence;
        lv2_atom_forge_sequence_head(&forge, &sequence, 0);
        if (block % 3 == 0) {
            static constexpr double kTempos[] = {90.0, 133.0, 180.0, 0.0, -60.0, 1e9};
            LV2_Atom_Forge_Frame position;
            lv2_atom_forge_frame_time(&forge, 0);
            lv2_atom_forge_object(&forge, &position, 0, map(LV2_TIME__Position));
            lv2_atom_forge_key(&forge, map(LV2_TIME__beatsPerMinute));
            // block / 3 steps through the table: block 9 sends 0.0, block 12 sends -60.0 and block
            // 15 sends 1e9. Blocks 0, 300, 600 and so on send NaN instead.
            lv2_atom_forge_double(&forge, block % 300 == 0 ? std::nan("") : kTempos[block / 3 % 6]);
            lv2_atom_forge_key(&forge, map(LV2_TIME__speed));
            lv2_atom_forge_float(&forge, static_cast<float>(block % 2));
            lv2_atom_forge_pop(&forge, &position);
        }
        const auto note = static_cast<uint8_t>(30 + block % 40);
        for (uint8_t i = 0; i < 6; ++i) {
            // Each of the six notes goes to its own channel, 0 to 5, with velocities from 40 to
            // 115.
            midi(i * 80, {static_cast<uint8_t>(0x90 | i), static_cast<uint8_t>(note + i), static_cast<uint8_t>(40 + i * 15)});
            // Note-offs all go to channel 0. The one for i = 1, at frame 120, names the key that
            // channel 0 started at frame 0.
            midi(i * 80 + 40, {0x80, static_cast<uint8_t>(note + i - 1), 0});
        }
        midi(10, {0xB0, 7, static_cast<uint8_t>(block % 128)});
        midi(30, {0xB0, 64, static_cast<uint8_t>(block % 2 == 0 ? 127 : 0)});
        midi(50, {0xE0, static_cast<uint8_t>(block % 128), static_cast<uint8_t>(block * 3 % 128)});
        midi(60, {0xD0, 90});
        midi(70, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
        // A lone data byte: its high bit is clear, so it carries no status.
        midi(80, {0x45});
        midi(90, {0xC0, static_cast<uint8_t>(block % 16 == 0 ? block % 64 : 70)});  // 70: ignored
        midi(100, {0xB0, static_cast<uint8_t>(block % 50 == 0 ? 121 : 11), 0});
        midi(110, {0xB0, static_cast<uint8_t>(block % 70 == 0 ? 123 : 12), 0});
        if (block % 10 == 5)
            patchSet(120, programKey, block % 64, nullptr);
        // Block 2 sends the short name, block 9 the overlong one, and so on in turn.
        if (block % 7 == 2)
            patchSet(130, nameKey, 0, names[block / 7 % 2]);
        if (block % 5 == 1) {
            LV2_Atom_Forge_Frame get;
            lv2_atom_forge_frame_time(&forge, 140);
            lv2_atom_forge_object(&forge, &get, 0, map(LV2_PATCH__Get));
            lv2_atom_forge_pop(&forge, &get);
        }
        lv2_atom_forge_pop(&forge, &sequence);
        // Values stay within 0 to 1 and differ between neighbouring ports: block 10, port 3 gives
        // (70 + 39) % 101 = 8, so 0.08.
        for (uint32_t port = 0; port < kControlPorts; ++port)
            controls[port] = static_cast<float>((block * 7 + static_cast<int32_t>(port) * 13) % 101) / 100.0f;
        // An atom output port tells the plug-in its capacity through the size field, here 16384 -
        // 8 = 16376. The plug-in overwrites this header with its own output, so it is set again
        // for every block.
        auto* out = reinterpret_cast<LV2_Atom*>(notify.data());
        out->type = chunk;
        out->size = static_cast<uint32_t>(kAtomBytes - sizeof(LV2_Atom));
    };
    // The tests run in order, so 11 wins over 13 and 13 over 17: block 143 gets 1500 frames, block
    // 221 gets 0. The result depends on the block number alone, so the loop below can ask again
    // for the same count.
    auto framesOf = [](int32_t block) {
        return block % 11 == 0 ? kLongestBlock : (block % 13 == 0 ? 0u : (block % 17 == 0 ? 64u : kBlockSize));
    };

    // States the host restores between blocks: what it saved, and what it got wrong.
    SavedState saved;
    plugin->activate(instance);
    state->save(instance, &SavedState::store, &saved, LV2_STATE_IS_POD, nullptr);
    SavedState wrong = saved;
    // Cuts four bytes off the saved values; the save above must have stored at least that many.
    wrong.values[valuesKey].bytes.resize(wrong.values[valuesKey].bytes.size() - 4);
    wrong.values[programKey].bytes.assign(8, 0xFF);
    // A hundred characters with no terminating zero.
    wrong.values[nameKey].bytes.assign(100, 'x');
    SavedState notFinite = saved;
    auto& values = notFinite.values[valuesKey].bytes;
    const float nan = std::nanf("");
    // Keeps the first eight bytes, then overwrites every other four-byte word: offsets 8, 16, 24
    // and on. The loop condition keeps the last write inside the data.
    for (size_t offset = 8; offset + sizeof nan <= values.size(); offset += 2 * sizeof nan)
        std::memcpy(values.data() + offset, &nan, sizeof nan);
    SavedState empty;
    SavedState* const restores[] = {&saved, &wrong, &notFinite, &empty};

    // Hands the buffers from thread to thread: the audio thread may touch them during kRunning
    // only, the host's thread in the other phases.
    std::atomic<int> phase{kPreparing};
    std::atomic<uint32_t> frames{0};
    std::thread audio([&] {
        // Watching starts and stops on the audio thread itself, so creating and joining the thread
        // stay outside the count.
        interposer.start();
        for (;;) {
            int now = phase.load(std::memory_order_acquire);
            // Spins without yielding, because a yield would be a system call on the watched
            // thread.
            while (now != kRunning && now != kFinished)
                now = phase.load(std::memory_order_acquire);
            if (now == kFinished)
                break;
            // A relaxed load is enough: frames was stored before the release of kRunning that this
            // thread has just acquired.
            plugin->run(instance, frames.load(std::memory_order_relaxed));
            phase.store(kDone, std::memory_order_release);
        }
        if (planted)
            interposer.plantOneCallOfEachKind();
        interposer.stop();
    });

    int32_t saves = 0;
    float peak = 0.0f;
    int32_t reports = 0;
    for (int32_t block = 0; block < kBlocks; ++block) {
        prepare(block);
        // A restore must not overlap run, so it comes before kRunning is stored. Blocks 24, 49, 74
        // and 99 take the four states in order, and block 124 starts over.
        if (block % 25 == 24)
            state->restore(instance, &SavedState::retrieve, restores[block / 25 % 4], LV2_STATE_IS_POD, nullptr);
        // Restarts the plug-in once, halfway through, while the audio thread waits.
        if (block == kBlocks / 2) {
            plugin->deactivate(instance);
            plugin->activate(instance);
        }
        frames.store(framesOf(block), std::memory_order_relaxed);
        phase.store(kRunning, std::memory_order_release);
        // The host saves while the audio thread runs, as it may.
        if (block % 4 == 0) {
            SavedState beside;
            state->save(instance, &SavedState::store, &beside, LV2_STATE_IS_POD, nullptr);
            ++saves;
        }
        // Acquiring kDone makes the output and the notify buffer of this run visible here. This
        // thread is not watched, so it may yield.
        while (phase.load(std::memory_order_acquire) != kDone)
            std::this_thread::yield();
        phase.store(kPreparing, std::memory_order_relaxed);
        // Only the frames just rendered are read; a block of 0 frames adds nothing.
        for (uint32_t i = 0; i < framesOf(block); ++i)
            peak = std::fmax(peak, std::fabs(left[i]));
        // A sequence without events has just its body header as size, so anything larger counts as
        // one report for the block.
        reports += reinterpret_cast<const LV2_Atom*>(notify.data())->size > sizeof(LV2_Atom_Sequence_Body);
    }
    // Stored only after the last kDone has been seen, so the audio thread finds it in its spin
    // loop and leaves with no block pending.
    phase.store(kFinished, std::memory_order_release);
    audio.join();

    plugin->deactivate(instance);
    plugin->cleanup(instance);
    // Comes last, since cleanup still runs code from the library.
    dlclose(library);
    const std::string heading = "audio thread, " + std::to_string(kBlocks) + " runs beside " + std::to_string(saves)
                                + " saves and " + std::to_string(kBlocks / 25) + " restores (output peak "
                                + std::to_string(peak) + ", " + std::to_string(reports) + " reports to the UI)";
    const int status = interposer.report(heading.c_str(), planted);
    // Overrules the status from the report: a count of no calls proves nothing if the plug-in
    // stayed silent or sent nothing.
    if (!(peak > 0.01f) || reports == 0) {
        std::printf("the plug-in played nothing or reported nothing: the check saw no real work\n");
        return 1;
    }
    return status;
}
