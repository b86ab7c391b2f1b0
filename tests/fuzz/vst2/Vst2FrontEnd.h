#pragma once
// The VST 2 front end: a hostile host playing one whole life of a plug-in binary per input,
// reached only through its exported entry and its effect record. The input picks the requests
// (every opcode, with valid and odd arguments and buffers of the sizes hosts really give),
// parameter values of any bit pattern, event lists of any content, blocks of 0 to 8192 frames
// into buffers of exactly that size, odd sample rates and block sizes, mains on and off in any
// order, the editor opened, idled, clicked, dragged and closed, and what the host does when the
// plug-in calls back (closing the editor from inside a gesture's callback, for one). The checks
// are the shared ones (tests/fuzz/FrontEnd.h).

#include "tests/fuzz/EditorGestures.h"
#include "tests/fuzz/FrontEnd.h"
#include "tests/fuzz/ParentWindow.h"
#include "tools/host/PluginLibrary.h"
#include "vst/VstAbi.h"

#include <cstdint>
#include <memory>
#include <string>

namespace gorak::fuzz {

class Vst2FrontEnd final : public FrontEnd {
public:
    /// The plug-in binary loaded through its exported entry; window: the parent for the editor,
    /// or null when there is no display.
    static std::unique_ptr<FrontEnd> create(const std::string& plugin, ParentWindow* window, std::string& error);
    Vst2FrontEnd(const host::PluginLibrary& library, ParentWindow* window);
    ~Vst2FrontEnd() override;

private:
    // A life: the entry, the requests the input picks, effClose.
    void beginLife() override;
    void endLife() override;
    void request(uint8_t choice) override;
    bool canGoOn() const override { return effect != nullptr; }

    struct Reaction {
        int32_t kind = 0;
        int32_t remaining = 0;
        int32_t index = 0;
        float value = 0.0f;
    };
    static constexpr int32_t kReactionSlots = 7;

    static intptr_t VST_CALLBACK hostCallback(vst::AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                                              void* ptr, float opt);
    intptr_t answer(int32_t opcode, int32_t index, intptr_t value, float opt);
    void react(int32_t slot);

    // The requests, one per slot of the input's request byte.
    void processReplacing();
    void processAccumulating();
    void sendEvents();
    void setParameter();
    void getParameter();
    void switchMains();
    void setSampleRate();
    void setBlockSize();
    void keyDown();
    void openEditor();
    void idleEditor();
    void closeEditor();
    void mouseGesture();
    void queryText();
    void setProgram();
    void setProgramName();
    void setTimeInfo();
    void setReaction();
    void rawRequest();
    void setBlockSizeAndSampleRate();
    void getEditorRect();
    void canDo();
    void startLikeAHost();
    void playPhrase();
    void keyInTheWindow();

    // Helpers.
    void processBlock(bool replacing);
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f);
    void render(bool replacing, int32_t frames, float prefill);
    void sendMidi(const uint8_t (*messages)[4], int32_t count);
    void openEditorWith(void* parent, intptr_t value);
    void deliverInput();

    host::PluginLibrary library;
    ParentWindow* window;
    EditorGestures gestures;

    // The life being played.
    vst::AEffect* effect = nullptr;
    Reaction reactions[kReactionSlots];
    bool givesTime = true;
    vst::VstTimeInfo time{};
};

}  // namespace gorak::fuzz
