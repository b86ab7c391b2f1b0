#pragma once
// SynthCore with an editor attached: every parameter change, whichever thread makes it (the host,
// a queued parameter event, a program change, a restored state), moves the editor's control, and
// the output levels reach its meters. The formats whose plug-in object has Gorak's editor derive
// from it; the editor itself is the format's to make and to attach.

#include "editor/SynthEditor.h"
#include "plugin/SynthCore.h"

namespace gorak {

class SynthCoreWithEditor : public SynthCore {
public:
    /// The editor the changes reach, or none. Attach it while no other thread calls in, and
    /// detach it (null) before it goes.
    void attachEditor(SynthEditor* editor) { attached = editor; }

    void setParameter(int32_t index, float value) override;
    void setProgram(int32_t program) override;
    void meterChanged(int32_t index, float value) override;

private:
    SynthEditor* attached = nullptr;
};

}  // namespace gorak
