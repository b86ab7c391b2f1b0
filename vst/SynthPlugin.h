#pragma once
// The VST 2 plug-in object: SynthCore with its editor attached. Parameter, program and meter
// changes also reach the window, and the editor's requests become the core's operations and the
// VST 2 host's callbacks (automation, gestures, display updates).

#include "editor/EditorController.h"
#include "editor/SynthEditor.h"
#include "plugin/SynthCore.h"
#include "vst/HostCallbacks.h"

#include <memory>

namespace gorak {

class SynthPlugin : public SynthCore, private EditorController {
public:
    /// host may be null: the editor's requests then reach the core alone.
    explicit SynthPlugin(HostCallbacks* host, EditorServices editorServices = defaultEditorServices());
    ~SynthPlugin() override;

    void setParameter(int32_t index, float value) override;
    void setProgram(int32_t program) override;
    void meterChanged(int32_t index, float value) override;

    /// The editor; null when it could not be created.
    SynthEditor* getSynthEditor() const { return synthEditor.get(); }

    /// True when the editor could not be created; the entry then refuses the object.
    bool creationFailed = false;

    /// Sets the parameter, then reports the change to the host; NaN and the infinities are ignored.
    void setParameterAutomated(int32_t index, float value) override;

private:
    // What the editor asks of the plug-in.
    float parameterValue(int32_t index) override { return getParameter(index); }
    void beginEdit(int32_t index) override;
    void endEdit(int32_t index) override;
    int32_t currentProgram() override { return getProgram(); }
    void selectProgram(int32_t program) override;
    void applyRandomPatch(const RandomPatch& patch) override;

    HostCallbacks* host;
    std::unique_ptr<SynthEditor> synthEditor;  // last: destroyed first, while the core still exists
};

}  // namespace gorak
