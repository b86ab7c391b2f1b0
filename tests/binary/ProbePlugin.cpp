// A VST 2 plug-in that shows what its host did: it writes every dispatcher and setParameter call
// into a log file (named by GORAK_PROBE_LOG, written at effClose), each block's length with the
// time record's sample position and flags, and each event list with every MIDI event's deltaFrames,
// status and first data byte. It renders what it received instead of sound. Left channel: the time
// record's ppqPos at the block's first frame and its tempo on every other frame. Right channel: at
// each event's deltaFrames, status × 256 + first data byte of the last event there, 0 elsewhere.
// The accumulating process adds the same with the tempo negated, so a render shows which entry the
// host used. Its program names misbehave the way some plug-ins' do: indexed names longer than a
// host's 24-byte buffer, and a current program name without a terminating zero; a host should
// notice both. Exports VSTPluginMain, and a main that refuses, so a host that does not look for
// VSTPluginMain first gets nothing. Three faults on request, to see how a host reports them:
// GORAK_PROBE_FAULT=nan puts a NaN at the end of every block of the left channel,
// GORAK_PROBE_FAULT=refuse makes VSTPluginMain give no effect record, GORAK_PROBE_FAULT=crash dies
// of a segmentation fault in the 100th block.

#include "vst/VstAbi.h"

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Probe {
    vst::AEffect effect{};
    vst::HostCallback host = nullptr;
    std::vector<std::string> log;
    std::vector<vst::VstMidiEvent> pending;
    float parameters[2] = {0.0f, 0.0f};
    bool renderNaN = false;
    bool crash = false;
    int blocks = 0;
};

bool faultRequested(const char* fault)
{
    const char* requested = std::getenv("GORAK_PROBE_FAULT");
    return requested != nullptr && std::string(requested) == fault;
}

Probe* probeOf(vst::AEffect* effect)
{
    return static_cast<Probe*>(effect->object);
}

void record(Probe& probe, const std::string& line)
{
    probe.log.push_back(line);
}

void writeLog(const Probe& probe)
{
    const char* path = std::getenv("GORAK_PROBE_LOG");
    if (path == nullptr)
        return;
    if (std::FILE* file = std::fopen(path, "w")) {
        for (const std::string& line : probe.log)
            std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

intptr_t VST_CALLBACK dispatcher(vst::AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                 float opt)
{
    Probe& probe = *probeOf(effect);
    char line[128];
    std::snprintf(line, sizeof line, "dispatch %d %d %lld %g", opcode, index, static_cast<long long>(value),
                  static_cast<double>(opt));
    if (opcode != vst::effProcessEvents)
        record(probe, line);
    switch (opcode) {
    case vst::effClose:
        writeLog(probe);
        delete &probe;
        return 1;
    case vst::effProcessEvents: {
        const auto* events = static_cast<const vst::VstEvents*>(ptr);
        std::string entry = "events " + std::to_string(events != nullptr ? events->numEvents : -1);
        for (int32_t i = 0; events != nullptr && i < events->numEvents; ++i) {
            if (vst::eventPointers(events)[i]->type != vst::kVstMidiType)
                continue;
            const auto& event = *reinterpret_cast<const vst::VstMidiEvent*>(vst::eventPointers(events)[i]);
            probe.pending.push_back(event);
            std::snprintf(line, sizeof line, " %d:%02x:%02x", event.deltaFrames,
                          static_cast<uint8_t>(event.midiData[0]), static_cast<uint8_t>(event.midiData[1]));
            entry += line;
        }
        record(probe, entry);
        return 1;
    }
    case vst::effGetParamName:
        std::snprintf(static_cast<char*>(ptr), 8, "P%d", index);
        return 0;
    case vst::effGetProgramNameIndexed:
        std::snprintf(static_cast<char*>(ptr), 64, "Program %d has a name far too long", index);
        return 1;
    case vst::effGetProgramName:
        for (int i = 0; i < 8; ++i)
            static_cast<char*>(ptr)[i] = 'X';
        return 0;
    default:
        return 0;
    }
}

void render(vst::AEffect* effect, float** outputs, int32_t frames, bool accumulate)
{
    Probe& probe = *probeOf(effect);
    const auto* time = reinterpret_cast<const vst::VstTimeInfo*>(
        probe.host(effect, vst::audioMasterGetTime, 0, vst::kVstPpqPosValid | vst::kVstTempoValid, nullptr, 0.0f));
    const float ppq = time != nullptr ? static_cast<float>(time->ppqPos) : -1.0f;
    const float tempo = time != nullptr ? static_cast<float>(time->tempo) : -1.0f;
    std::vector<float> left(static_cast<size_t>(frames), accumulate ? -tempo : tempo);
    std::vector<float> right(static_cast<size_t>(frames), 0.0f);
    if (frames > 0)
        left[0] = ppq;
    for (const vst::VstMidiEvent& event : probe.pending)
        if (event.deltaFrames >= 0 && event.deltaFrames < frames)
            right[static_cast<size_t>(event.deltaFrames)] = static_cast<float>(
                static_cast<uint8_t>(event.midiData[0]) * 256 + static_cast<uint8_t>(event.midiData[1]));
    probe.pending.clear();
    char line[128];
    if (time != nullptr)
        std::snprintf(line, sizeof line, "%s %d at %.0f flags %#x", accumulate ? "process" : "processReplacing",
                      frames, time->samplePos, static_cast<unsigned>(time->flags));
    else
        std::snprintf(line, sizeof line, "%s %d", accumulate ? "process" : "processReplacing", frames);
    record(probe, line);
    for (int32_t i = 0; i < frames; ++i) {
        outputs[0][i] = (accumulate ? outputs[0][i] : 0.0f) + left[static_cast<size_t>(i)];
        outputs[1][i] = (accumulate ? outputs[1][i] : 0.0f) + right[static_cast<size_t>(i)];
    }
    if (probe.crash && ++probe.blocks == 100) {
#if defined(__SANITIZE_ADDRESS__)
        std::raise(SIGSEGV);  // the sanitizers would report a store to null and exit before it faults
#else
        volatile int* nowhere = nullptr;
        *nowhere = 1;
#endif
    }
    if (probe.renderNaN && frames > 0)
        outputs[0][frames - 1] = std::nanf("");
}

void VST_CALLBACK processReplacing(vst::AEffect* effect, float**, float** outputs, int32_t frames)
{
    render(effect, outputs, frames, false);
}

void VST_CALLBACK processAccumulating(vst::AEffect* effect, float**, float** outputs, int32_t frames)
{
    render(effect, outputs, frames, true);
}

void VST_CALLBACK setParameter(vst::AEffect* effect, int32_t index, float value)
{
    Probe& probe = *probeOf(effect);
    char line[64];
    std::snprintf(line, sizeof line, "setParameter %d %g", index, static_cast<double>(value));
    record(probe, line);
    if (index >= 0 && index < 2)
        probe.parameters[index] = value;
}

float VST_CALLBACK getParameter(vst::AEffect* effect, int32_t index)
{
    return index >= 0 && index < 2 ? probeOf(effect)->parameters[index] : 0.0f;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) vst::AEffect* VSTPluginMain(vst::HostCallback host)
{
    if (host == nullptr || host(nullptr, vst::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0
        || faultRequested("refuse"))
        return nullptr;
    auto* probe = new Probe;
    probe->renderNaN = faultRequested("nan");
    probe->crash = faultRequested("crash");
    probe->host = host;
    vst::AEffect& effect = probe->effect;
    effect.magic = vst::kEffectMagic;
    effect.dispatcher = &dispatcher;
    effect.process = &processAccumulating;
    effect.processReplacing = &processReplacing;
    effect.setParameter = &setParameter;
    effect.getParameter = &getParameter;
    effect.numPrograms = 3;
    effect.numParams = 2;
    effect.numInputs = 0;
    effect.numOutputs = 2;
    effect.flags = vst::effFlagsCanReplacing | vst::effFlagsIsSynth;
    effect.uniqueID = vst::fourCharacterCode('P', 'R', 'B', 'E');
    effect.version = 1;
    effect.object = probe;
    return &effect;
}

extern "C" __attribute__((visibility("default"))) vst::AEffect* probeRefusingMain(vst::HostCallback)
    __asm__("main");

extern "C" vst::AEffect* probeRefusingMain(vst::HostCallback)
{
    return nullptr;
}
