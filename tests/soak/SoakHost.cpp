// gorak-soak: a long session through the built plug-in's exported entry. It renders the given
// length of audio at 44100 Hz in 512-frame blocks with random notes, controllers, pitch bend and
// program changes, random automation of every parameter, host program changes and renames, and
// the editor opened, idled, clicked, keyed and closed again and again (in a window of its own when
// there is a display). It reports how much faster than real time it ran and the memory the
// process held (resident set) once the session has settled (after its first tenth, at most a
// minute) and at the end.
//
//   gorak-soak PLUGIN [--seconds 3600] [--variant 1] [--most-growth-mib N]
//
// --variant picks which of the random sessions is played (each number gives the same one every run).
//
// Exits with 1 when a sample was not finite, or, with --most-growth-mib, when the resident set
// grew by more than N MiB between the settled start and the end.

#include "tests/fuzz/ParentWindow.h"
#include "tools/host/PluginLibrary.h"
#include "vst/VstAbi.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kSampleRate = 44100.0f;
constexpr int32_t kBlock = 512;
constexpr int32_t kMostEvents = 16;
constexpr int64_t kLongestWarmUpFrames = 60 * 44100;

vst::VstTimeInfo hostTime{};

intptr_t VST_CALLBACK soakHost(vst::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    if (opcode == vst::audioMasterVersion)
        return 2400;
    if (opcode == vst::audioMasterGetTime)
        return reinterpret_cast<intptr_t>(&hostTime);
    return 0;
}

class Random {
public:
    explicit Random(uint32_t start) : state(start != 0 ? start : 1) {}
    uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    uint32_t below(uint32_t count) { return next() % count; }
    float unit() { return static_cast<float>(next() % 10001) / 10000.0f; }

private:
    uint32_t state;
};

/// Resident set size of this process in bytes.
int64_t residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    int64_t size = 0;
    int64_t resident = 0;
    statm >> size >> resident;
    return resident * static_cast<int64_t>(sysconf(_SC_PAGESIZE));
}

double mebibytes(int64_t bytes)
{
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

struct EventList {
    vst::VstEvents header;
    vst::VstEvent* more[kMostEvents];
    vst::VstMidiEvent midi[kMostEvents];

    vst::VstEvent** pointers()
    {
        return reinterpret_cast<vst::VstEvent**>(reinterpret_cast<char*>(&header) + offsetof(vst::VstEvents, events));
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: gorak-soak PLUGIN [--seconds 3600] [--variant 1] [--most-growth-mib N]\n");
        return 2;
    }
    double seconds = 3600.0;
    uint32_t variant = 1;
    double mostGrowth = -1.0;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::atof(argv[i + 1]);
        else if (std::strcmp(argv[i], "--variant") == 0)
            variant = static_cast<uint32_t>(std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--most-growth-mib") == 0)
            mostGrowth = std::atof(argv[i + 1]);
    }

    gorak::host::PluginLibrary library;
    std::string error;
    if (!gorak::host::openPluginLibrary(argv[1], library, error)) {
        std::fprintf(stderr, "gorak-soak: %s\n", error.c_str());
        return 2;
    }
    hostTime.tempo = 126.0;
    hostTime.sampleRate = kSampleRate;
    hostTime.flags = vst::kVstTempoValid | vst::kVstPpqPosValid;
    vst::AEffect* effect = library.entry(&soakHost);
    if (effect == nullptr) {
        std::fprintf(stderr, "gorak-soak: the entry gave no effect\n");
        return 2;
    }
    auto dispatch = [effect](int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                             float opt = 0.0f) { return effect->dispatcher(effect, opcode, index, value, ptr, opt); };
    dispatch(vst::effOpen);
    dispatch(vst::effSetSampleRate, 0, 0, nullptr, kSampleRate);
    dispatch(vst::effSetBlockSize, 0, kBlock);
    dispatch(vst::effMainsChanged, 0, 1);
    std::unique_ptr<gorak::fuzz::ParentWindow> window = gorak::fuzz::ParentWindow::create();

    Random random(variant);
    auto events = std::make_unique<EventList>();
    std::vector<float> left(kBlock), right(kBlock);
    float* outputs[2] = {left.data(), right.data()};
    const auto totalFrames = static_cast<int64_t>(seconds * kSampleRate);
    // The heap settles in the first part of the session; memory is measured from there on.
    const int64_t warmUpFrames = std::min(totalFrames / 10, kLongestWarmUpFrames);
    int64_t rendered = 0;
    int64_t startBytes = residentBytes();
    int64_t peakBytes = startBytes;
    int64_t openings = 0;
    bool editorOpen = false;
    float loudest = 0.0f;
    bool finite = true;
    char text[256];
    const auto started = std::chrono::steady_clock::now();

    for (int64_t block = 0; rendered < totalFrames; ++block) {
        // Notes and controllers, more of them now and then.
        const int32_t count = static_cast<int32_t>(random.below(block % 64 == 0 ? kMostEvents : 4));
        for (int32_t i = 0; i < count; ++i) {
            vst::VstMidiEvent& midi = events->midi[i];
            midi = vst::VstMidiEvent{};
            midi.type = vst::kVstMidiType;
            midi.byteSize = sizeof midi;
            midi.deltaFrames = static_cast<int32_t>(random.below(kBlock));
            static constexpr uint8_t kStatuses[] = {0x90, 0x90, 0x80, 0x80, 0xB0, 0xE0, 0xC0};
            const uint8_t status = kStatuses[random.below(sizeof kStatuses)];
            midi.midiData[0] = static_cast<char>(status | random.below(16));
            midi.midiData[1] = static_cast<char>(status == 0xB0 ? (random.below(8) == 0 ? 120 + random.below(8) : 7)
                                                                : 24 + random.below(72));
            midi.midiData[2] = static_cast<char>(random.below(128));
            events->pointers()[i] = reinterpret_cast<vst::VstEvent*>(&midi);
        }
        events->header.numEvents = count;
        dispatch(vst::effProcessEvents, 0, 0, &events->header);

        // Automation, now and then a program change or a rename from the host.
        for (int32_t i = 0; i < 3; ++i)
            effect->setParameter(effect, static_cast<int32_t>(random.below(62)), random.unit());
        if (random.below(400) == 0)
            dispatch(vst::effSetProgram, 0, random.below(64));
        if (random.below(2000) == 0)
            dispatch(vst::effSetProgramName, 0, 0, const_cast<char*>("Soaked"));
        if (random.below(50) == 0) {
            dispatch(vst::effGetProgramName, 0, 0, text);
            dispatch(vst::effGetParamDisplay, static_cast<int32_t>(random.below(62)), 0, text);
        }

        if (random.below(8) == 0)
            effect->process(effect, nullptr, outputs, kBlock);
        else
            effect->processReplacing(effect, nullptr, outputs, kBlock);
        for (int32_t i = 0; i < kBlock; ++i) {
            const float l = left[static_cast<size_t>(i)];
            const float r = right[static_cast<size_t>(i)];
            finite = finite && std::isfinite(l) && std::isfinite(r);
            loudest = std::fmax(loudest, std::fmax(std::fabs(l), std::fabs(r)));
        }
        rendered += kBlock;
        // Accumulated blocks keep what was there; start each block from silence.
        std::memset(left.data(), 0, sizeof(float) * kBlock);
        std::memset(right.data(), 0, sizeof(float) * kBlock);

        // The user interface, at about every 20 ms of audio: idle, and now and then open, click,
        // key or close.
        if (block % 2 == 0) {
            if (!editorOpen && random.below(50) == 0) {
                editorOpen = dispatch(vst::effEditOpen, 0, 0, window != nullptr ? window->handle() : nullptr) != 0;
                openings += editorOpen ? 1 : 0;
            } else if (editorOpen && random.below(100) == 0) {
                dispatch(vst::effEditClose);
                editorOpen = false;
            }
            if (editorOpen && window != nullptr && random.below(10) == 0) {
                gorak::fuzz::MouseEvent press{gorak::fuzz::MouseEvent::kPress, static_cast<int32_t>(random.below(720)),
                                              static_cast<int32_t>(random.below(201))};
                window->send(press);
                gorak::fuzz::MouseEvent drag = press;
                drag.kind = gorak::fuzz::MouseEvent::kMove;
                drag.held = 1;
                drag.v -= static_cast<int32_t>(random.below(60));
                window->send(drag);
                drag.kind = gorak::fuzz::MouseEvent::kRelease;
                window->send(drag);
            }
            if (random.below(300) == 0)
                dispatch(vst::effEditKeyDown, random.below(2) == 0 ? 'r' : 0, vst::VKEY_RIGHT);
            if (window != nullptr)
                window->pump();
            dispatch(vst::effEditIdle);
        }

        if (rendered <= warmUpFrames && rendered + kBlock > warmUpFrames)
            startBytes = residentBytes();
        if (block % 1024 == 0)
            peakBytes = std::max(peakBytes, residentBytes());
    }
    if (editorOpen)
        dispatch(vst::effEditClose);
    const int64_t endBytes = residentBytes();
    peakBytes = std::max(peakBytes, endBytes);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    dispatch(vst::effMainsChanged, 0, 0);
    dispatch(vst::effClose);
    const bool windowless = window == nullptr;
    window.reset();
    gorak::host::closePluginLibrary(library);

    const double audioSeconds = static_cast<double>(rendered) / kSampleRate;
    std::printf("rendered %.0f s of audio in %.1f s, %.0f times faster than real time\n", audioSeconds, wall,
                audioSeconds / wall);
    std::printf("editor opened and closed %lld times%s\n", static_cast<long long>(openings),
                windowless ? " (no display: it cannot open)" : "");
    std::printf("resident memory: %.1f MiB once settled, %.1f MiB at the end, %.1f MiB at the most\n",
                mebibytes(startBytes), mebibytes(endBytes), mebibytes(peakBytes));
    std::printf("loudest sample %.3f, %s\n", static_cast<double>(loudest), finite ? "every sample finite" : "NOT FINITE");
    bool ok = finite;
    if (mostGrowth >= 0.0 && mebibytes(endBytes - startBytes) > mostGrowth) {
        std::printf("the resident set grew by %.1f MiB, more than %.1f\n", mebibytes(endBytes - startBytes), mostGrowth);
        ok = false;
    }
    return ok ? 0 : 1;
}
