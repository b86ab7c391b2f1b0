#pragma once
// A hostile host: it plays one whole life of a plug-in from a fuzz input. The plug-in is the
// built binary, reached only through its exported entry and its effect record. The input picks
// the requests (every opcode, with valid and odd arguments and buffers of the sizes hosts really
// give), parameter values of any bit pattern, event lists of any content, blocks of 0 to 8192
// frames into buffers of exactly that size, odd sample rates and block sizes, mains on and off in
// any order, the editor opened, idled, clicked, dragged and closed, and what the host does when
// the plug-in calls back (closing the editor from inside a gesture's callback, for one).
//
// Besides what the sanitizers catch, it checks two things itself: while every value it has sent
// is finite and in range, every output sample is finite and bounded; and no text the plug-in
// writes runs past the buffer the host gave (guard bytes behind every buffer).

#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/ParentWindow.h"
#include "vst/VstAbi.h"

#include <cstdint>
#include <string>

namespace gorak::fuzz {

class GuardedBuffer;

/// The largest output sample the checks accept while the host has sent only values in range.
constexpr float kOutputBound = 64.0f;

/// At most this many frames (four of the longest blocks) are rendered in one life, so that every
/// input runs quickly; the soak renders for hours.
constexpr int64_t kFramesPerLife = 1 << 15;

class HostileHost {
public:
    /// window: the parent for the editor, or null when there is no display.
    HostileHost(vst::EntryProc entry, ParentWindow* window);

    /// Plays one life: the entry, the requests the input picks, effClose. Returns the first fault
    /// found (empty when none). With trace, every request is written to it, one a line.
    std::string play(const uint8_t* data, size_t size, std::string* trace = nullptr);

private:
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
    void sendMouse(const MouseEvent& event);
    void sentValue(float value);
    void sentSampleRate(float rate);
    int32_t chooseIndex();
    float chooseValue();
    void checkText(const char* request, GuardedBuffer& buffer, bool mustTerminate);
    void fault(const std::string& what);
    void note(const char* format, ...);

    vst::EntryProc entry;
    ParentWindow* window;

    // The life being played.
    FuzzInput* in = nullptr;
    std::string* trace = nullptr;
    vst::AEffect* effect = nullptr;
    std::string finding;
    bool clean = true;  // no finite value outside 0..1 sent so far
    int64_t framesLeft = 0;
    int32_t depth = 0;  // calls made from inside the plug-in's callbacks
    Reaction reactions[kReactionSlots];
    bool givesTime = true;
    vst::VstTimeInfo time{};
    int32_t heldButtons = 0;
};

}  // namespace gorak::fuzz
