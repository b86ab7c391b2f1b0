// The built plug-in on three threads at once, the way hosts drive it: processing on the audio
// thread; automation, program changes and name queries on a second; the editor opened, idled,
// clicked, keyed and closed on a third. Built with ThreadSanitizer (build.sh runs it under Xvfb,
// so the editor has a window to be clicked in) this shows the plug-in has no data race. Each
// thread does a fixed amount of work; nothing is timed.

#include "tests/fuzz/ParentWindow.h"
#include "tools/host/PluginLibrary.h"
#include "vst/VstAbi.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace gorak {
namespace {

constexpr int32_t kBlock = 256;
constexpr int32_t kBlocks = 1500;
constexpr int32_t kEditorRounds = 12;

vst::VstTimeInfo hostTime{};
std::atomic<int32_t> automations{0};

intptr_t VST_CALLBACK threadSafeHost(vst::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    switch (opcode) {
    case vst::audioMasterVersion:
        return 2400;
    case vst::audioMasterGetTime:
        return reinterpret_cast<intptr_t>(&hostTime);
    case vst::audioMasterAutomate:
        automations.fetch_add(1, std::memory_order_relaxed);
        return 0;
    default:
        return 0;
    }
}

struct MidiList {
    vst::VstEvents header;
    vst::VstEvent* more[6];  // the list continues past the header's two pointers
};

/// Points of the window that hit controls: knobs, switches and the about box.
constexpr fuzz::MouseEvent kClicks[] = {
    {fuzz::MouseEvent::kPress, 247, 60}, {fuzz::MouseEvent::kPress, 188, 55}, {fuzz::MouseEvent::kPress, 621, 85},
    {fuzz::MouseEvent::kPress, 232, 87}, {fuzz::MouseEvent::kPress, 650, 20}, {fuzz::MouseEvent::kPress, 300, 150},
};

TEST(ThreadStressThroughTheBinary, ProcessingAutomationAndTheEditorOnThreeThreads)
{
    host::PluginLibrary library;
    std::string error;
    ASSERT_TRUE(host::openPluginLibrary(GORAK_PLUGIN_PATH, library, error)) << error;
    hostTime.tempo = 120.0;
    hostTime.flags = vst::kVstTempoValid;
    vst::AEffect* effect = library.entry(&threadSafeHost);
    ASSERT_NE(effect, nullptr);
    auto dispatch = [effect](int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                             float opt = 0.0f) { return effect->dispatcher(effect, opcode, index, value, ptr, opt); };
    dispatch(vst::effOpen);
    dispatch(vst::effSetSampleRate, 0, 0, nullptr, 44100.0f);
    dispatch(vst::effSetBlockSize, 0, kBlock);
    dispatch(vst::effMainsChanged, 0, 1);

    std::atomic<int32_t> running{2};  // the audio and the editor threads
    bool finite = true;
    std::thread audio([&] {
        std::vector<float> left(kBlock), right(kBlock);
        float* outputs[2] = {left.data(), right.data()};
        vst::VstMidiEvent midi[8]{};
        MidiList list{};
        auto** pointers = reinterpret_cast<vst::VstEvent**>(reinterpret_cast<char*>(&list.header) +
                                                            offsetof(vst::VstEvents, events));
        for (int32_t block = 0; block < kBlocks; ++block) {
            const uint8_t note = static_cast<uint8_t>(36 + block % 24);
            const uint8_t messages[8][3] = {
                {0x90, note, 100}, {0x80, static_cast<uint8_t>(note - 1), 0}, {0xB0, 7, static_cast<uint8_t>(block % 128)},
                {0xE0, 0, static_cast<uint8_t>(block % 128)}, {0xC0, static_cast<uint8_t>(block % 64), 0},
                {0x90, static_cast<uint8_t>(note + 7), 1}, {0xB0, 1, 64}, {0x80, static_cast<uint8_t>(note + 7), 0},
            };
            // A program change every 20th block.
            const int32_t count = block % 20 == 0 ? 8 : 4;
            for (int32_t i = 0; i < count; ++i) {
                const int32_t m = count == 8 ? i : (i < 4 ? i : i + 1);
                midi[i].type = vst::kVstMidiType;
                midi[i].byteSize = sizeof(vst::VstMidiEvent);
                midi[i].deltaFrames = (i * 37) % kBlock;
                std::memcpy(midi[i].midiData, messages[m], 3);
                pointers[i] = reinterpret_cast<vst::VstEvent*>(&midi[i]);
            }
            list.header.numEvents = count;
            dispatch(vst::effProcessEvents, 0, 0, &list.header);
            if (block % 10 == 9)
                effect->process(effect, nullptr, outputs, kBlock);
            else
                effect->processReplacing(effect, nullptr, outputs, kBlock);
            for (int32_t i = 0; i < kBlock; ++i)
                finite = finite && std::isfinite(left[static_cast<size_t>(i)]) && std::isfinite(right[static_cast<size_t>(i)]);
        }
        running.fetch_sub(1);
    });

    std::thread automation([&] {
        char text[64];
        for (uint32_t n = 0; running.load() > 0; ++n) {
            const auto index = static_cast<int32_t>(n % 62);
            effect->setParameter(effect, index, static_cast<float>(n % 101) / 100.0f);
            effect->getParameter(effect, index);
            dispatch(vst::effGetProgramName, 0, 0, text);
            dispatch(vst::effGetProgramNameIndexed, static_cast<int32_t>(n % 64), 0, text);
            dispatch(vst::effGetParamDisplay, index, 0, text);
            if (n % 97 == 0)
                dispatch(vst::effSetProgram, 0, static_cast<intptr_t>(n % 64));
            if (n % 89 == 0)
                dispatch(vst::effSetProgramName, 0, 0, const_cast<char*>("Automation Lane"));
        }
    });

    std::thread editor([&] {
        // The window belongs to this thread, like every window of a host's user interface.
        std::unique_ptr<fuzz::ParentWindow> window = fuzz::ParentWindow::create();
        for (int32_t round = 0; round < kEditorRounds; ++round) {
            dispatch(vst::effEditOpen, 0, 0, window != nullptr ? window->handle() : nullptr);
            for (int32_t step = 0; step < 10; ++step) {
                if (window != nullptr) {
                    fuzz::MouseEvent click = kClicks[(round + step) % 6];
                    window->send(click);
                    click.kind = fuzz::MouseEvent::kMove;
                    click.v -= 15;
                    click.held = 1;
                    window->send(click);
                    click.kind = fuzz::MouseEvent::kRelease;
                    window->send(click);
                    window->pump();
                }
                dispatch(vst::effEditIdle);
                dispatch(vst::effEditKeyDown, 'r', 0);
                dispatch(vst::effEditKeyDown, 0, step % 2 == 0 ? vst::VKEY_RIGHT : vst::VKEY_LEFT);
            }
            dispatch(vst::effEditClose);
        }
        running.fetch_sub(1);
    });

    audio.join();
    automation.join();
    editor.join();
    EXPECT_TRUE(finite);
    dispatch(vst::effMainsChanged, 0, 0);
    dispatch(vst::effClose);
    host::closePluginLibrary(library);
}

}  // namespace
}  // namespace gorak
