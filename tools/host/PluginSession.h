#pragma once
// One plug-in object driven in the order a DAW drives it: entry, effOpen, effSetSampleRate,
// effSetBlockSize, program and parameters, effMainsChanged(1); then per block effProcessEvents
// followed by processReplacing (or the accumulating process); at the end effMainsChanged(0) and
// effClose.

#include "tools/host/HostCallback.h"
#include "tools/host/PluginLibrary.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gorak::host {

/// A parameter given by number ("12") or by the name the plug-in reports ("CUTOFF12").
struct ParameterSetting {
    std::string parameter;
    float value = 0.0f;
};

struct SessionSettings {
    float sampleRate = 44100.0f;
    int32_t blockSize = 512;
    int32_t program = -1;  // -1 keeps the plug-in's own
    bool programOptional = false;  // a program the plug-in lacks is skipped instead of an error
    std::vector<ParameterSetting> parameters;
    bool accumulate = false;  // the accumulating process into zeroed buffers
};

/// Why start() failed: the plug-in itself, or a setting it does not have (program, parameter).
enum class StartFailure { None, Plugin, Setting };

class PluginSession {
public:
    PluginSession(const PluginLibrary& library, HostContext& host);
    ~PluginSession();
    PluginSession(const PluginSession&) = delete;
    PluginSession& operator=(const PluginSession&) = delete;

    /// Everything up to and including effMainsChanged(1); false with the reason in error.
    bool start(const SessionSettings& settings, std::string& error);
    StartFailure failure() const { return startFailure; }
    /// One block of at most the block size: the events, then the audio.
    void processBlock(const vst::VstEvents* events, int32_t frames);
    /// effMainsChanged(0) and effClose; also done by the destructor of a started session.
    void stop();

    vst::AEffect* effect() const { return plugin; }
    /// The first two outputs of the last block; a plug-in with one output plays it on both.
    const float* left() const { return outputPointers[0]; }
    const float* right() const { return outputPointers[plugin->numOutputs > 1 ? 1 : 0]; }

private:
    const PluginLibrary& library;
    HostContext& host;
    vst::AEffect* plugin = nullptr;
    bool accumulate = false;
    StartFailure startFailure = StartFailure::None;
    std::vector<std::vector<float>> inputs;
    std::vector<std::vector<float>> outputs;
    std::vector<float*> inputPointers;
    std::vector<float*> outputPointers;
};

/// A parameter's index from its number or its name; -1 when the plug-in has no such parameter.
int32_t resolveParameter(vst::AEffect* effect, const std::string& parameter);

}  // namespace gorak::host
