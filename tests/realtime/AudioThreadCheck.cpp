// gorak-audio-thread-check: plays the built plug-in on a processing thread of its own, through its
// exported entry, and counts the heap, lock and system calls that thread makes, with the
// interposer preloaded:
//
//   LD_PRELOAD=libgorak_audio_thread_interposer.so gorak-audio-thread-check PLUGIN [--planted]
//
// The processing thread switches the plug-in on, then plays blocks with dense MIDI (notes,
// controllers, pitch bend, program changes, the reset controllers, system exclusive), host
// automation of every parameter, program changes from the host, replacing and accumulating
// calls (some longer than the block size, some empty), switches it off and on again. Everything
// it needs is made before it starts. Exits with 1 when the thread made any such call. With
// --planted the thread also makes one call of each kind itself, and the program exits with 1
// unless every kind was counted: the check of the check.

#include "tests/fuzz/ParentWindow.h"
#include "tests/realtime/AudioThreadWatch.h"
#include "tools/host/PluginLibrary.h"
#include "vst/VstAbi.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int32_t kBlockSize = 512;
constexpr int32_t kLongestBlock = 1500;  // longer than the block size: the scratch works in pieces
constexpr int32_t kBlocks = 300;
constexpr int32_t kEventsPerBlock = 24;

vst::VstTimeInfo hostTime{};

intptr_t VST_CALLBACK quietHost(vst::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    // Called on the processing thread too: it makes no call of its own.
    if (opcode == vst::audioMasterVersion)
        return 2400;
    if (opcode == vst::audioMasterGetTime)
        return reinterpret_cast<intptr_t>(&hostTime);
    return 0;
}

/// One block's events, in storage made before the processing thread starts.
struct EventList {
    vst::VstEvents header;
    vst::VstEvent* more[kEventsPerBlock];
    vst::VstMidiEvent midi[kEventsPerBlock];
    vst::VstMidiSysexEvent sysex;
    char dump[6] = {char(0xF0), 0x7E, 0x7F, 0x09, 0x01, char(0xF7)};

    vst::VstEvent** pointers()
    {
        return reinterpret_cast<vst::VstEvent**>(reinterpret_cast<char*>(&header) + offsetof(vst::VstEvents, events));
    }

    void fill(int32_t block)
    {
        const auto note = static_cast<uint8_t>(30 + block % 40);
        int32_t count = 0;
        auto add = [&](int32_t offset, uint8_t status, uint8_t data1, uint8_t data2) {
            vst::VstMidiEvent& event = midi[count];
            event = vst::VstMidiEvent{};
            event.type = vst::kVstMidiType;
            event.byteSize = sizeof event;
            event.deltaFrames = offset;
            event.midiData[0] = static_cast<char>(status);
            event.midiData[1] = static_cast<char>(data1);
            event.midiData[2] = static_cast<char>(data2);
            pointers()[count] = reinterpret_cast<vst::VstEvent*>(&event);
            ++count;
        };
        for (int32_t i = 0; i < 6; ++i) {
            add(i * 80, 0x90 | (i & 15), static_cast<uint8_t>(note + i), static_cast<uint8_t>(40 + i * 15));
            add(i * 80 + 40, 0x80, static_cast<uint8_t>(note + i - 1), 0);
        }
        add(10, 0xB0, 7, static_cast<uint8_t>(block % 128));
        add(20, 0xB0, 1, 64);
        add(30, 0xB0, 64, block % 2 == 0 ? 127 : 0);
        add(50, 0xE0, static_cast<uint8_t>(block % 128), static_cast<uint8_t>((block * 3) % 128));
        add(60, 0xD0, 90, 0);
        add(70, 0xA0, note, 30);
        add(90, 0xC0, static_cast<uint8_t>(block % 16 == 0 ? block % 64 : 70), 0);  // 70: ignored
        add(100, 0xB0, block % 50 == 0 ? 121 : 11, 0);
        add(110, 0xB0, block % 70 == 0 ? 123 : 12, 0);
        add(500, 0x90, 0, 0);
        add(511, 0xF8, 0, 0);
        sysex = vst::VstMidiSysexEvent{};
        sysex.type = vst::kVstSysExType;
        sysex.byteSize = sizeof sysex;
        sysex.deltaFrames = 5;
        sysex.dumpBytes = sizeof dump;
        sysex.sysexDump = dump;
        pointers()[count++] = reinterpret_cast<vst::VstEvent*>(&sysex);
        header.numEvents = count;
    }
};
static_assert(offsetof(EventList, more) == sizeof(vst::VstEvents), "the list's pointers follow one another");

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: gorak-audio-thread-check PLUGIN [--planted]\n");
        return 2;
    }
    const bool planted = argc > 2 && std::strcmp(argv[2], "--planted") == 0;
    gorak::realtime::AudioThreadWatch interposer;
    if (!interposer.find()) {
        std::fprintf(stderr, "gorak-audio-thread-check: the interposer is not preloaded (LD_PRELOAD)\n");
        return 2;
    }

    gorak::host::PluginLibrary library;
    std::string error;
    if (!gorak::host::openPluginLibrary(argv[1], library, error)) {
        std::fprintf(stderr, "gorak-audio-thread-check: %s\n", error.c_str());
        return 2;
    }
    hostTime.tempo = 128.0;
    hostTime.sampleRate = 44100.0;
    hostTime.flags = vst::kVstTempoValid | vst::kVstPpqPosValid;
    vst::AEffect* effect = library.entry(&quietHost);
    if (effect == nullptr) {
        std::fprintf(stderr, "gorak-audio-thread-check: the entry gave no effect\n");
        return 2;
    }
    auto dispatch = [effect](int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                             float opt = 0.0f) { return effect->dispatcher(effect, opcode, index, value, ptr, opt); };
    dispatch(vst::effOpen);
    dispatch(vst::effSetSampleRate, 0, 0, nullptr, 44100.0f);
    dispatch(vst::effSetBlockSize, 0, kBlockSize);
    // With a display the editor is open meanwhile, so meter and parameter changes reach it.
    std::unique_ptr<gorak::fuzz::ParentWindow> window = gorak::fuzz::ParentWindow::create();
    const bool editorOpen = window != nullptr && dispatch(vst::effEditOpen, 0, 0, window->handle()) != 0;

    auto events = std::make_unique<EventList>();
    std::vector<float> left(kLongestBlock), right(kLongestBlock);
    float* outputs[2] = {left.data(), right.data()};

    auto playBlock = [&](int32_t block) {
        events->fill(block);
        dispatch(vst::effProcessEvents, 0, 0, &events->header);
        for (int32_t i = 0; i < 62; ++i)
            effect->setParameter(effect, i, static_cast<float>((block * 7 + i * 13) % 101) / 100.0f);
        if (block % 25 == 3)
            dispatch(vst::effSetProgram, 0, block % 64);
        effect->getParameter(effect, block % 62);
        if (block % 11 == 0)
            effect->process(effect, nullptr, outputs, kLongestBlock);
        else if (block % 5 == 0)
            effect->process(effect, nullptr, outputs, kBlockSize);
        else if (block % 13 == 0)
            effect->processReplacing(effect, nullptr, outputs, 0);
        else
            effect->processReplacing(effect, nullptr, outputs, kBlockSize);
    };

    std::thread processing([&] {
        interposer.start();
        dispatch(vst::effMainsChanged, 0, 1);
        for (int32_t block = 0; block < kBlocks; ++block)
            playBlock(block);
        dispatch(vst::effMainsChanged, 0, 0);
        dispatch(vst::effMainsChanged, 0, 1);
        for (int32_t block = 0; block < 20; ++block)
            playBlock(block);
        if (planted)
            interposer.plantOneCallOfEachKind();
        interposer.stop();
    });
    processing.join();

    if (editorOpen)
        dispatch(vst::effEditClose);
    dispatch(vst::effMainsChanged, 0, 0);
    dispatch(vst::effClose);
    gorak::host::closePluginLibrary(library);
    const std::string heading =
        "processing thread, " + std::to_string(kBlocks + 20) + " blocks" + (editorOpen ? " with the editor open" : "");
    return interposer.report(heading.c_str(), planted);
}
