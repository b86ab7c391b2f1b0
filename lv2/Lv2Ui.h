#pragma once
// Gorak's editor as an LV2 UI (an X11 UI inside the window the host gives): the same SynthEditor,
// on a plug-in object of its own that mirrors the plug-in's values. Every value the editor sets
// goes to the plug-in as a write of its parameter port; program steps and names go as patch:Set
// messages through the event port, and the plug-in reports the program it plays through its
// notify port. The meters follow the plug-in's two level ports.
//
// Everything here runs on the host's user-interface thread.

#include "editor/SynthEditor.h"
#include "lv2/Lv2Uris.h"
#include "plugin/HostCallbacks.h"
#include "plugin/PluginBase.h"
#include "plugin/SynthProgram.h"

#include <lv2/ui/ui.h>

#include <cstdint>
#include <memory>

namespace gorak::lv2 {

class Lv2Ui final : private HostCallbacks, public PluginBase {
public:
    /// The UI with its window open inside the host's parent window, or null when the host gives
    /// no parent window or URID map, or the window cannot be made.
    static std::unique_ptr<Lv2Ui> create(LV2UI_Write_Function write, LV2UI_Controller controller,
                                         const LV2_Feature* const* features);
    ~Lv2Ui() override;

    /// The editor's own window, for the host to embed.
    LV2UI_Widget widget() const;
    void portEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer);
    /// Handles the window's input and redraws what changed; 0 while the UI stays open.
    int idleWindow();

    // What the editor asks of its plug-in object.
    void setParameter(int32_t index, float value) override;
    float getParameter(int32_t index) override;
    void setProgram(int32_t program) override;
    void setProgramName(const char* name) override;
    void getProgramName(char* name) override;

    SynthEditor& editor() { return *synthEditor; }

private:
    Lv2Ui(LV2UI_Write_Function write, LV2UI_Controller controller, const LV2_URID_Map& map);

    // HostCallbacks: the editor's host operations.
    void wantEvents(int32_t /*filter*/) override {}
    const TimeInfo* getTimeInfo(int32_t /*mask*/) override { return nullptr; }
    void automate(int32_t /*index*/, float /*value*/) override {}
    void beginEdit(int32_t index) override;
    void endEdit(int32_t index) override;
    void updateDisplay() override {}
    void idle() override {}

    void readProgramState(const LV2_Atom& atom);
    void writeParameterPort(int32_t index, float value);
    /// patch:Set of the program or of its name to the plug-in; patch:Get when both are null.
    void sendPatch(const int32_t* program, const char* name);

    LV2UI_Write_Function write;
    LV2UI_Controller controller;
    Lv2Uris uris;
    LV2_URID_Map map;
    const LV2UI_Touch* touch = nullptr;
    float values[kNumParameters]{};
    char programName[kProgramNameFieldSize]{};
    SynthEditor* synthEditor = nullptr;  // owned by the base
};

}  // namespace gorak::lv2
