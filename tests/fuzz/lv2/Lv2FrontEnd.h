#pragma once
// The LV2 front end: a hostile LV2 host playing one life of the bundle's plug-in and its UI per
// input, reached only through the two libraries' lv2_descriptor and lv2ui_descriptor. The input
// picks instantiation at any rate and with odd features, activate and deactivate in any order,
// ports connected, left unconnected or reconnected between runs, run with 0 to 32768 frames into
// buffers of exactly that size (and far more with the outputs unconnected), the event port's
// sequence of any shape and size (MIDI of any length, patch:Set and patch:Get with any property
// and value, time:Position with any tempo and speed, atoms whose sizes lie), the state saved into
// a store that may fail and restored from a retrieve function that answers with the saved state,
// with wrong types, sizes and values, or with nothing; and the UI instantiated in a window of the
// host's (or a window that does not exist), idled, clicked and keyed, sent port events of any
// size and format, its writes forwarded to the plug-in or echoed back into it.
//
// Besides the shared checks (tests/fuzz/FrontEnd.h) it checks what crosses back: the level ports
// finite and bounded while the life is clean, the notify port holding a sequence that lies inside
// the host's buffer, the state's strings ending in their zero, and every write and touch of the UI
// naming a port it may write, with the size its format has.

#include "lv2/Lv2Names.h"
#include "tests/fuzz/EditorGestures.h"
#include "tests/fuzz/FrontEnd.h"
#include "tests/fuzz/GuardedBuffer.h"
#include "tests/fuzz/ParentWindow.h"
#include "tests/fuzz/lv2/AtomWriter.h"
#include "tests/fuzz/lv2/HostUrids.h"

#include <lv2/core/lv2.h>
#include <lv2/log/log.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>

#include <cstdarg>
#include <memory>
#include <string>
#include <vector>

namespace gorak::fuzz {

class Lv2FrontEnd final : public FrontEnd {
public:
    /// The bundle's plug-in and UI libraries; window: the parent for the UI, or null when there
    /// is no display.
    static std::unique_ptr<FrontEnd> create(const std::string& bundle, ParentWindow* window, std::string& error);
    Lv2FrontEnd(void* pluginLibrary, const LV2_Descriptor& plugin, void* uiLibrary, const LV2UI_Descriptor& ui,
                ParentWindow* window);
    ~Lv2FrontEnd() override;

private:
    static constexpr uint32_t kControlPorts = lv2::kEventsInPort;  // the parameters come first
    /// Calls made from inside the UI's callbacks nest at most this deep.
    static constexpr int32_t kMostNestedCalls = 3;
    static constexpr const char* kBundlePath = "/nowhere/Gorak.lv2/";

    struct Stored {
        uint32_t key;
        Bytes value;
        uint32_t type;
    };
    /// What the host does when the UI writes to a port.
    enum class UiWrites { kForward, kEchoBack, kIgnore };
    /// How the host's retrieve function answers a restore.
    enum RetrieveMode : uint8_t { kRetrieveSaved, kRetrieveNothing, kRetrieveHostile };

    void beginLife() override;
    void endLife() override;
    void request(uint8_t choice) override;

    // The plug-in's requests.
    void instantiate();
    void startLikeAHost();
    void cleanupPlugin();
    void activate();
    void deactivate();
    void run();
    void playPhrase();
    void queueMidi();
    void queuePatchSet();
    void queuePatchGet();
    void queuePatchPut();
    void queuePosition();
    void queueAnyAtom();
    void setParameterPort();
    void connectPort();
    void saveState();
    void restoreState();
    void askExtensionData();
    // The UI's requests.
    void instantiateUi();
    void cleanupUi();
    void sendPortEvent();
    void idleUi();
    void mouseGesture();
    void keyInTheWindow();
    void setUiReactions();

    // Helpers.
    void instantiateAt(double rate, uint8_t features);
    void runBlock(uint32_t frames, uint8_t connections, uint8_t sequenceShape);
    /// The run's sequence atom around the queued events, its shape described for the trace.
    Bytes sequenceOf(uint8_t shape, std::string& described);
    void checkNotify(GuardedBuffer& notify);
    void forwardToUi(GuardedBuffer* notify);
    void portEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer);
    void deliverUiInput();
    void queueEvent(const Bytes& atom);
    /// Atoms from the input; every value of their vectors counts as sent to the plug-in.
    AtomWriter atomWriter();
    void setPort(uint32_t port, float value);

    static void uiWrite(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t format,
                        const void* buffer);
    static void uiTouch(LV2UI_Feature_Handle handle, uint32_t port, bool grabbed);
    static int uiResize(LV2UI_Feature_Handle handle, int width, int height);
    static int logPrintf(LV2_Log_Handle handle, LV2_URID type, const char* format, ...);
    static int logVprintf(LV2_Log_Handle handle, LV2_URID type, const char* format, va_list arguments);
    static LV2_State_Status store(LV2_State_Handle handle, uint32_t key, const void* value, size_t size,
                                  uint32_t type, uint32_t flags);
    static const void* retrieve(LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type,
                                uint32_t* flags);
    void wrote(uint32_t port, uint32_t size, uint32_t format, const void* buffer);
    const void* answer(uint32_t key, size_t* size, uint32_t* type);

    void* pluginLibrary;
    const LV2_Descriptor& plugin;
    void* uiLibrary;
    const LV2UI_Descriptor& ui;
    ParentWindow* window;
    EditorGestures gestures;
    HostUrids urids;

    // What the features hand the plug-in and the UI: valid as long as they may use them.
    LV2UI_Touch uiTouchFeature{this, &Lv2FrontEnd::uiTouch};
    LV2UI_Resize uiResizeFeature{this, &Lv2FrontEnd::uiResize};
    LV2_Log_Log logFeature{this, &Lv2FrontEnd::logPrintf, &Lv2FrontEnd::logVprintf};
    bool running = false;  // inside run, where a host's printf may lock or write

    // The life being played.
    LV2_Handle instance = nullptr;
    LV2UI_Handle uiInstance = nullptr;
    float parameters[64]{};  // the host's control input ports
    float spare[64]{};       // somewhere else a port may be connected to
    Bytes pendingEvents;     // the events of the next run, each with its time
    std::vector<Stored> saved;
    int32_t failingStoreFrom = -1;  // the store's first failing call; -1: it never fails
    int32_t storeCalls = 0;
    RetrieveMode retrieveMode = kRetrieveSaved;
    std::vector<std::unique_ptr<GuardedBuffer>> answers;  // alive while a restore runs
    UiWrites uiWrites = UiWrites::kForward;
    bool echoTouches = false;
    float meters[2]{};
};

}  // namespace gorak::fuzz
