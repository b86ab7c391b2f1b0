// gorak-host editor: the plug-in's editor in a real window, keys and clicks, and a screenshot.

#include "tools/host/CommandLine.h"
#include "tools/host/Commands.h"
#include "tools/host/FileIdentity.h"
#include "tools/host/HostWindow.h"
#include "tools/host/OutputFile.h"
#include "tools/host/PluginInstance.h"
#include "tools/host/PluginSession.h"
#include "tools/host/ThreadCpuClock.h"
#include "gui/PngEncoder.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace gorak::host {

// Repeats values set elsewhere in this file: the option list and the 500 ms default in
// runEditorCommand, the 25 ms interval, the empty window's size and the key names. Change them
// together.
const char* const kEditorHelp =
    "usage: gorak-host editor PLUGIN --png FILE [--key KEY ...] [--press KEY ...] [--click X,Y ...]\n"
    "         [--wait MS] [--reopen]\n"
    "\n"
    "Opens PLUGIN's editor in a top-level window of the size effEditGetRect gives (an X11 window\n"
    "on Linux: run under xvfb-run; a Win32 window on Windows or Wine), calls effEditIdle every\n"
    "25 ms, sends the keys and clicks in the order given, waits, and saves a screenshot of the\n"
    "window as PNG. A plug-in without an editor gets an empty window of 320 x 200 and no\n"
    "effEditOpen; the command then saves the screenshot and exits with status 3.\n"
    "\n"
    "  --png FILE     the screenshot to write (required)\n"
    "  --key KEY      effEditKeyDown: a character (r) or a key name: left right up down return\n"
    "                 escape tab back; may be repeated\n"
    "  --press KEY    a real key press and release, as the keyboard makes them (XTest on X11,\n"
    "                 SendInput on Windows), to the window that has the keyboard focus, with no\n"
    "                 effEditKeyDown; the same KEY names; may be repeated. The keys that reach\n"
    "                 the host window itself are printed\n"
    "  --click X,Y    a left click at X,Y of the window (inside it: X from 0 to its width - 1,\n"
    "                 Y from 0 to its height - 1): XTest on X11, posted mouse messages on\n"
    "                 Windows; may be repeated\n"
    "  --wait MS      idle time after the last key or click before the screenshot (default 500);\n"
    "                 the CPU time this thread spent in it (effEditIdle included) is printed\n"
    "  --reopen       call effEditOpen a second time without effEditClose, as some hosts do,\n"
    "                 before the keys and clicks\n";

namespace {

// Sleep between idle rounds; the --wait time is also divided by it to get a number of rounds.
constexpr auto kIdleInterval = std::chrono::milliseconds(25);
// Four rounds, about 100 ms, let the editor react before the next step.
constexpr int kIdleCallsAfterAction = 4;
constexpr int32_t kEmptyWindowWidth = 320;
constexpr int32_t kEmptyWindowHeight = 200;

struct KeyName {
    const char* name;
    uint8_t virtualKey;
};

// The names are matched exactly, in lower case. The error text in readActions lists them too.
constexpr KeyName kKeyNames[] = {
    {"left", vst::VKEY_LEFT}, {"right", vst::VKEY_RIGHT}, {"up", vst::VKEY_UP}, {"down", vst::VKEY_DOWN},
    {"return", vst::VKEY_RETURN}, {"escape", vst::VKEY_ESCAPE}, {"tab", vst::VKEY_TAB}, {"back", vst::VKEY_BACK},
};

// One step of the script. With neither flag set it is a --key, sent through effEditKeyDown. Clicks
// use x and y, real key presses use keyText, and plain keys use key.
struct EditorAction {
    bool isClick = false;
    bool isKeyPress = false;  // a real key press rather than effEditKeyDown
    std::string keyText;
    vst::VstKeyCode key{};
    int32_t x = 0, y = 0;
};

// Fills either character or virt and leaves the other fields zero: "r" sets character to 114,
// "left" sets virt. A single character is taken as it is, and empty or unknown text returns false.
bool parseKey(const std::string& text, vst::VstKeyCode& key)
{
    key = vst::VstKeyCode{};
    if (text.size() == 1) {
        // Going through unsigned char keeps bytes above 127 from turning into negative character
        // codes.
        key.character = static_cast<unsigned char>(text[0]);
        return true;
    }
    for (const KeyName& name : kKeyNames) {
        if (text == name.name) {
            key.virt = name.virtualKey;
            return true;
        }
    }
    return false;
}

// Reads "12,34" as x 12 and y 34, and writes x and y only on success. The upper limits are checked
// in runEditorCommand, once the window's size is known.
bool parseClick(const std::string& text, int32_t& x, int32_t& y)
{
    char* end = nullptr;
    const long column = std::strtol(text.c_str(), &end, 10);
    // end equal to the start means that no digits were read, as in ",5".
    if (end == text.c_str() || *end != ',')
        return false;
    const char* rowText = end + 1;
    const long row = std::strtol(rowText, &end, 10);
    // Text after the second number is refused, so "1,2,3" fails.
    if (end == rowText || *end != '\0' || column < 0 || row < 0)
        return false;
    x = static_cast<int32_t>(column);
    y = static_cast<int32_t>(row);
    return true;
}

/// Actions in the order given on the command line, keys and clicks mixed.
bool readActions(const CommandLine& commandLine, std::vector<EditorAction>& actions, std::string& error)
{
    // Walks the options as stored, because asking by name would lose the order between keys and
    // clicks. Other options, such as png and wait, pass through without adding an action.
    for (const auto& [name, value] : commandLine.options) {
        EditorAction action;
        // A real press is sent by its text, so keyText keeps it; parseKey below then serves to
        // check the name.
        if (name == "press") {
            action.isKeyPress = true;
            action.keyText = value;
        }
        if ((name == "key" || name == "press") && !parseKey(value, action.key)) {
            error = "--key " + value + ": give a character or one of left right up down return escape tab back";
            return false;
        }
        if (name == "click") {
            action.isClick = true;
            if (!parseClick(value, action.x, action.y)) {
                error = "--click " + value + ": give X,Y";
                return false;
            }
        }
        if (name == "key" || name == "press" || name == "click")
            actions.push_back(action);
    }
    return true;
}

// Runs the window's event loop for the given number of rounds, each followed by a sleep, so 4
// calls take about 100 ms. effEditIdle goes out only with editorOpen set: pass false before
// effEditOpen has succeeded and after effEditClose.
void idleFor(vst::AEffect* effect, HostWindow& window, bool editorOpen, int calls)
{
    for (int i = 0; i < calls; ++i) {
        window.pumpEvents();
        if (editorOpen)
            dispatch(effect, vst::effEditIdle);
#if defined(_WIN32)
        Sleep(static_cast<DWORD>(kIdleInterval.count()));
#else
        std::this_thread::sleep_for(kIdleInterval);
#endif
    }
}

/// The screenshot through a temporary file, as render writes its WAV files.
bool savePng(const std::string& path, const Screenshot& screenshot, std::string& error)
{
    const std::vector<uint8_t> png = encodePng(screenshot.rgb.data(), screenshot.width, screenshot.height);
    OutputFile file;
    // The chain stops at the first step that fails, so commit is not reached after a failed write.
    return file.open(path, error) && file.write(png.data(), png.size(), error) && file.commit(error);
}

}  // namespace

// Checks the command line, loads the plug-in, starts a session, opens the editor in a window,
// plays the actions, waits and saves the picture. Up to the loading of the library a failure
// returns at once. From then on a failure sets status instead, and later steps test it, so that
// control always reaches the teardown at the end: editor, window, session, active host, library.
// Keep early returns out of that part.
int runEditorCommand(const std::vector<std::string>& words)
{
    CommandLine commandLine;
    std::string error;
    int64_t waitMilliseconds = 500;
    std::vector<EditorAction> actions;
    // The checks run left to right and stop at the first failure, so error holds the message of
    // that one. readActions needs the options that parseCommandLine has stored.
    const bool ok = parseCommandLine(words, {{"png", true}, {"key", true}, {"press", true}, {"click", true}, {"wait", true}, {"reopen", false}},
                                     commandLine, error)
                    && readInteger(commandLine, "wait", 0, 600000, waitMilliseconds, error)
                    && readActions(commandLine, actions, error);
    // When parsing succeeded but PLUGIN or --png is missing, error is still empty and the general
    // text is printed instead.
    if (!ok || commandLine.positional.size() != 1 || commandLine.value("png").empty()) {
        std::fprintf(stderr, "gorak-host editor: %s\n%s", error.empty() ? "give one PLUGIN and --png FILE" : error.c_str(),
                     kEditorHelp);
        return kExitUsage;
    }
    const std::string pluginPath = commandLine.positional[0];
    const std::string pngPath = commandLine.value("png");
    // "-" stands for stdout, so it is not compared as a file. The check comes before anything is
    // opened for writing, so the plug-in cannot be overwritten by its own screenshot.
    if (pngPath != "-" && isSameFile(pngPath, pluginPath)) {
        std::fprintf(stderr, "gorak-host editor: --png %s is the plug-in: give another file\n", pngPath.c_str());
        return kExitUsage;
    }

    PluginLibrary library;
    if (!openPluginLibrary(pluginPath, library, error)) {
        std::fprintf(stderr, "gorak-host editor: %s\n", error.c_str());
        return kExitInputOutput;
    }
    // Declared outside the block below, whose end destroys session and host before the library
    // they use is closed.
    int status = kExitSuccess;
    {
        HostContext host;
        // Set before the session is built and started. It points to a local object, so it is
        // cleared again before the block ends.
        setActiveHost(&host);
        PluginSession session(library, host);
        if (!session.start(SessionSettings{}, error)) {
            std::fprintf(stderr, "gorak-host editor: %s\n", error.c_str());
            status = exitStatusOf(session.failure());
        }
        vst::AEffect* effect = session.effect();
        // status is tested first, so the flags are read only after a successful start.
        const bool hasEditor = status == kExitSuccess && (effect->flags & vst::effFlagsHasEditor) != 0;
        int32_t width = kEmptyWindowWidth;
        int32_t height = kEmptyWindowHeight;
        if (hasEditor) {
            host.phase = "editor";
            // The plug-in answers by pointing rect at a rectangle of its own. It stays null if the
            // plug-in writes nothing, and a rectangle without width or height is refused as well.
            vst::ERect* rect = nullptr;
            dispatch(effect, vst::effEditGetRect, 0, 0, &rect);
            if (rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top) {
                std::fprintf(stderr, "gorak-host editor: effEditGetRect gave no rectangle\n");
                status = kExitPluginFailure;
            } else {
                // The size is a difference because the rectangle need not start at 0: left 10 and
                // right 650 give a width of 640.
                width = rect->right - rect->left;
                height = rect->bottom - rect->top;
            }
        }
        // Runs before the window exists, so a click outside it ends the command without opening
        // the editor. In a window 320 wide, X 319 passes and 320 does not. Setting status also
        // limits the message to the first bad click.
        for (const EditorAction& action : actions) {
            if (status == kExitSuccess && action.isClick && (action.x >= width || action.y >= height)) {
                std::fprintf(stderr, "gorak-host editor: --click %d,%d: the window is %d x %d; give X from 0 to %d and "
                                     "Y from 0 to %d\n",
                             action.x, action.y, width, height, width - 1, height - 1);
                status = kExitUsage;
            }
        }
        // Stays null after an earlier failure; the steps below test it before they use the window.
        std::unique_ptr<HostWindow> window;
        if (status == kExitSuccess) {
            window = HostWindow::create(width, height, error);
            if (window == nullptr) {
                std::fprintf(stderr, "gorak-host editor: %s\n", error.c_str());
                status = kExitInputOutput;
            }
        }
        bool editorOpen = false;
        // A plug-in without an editor still gets its window, but editorOpen stays false and
        // idleFor then sends no effEditIdle.
        if (window != nullptr && hasEditor) {
            editorOpen = dispatch(effect, vst::effEditOpen, 0, window->displayHandle(), window->parentHandle()) != 0;
            if (!editorOpen) {
                std::fprintf(stderr, "gorak-host editor: effEditOpen answered 0\n");
                status = kExitPluginFailure;
            }
        }
        if (window != nullptr && status == kExitSuccess) {
            idleFor(effect, *window, editorOpen, kIdleCallsAfterAction);
            if (editorOpen && commandLine.has("reopen")) {
                // editorOpen stays true whatever this call answers, since the first open
                // succeeded; effEditClose is still sent once at the end.
                if (dispatch(effect, vst::effEditOpen, 0, window->displayHandle(), window->parentHandle()) == 0) {
                    std::fprintf(stderr, "gorak-host editor: the second effEditOpen answered 0\n");
                    status = kExitPluginFailure;
                }
                idleFor(effect, *window, editorOpen, kIdleCallsAfterAction);
            }
            // A failed click or key press leaves this loop only. The wait still runs, and the
            // screenshot is skipped because it tests status.
            for (const EditorAction& action : actions) {
                if (action.isClick) {
                    if (!window->pressButton(action.x, action.y, error)) {
                        std::fprintf(stderr, "gorak-host editor: %s\n", error.c_str());
                        status = kExitInputOutput;
                        break;
                    }
                    // Two rounds with the button held, so the editor can handle the press before
                    // the release arrives.
                    idleFor(effect, *window, editorOpen, 2);
                    window->releaseButton(action.x, action.y, error);
                } else if (action.isKeyPress) {
                    if (!window->typeKey(action.keyText, error)) {
                        std::fprintf(stderr, "gorak-host editor: %s\n", error.c_str());
                        status = kExitInputOutput;
                        break;
                    }
                } else {
                    // The character travels as index, the virtual key as value and the modifier as
                    // the float argument. The modifier is 0 here, as parseKey never sets one.
                    dispatch(effect, vst::effEditKeyDown, action.key.character, action.key.virt, nullptr,
                             static_cast<float>(action.key.modifier));
                }
                idleFor(effect, *window, editorOpen, kIdleCallsAfterAction);
            }
            // What the open editor costs while nothing changes: this thread's CPU time during the wait.
            const double idleStart = threadCpuSeconds();
            // Whole intervals plus one: 500 ms give 21 rounds, and 0 ms still gives one, so events
            // are pumped before the capture.
            const int idleCalls = static_cast<int>(waitMilliseconds / kIdleInterval.count()) + 1;
            idleFor(effect, *window, editorOpen, idleCalls);
            const double idleCpu = threadCpuSeconds() - idleStart;
            Screenshot screenshot;
            if (status == kExitSuccess && !window->capture(screenshot, error)) {
                std::fprintf(stderr, "gorak-host editor: %s\n", error.c_str());
                status = kExitInputOutput;
            } else if (status == kExitSuccess && !savePng(pngPath, screenshot, error)) {
                std::fprintf(stderr, "gorak-host editor: %s\n", error.c_str());
                status = kExitInputOutput;
            } else if (status == kExitSuccess) {
                std::FILE* summary = pngPath == "-" ? stderr : stdout;  // "-": the picture is on stdout
                std::fprintf(summary, "%s: %d x %d screenshot of %s\n", pngPath.c_str(), screenshot.width,
                             screenshot.height, hasEditor ? "the editor" : "an empty host window");
                // The seconds are the nominal sleep time, 21 rounds giving 0.525 s; the time spent
                // inside the calls is not in it.
                std::fprintf(summary, "waiting: %.4f s CPU in %d idle rounds over %.2f s\n", idleCpu, idleCalls,
                             idleCalls * kIdleInterval.count() / 1000.0);
                std::fprintf(summary, "keys at the host window:");
                for (const std::string& key : window->keysReceived())
                    std::fprintf(summary, " %s", key.c_str());
                std::fprintf(summary, "\n");
            }
        }
        // Depends on editorOpen and not on status, so an opened editor is closed after a failure
        // too. The extra round pumps events while the window still exists.
        if (editorOpen) {
            dispatch(effect, vst::effEditClose);
            idleFor(effect, *window, false, 1);
        }
        // Decided last, so status 3 means that the empty window's screenshot was written.
        if (status == kExitSuccess && !hasEditor) {
            std::fprintf(stderr, "gorak-host editor: %s has no editor (flags %d)\n", pluginPath.c_str(),
                         effect->flags);
            status = kExitNoEditor;
        }
        // The window goes while the session is still running; left to the end of the block, it
        // would outlive session.stop().
        window.reset();
        session.stop();
        setActiveHost(nullptr);
    }
    closePluginLibrary(library);
    return status;
}

}  // namespace gorak::host
