#pragma once
// The host-independent base of the plug-in object: the requests a host makes, with the answers a
// plug-in gives when it does not override them, the host operations the plug-in may call, and
// the properties the host reads from the effect record. The VST adapter (vst/) maps the host's
// binary interface onto this class; tests drive it directly.

#include "engine/MidiEvent.h"
#include "plugin/HostCallbacks.h"
#include "plugin/PluginEditor.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace gorak {

/// What a host reads of one output pin; getOutputProperties writes label and flags only.
struct PinProperties {
    char label[64];
    int32_t flags;
};

enum PinFlags : int32_t {
    kPinIsActive = 1 << 0,
    kPinIsStereo = 1 << 1,
};

/// Values of the effect record that the plug-in sets and the adapter publishes.
struct PluginProperties {
    int32_t numPrograms = 0;
    int32_t numParams = 0;
    int32_t numInputs = 1;
    int32_t numOutputs = 2;
    int32_t uniqueID = 0;
    int32_t version = 1;
    int32_t initialDelay = 0;
    bool canProcessReplacing = false;
    bool isSynth = false;
    bool hasEditor = false;
};

class PluginBase {
public:
    /// host may be null: the object then works without a host and keeps the default properties.
    PluginBase(HostCallbacks* host, int32_t programCount, int32_t parameterCount);
    /// Deletes the editor, after every derived destructor has run.
    virtual ~PluginBase();
    PluginBase(const PluginBase&) = delete;
    PluginBase& operator=(const PluginBase&) = delete;

    // Requests from the host. Text buffers are the host's; see HostText.h for their capacities.
    virtual void setParameter(int32_t /*index*/, float /*value*/) {}
    virtual float getParameter(int32_t /*index*/) { return 0.0f; }
    virtual void process(float** /*inputs*/, float** /*outputs*/, int32_t /*sampleFrames*/) {}
    virtual void processReplacing(float** /*inputs*/, float** /*outputs*/, int32_t /*sampleFrames*/) {}
    virtual void setProgram(int32_t program);
    virtual void setProgramName(const char* /*name*/) {}
    virtual void getProgramName(char* name);
    virtual void getParameterLabel(int32_t index, char* label);
    virtual void getParameterDisplay(int32_t index, char* text);
    virtual void getParameterName(int32_t index, char* name);
    virtual void setSampleRate(float /*rate*/) {}
    virtual void setBlockSize(int32_t /*frames*/) {}
    virtual void suspend() {}
    virtual void resume() {}
    virtual int32_t processEvents(const MidiEvent* /*events*/, int32_t /*count*/) { return 0; }
    virtual bool getProgramNameIndexed(int32_t category, int32_t index, char* name);
    virtual bool getOutputProperties(int32_t /*index*/, PinProperties* /*properties*/) { return false; }
    /// 1 yes, -1 no, 0 don't know.
    virtual int32_t canDo(const char* /*text*/) { return 0; }

    int32_t getProgram() const { return curProgram.load(std::memory_order_relaxed); }
    const PluginProperties& getProperties() const { return pluginProperties; }
    PluginEditor* getEditor() const { return editor.get(); }

    // Host operations. Each does nothing when the object has no host.
    /// Sets the parameter, then reports the change to the host; NaN and the infinities are ignored.
    void setParameterAutomated(int32_t index, float value);
    void wantEvents(int32_t filter = 1);
    const TimeInfo* getTimeInfo(int32_t mask);
    void beginEdit(int32_t index);
    void endEdit(int32_t index);
    void updateDisplay();

protected:
    void setNumInputs(int32_t count) { pluginProperties.numInputs = count; }
    void setNumOutputs(int32_t count) { pluginProperties.numOutputs = count; }
    void setUniqueID(int32_t id) { pluginProperties.uniqueID = id; }
    void canProcessReplacing(bool state = true) { pluginProperties.canProcessReplacing = state; }
    void isSynth(bool state = true) { pluginProperties.isSynth = state; }
    /// Takes ownership of the editor and announces it in the properties.
    void setEditor(std::unique_ptr<PluginEditor> newEditor);

    HostCallbacks* host;
    std::atomic<int32_t> curProgram{0};

private:
    PluginProperties pluginProperties;
    std::unique_ptr<PluginEditor> editor;
};

}  // namespace gorak
