#pragma once
// SynthCore with its editor attached: parameter, program and meter changes also reach the window.

#include "editor/SynthEditor.h"
#include "plugin/SynthCore.h"

namespace gorak {

class SynthPlugin : public SynthCore {
public:
    explicit SynthPlugin(HostCallbacks* host, EditorServices editorServices = defaultEditorServices());
    ~SynthPlugin() override;

    void setParameter(int32_t index, float value) override;
    void setProgram(int32_t program) override;
    void meterChanged(int32_t index, float value) override;

    /// The editor the base owns; null when it could not be created.
    SynthEditor* getSynthEditor() const { return synthEditor; }

    /// True when the editor could not be created; the entry then refuses the object.
    bool creationFailed = false;

private:
    SynthEditor* synthEditor = nullptr;  // owned by the base
};

}  // namespace gorak
