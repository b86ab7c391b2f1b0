#pragma once
// What the editor asks of the plug-in it edits, and nothing more. Each format implements it in
// its own way: VST 2 through SynthPlugin (the core and the host's callback), the LV2 UI through
// port writes and messages to the plug-in in another binary. The way back is SynthEditor's:
// setParameter moves a control to a value set elsewhere, setMeter shows an output level.
//
// The editor calls all of these on the host's user-interface thread.

#include "editor/RandomPatch.h"

#include <cstdint>

namespace gorak {

class EditorController {
public:
    /// The value a parameter has now, for the controls of a window that opens.
    virtual float parameterValue(int32_t index) = 0;

    /// A gesture on a control: its start, every value it sets (the plug-in takes the value and
    /// the host records it as automation), its end.
    virtual void beginEdit(int32_t index) = 0;
    virtual void setParameterAutomated(int32_t index, float value) = 0;
    virtual void endEdit(int32_t index) = 0;

    /// The program the plug-in plays, 0..63.
    virtual int32_t currentProgram() = 0;
    /// A step of the program keys: program (0..63) becomes current with its values, and the host
    /// is asked to show it.
    virtual void selectProgram(int32_t program) = 0;

    /// The current program takes the patch's 62 values and its name as one change; the host is
    /// asked to refresh what it shows, not told of each value as automation.
    virtual void applyRandomPatch(const RandomPatch& patch) = 0;

protected:
    ~EditorController() = default;
};

}  // namespace gorak
