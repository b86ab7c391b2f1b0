#pragma once
// Presents a PluginBase to a VST 2 host: owns the effect record the host sees, turns each host
// request into one call of the plug-in object, and implements the plug-in's host operations
// with the host's callback.

#include "plugin/HostCallbacks.h"
#include "plugin/PluginBase.h"
#include "vst/VstAbi.h"

#include <memory>

namespace gorak {

/// Builds the plug-in object for a host, or returns null when it cannot be built.
using PluginFactory = std::unique_ptr<PluginBase> (*)(HostCallbacks* host);

class VstAdapter final : public HostCallbacks {
public:
    /// The effect record of a new plug-in object, or null when memory is short or the factory
    /// gives no object. The record lives until the host's effClose.
    static vst::AEffect* create(vst::HostCallback hostCallback, PluginFactory makePlugin);

    void wantEvents(int32_t filter) override;
    const TimeInfo* getTimeInfo(int32_t mask) override;
    void automate(int32_t index, float value) override;
    void beginEdit(int32_t index) override;
    void endEdit(int32_t index) override;
    void updateDisplay() override;
    void idle() override;

private:
    explicit VstAdapter(vst::HostCallback hostCallback);

    static VstAdapter* from(vst::AEffect* effect);
    static intptr_t VST_CALLBACK dispatcherEntry(vst::AEffect* effect, int32_t opcode, int32_t index,
                                                 intptr_t value, void* ptr, float opt);
    static void VST_CALLBACK processEntry(vst::AEffect* effect, float** inputs, float** outputs,
                                          int32_t sampleFrames);
    static void VST_CALLBACK processReplacingEntry(vst::AEffect* effect, float** inputs,
                                                   float** outputs, int32_t sampleFrames);
    static void VST_CALLBACK setParameterEntry(vst::AEffect* effect, int32_t index, float value);
    static float VST_CALLBACK getParameterEntry(vst::AEffect* effect, int32_t index);

    intptr_t dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
    intptr_t processEvents(const vst::VstEvents* events);
    intptr_t getOutputProperties(int32_t index, vst::VstPinProperties* pin);
    intptr_t getEditorRect(vst::ERect** rect);
    intptr_t callHost(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
    /// Copies the plug-in's properties into the effect record.
    void publishProperties();

    vst::AEffect effect{};
    vst::HostCallback hostCallback;
    TimeInfo hostTime;
    vst::ERect editorRect{};
    std::unique_ptr<PluginBase> plugin;  // last: destroyed before the record it reports to
};

}  // namespace gorak
