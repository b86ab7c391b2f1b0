#pragma once
// Gorak's editor as an LV2 UI (an X11 UI inside the window the host gives): the same SynthEditor,
// whose requests become writes of the plug-in's ports and messages to it (Lv2Plugin.h describes
// both sides):
// - a gesture on a control writes that parameter's port, between the host's touch calls;
// - a program step sends a patch:Set of #program; a random patch one patch:Put with the 62 values
//   and the name;
// - the plug-in's ProgramState reports bring the program it plays and its values: the controls
//   follow them, and the host's ports that differ from them are written, so that the host shows
//   and saves what plays;
// - the meters follow the plug-in's two level ports.
// The UI keeps what the host's ports hold as far as it knows (from the host's port events and its
// own writes), and the program number.
//
// Everything here runs on the host's user-interface thread.

#include "editor/EditorController.h"
#include "editor/SynthEditor.h"
#include "lv2/Lv2Uris.h"

#include <lv2/ui/ui.h>

#include <cstdint>
#include <memory>

namespace gorak::lv2 {

class Lv2Ui final : private EditorController {
public:
    /// The UI with its window open inside the host's parent window, or null when the host gives
    /// no parent window or URID map, or the window cannot be made.
    static std::unique_ptr<Lv2Ui> create(LV2UI_Write_Function write, LV2UI_Controller controller,
                                         const LV2_Feature* const* features,
                                         EditorServices services = defaultEditorServices());
    ~Lv2Ui();
    Lv2Ui(const Lv2Ui&) = delete;
    Lv2Ui& operator=(const Lv2Ui&) = delete;

    /// The editor's own window, for the host to embed.
    LV2UI_Widget widget() const;
    void portEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer);
    /// Handles the window's input and redraws what changed; 0 while the UI stays open.
    int idleWindow();

    SynthEditor& editor() { return *synthEditor; }

private:
    Lv2Ui(LV2UI_Write_Function write, LV2UI_Controller controller, const LV2_URID_Map& map);

    // What the editor asks of the plug-in.
    float parameterValue(int32_t index) override;
    void beginEdit(int32_t index) override;
    void setParameterAutomated(int32_t index, float value) override;
    void endEdit(int32_t index) override;
    int32_t currentProgram() override { return playedProgram; }
    void selectProgram(int32_t program) override;
    void applyRandomPatch(const RandomPatch& patch) override;

    void readProgramState(const LV2_Atom& atom);
    void writeParameterPort(int32_t index, float value);
    /// Sends the message forged into message to the plug-in's event port.
    void sendMessage(const LV2_Atom& message);
    void askForReport();

    LV2UI_Write_Function write;
    LV2UI_Controller controller;
    Lv2Uris uris;
    LV2_URID_Map map;
    const LV2UI_Touch* touch = nullptr;
    float portValues[kNumParameters]{};  // what the host's parameter ports hold, as far as the UI knows
    int32_t playedProgram = 0;  // the program the plug-in reported, or the one the UI last asked for
    std::unique_ptr<SynthEditor> synthEditor;
};

}  // namespace gorak::lv2
