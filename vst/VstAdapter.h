#pragma once
// Presents the VST 2 plug-in object (SynthPlugin) to a VST 2 host: owns the effect record the
// host sees, turns each host request into one call of the plug-in object, answers the requests
// that only a VST 2 host makes (canDo, the output pins, the plug-in's category), asks the host
// for MIDI on resume and for its tempo at every block, and implements the editor's host
// operations with the host's callback.

#include "vst/HostCallbacks.h"
#include "vst/SynthPlugin.h"
#include "vst/VstAbi.h"

#include <memory>
#include <optional>

namespace gorak {

/// The unique ID "GORK", first letter in the most significant byte.
constexpr int32_t kGorakUniqueID = ('G' << 24) | ('O' << 16) | ('R' << 8) | 'K';

/// Builds the plug-in object for a host, or returns null when it cannot be built.
using PluginFactory = std::unique_ptr<SynthPlugin> (*)(HostCallbacks* host);

class VstAdapter final : public HostCallbacks {
public:
    /// The effect record of a new plug-in object, or null when memory is short or the factory
    /// gives no object. The record lives until the host's effClose.
    static vst::AEffect* create(vst::HostCallback hostCallback, PluginFactory makePlugin);

    void automate(int32_t index, float value) override;
    void beginEdit(int32_t index) override;
    void endEdit(int32_t index) override;
    void updateDisplay() override;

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
    /// The host's tempo for the coming block, when its time record gives one.
    std::optional<double> hostTempo();
    intptr_t callHost(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

    vst::AEffect effect{};
    vst::HostCallback hostCallback;
    vst::ERect editorRect{};
    std::unique_ptr<SynthPlugin> plugin;  // last: destroyed before the record it reports to
};

}  // namespace gorak
