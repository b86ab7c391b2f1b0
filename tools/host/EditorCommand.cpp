// gorak-host editor: the plug-in's editor in a real window, keys and clicks, and a screenshot,
// in steps: the plan (the command line), the opening of the plug-in, its window and its editor,
// the actions and the wait, and the screenshot with its report.

#include "tools/host/CommandLine.h"
#include "tools/host/Commands.h"
#include "tools/host/FileIdentity.h"
#include "tools/host/HostWindow.h"
#include "tools/host/OutputFile.h"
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

const char* const kEditorUsage = "gorak-host editor PLUGIN -o FILE.png [--key KEY ...] [--click X,Y ...] [options]";

const char* const kEditorHelp =
    "gorak-host editor: opens a VST 2 plug-in's editor in a window, as a DAW shows it, sends it\n"
    "keys and clicks, and saves a screenshot as PNG: to see the editor, or to test it.\n"
    "\n"
    "usage: gorak-host editor PLUGIN --png FILE [--key KEY ...] [--press KEY ...] [--click X,Y ...]\n"
    "         [--wait MS] [--reopen]\n"
    "\n"
    "The window has the size effEditGetRect gives: an X11 window on Linux (run under xvfb-run on a\n"
    "machine without a display), a Win32 window on Windows or Wine. effEditIdle comes every 25 ms;\n"
    "the keys and clicks go in the order given, then the wait, then the screenshot. A plug-in\n"
    "without an editor gets an empty window of 320 x 200 and no effEditOpen; the command then\n"
    "saves the screenshot and exits with status 3.\n"
    "\n"
    "  -o, --png FILE the screenshot to write (required)\n"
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

constexpr const char* kCommand = "editor";
constexpr auto kIdleInterval = std::chrono::milliseconds(25);
// Four rounds of 25 ms give the editor about 100 ms to react before the next action.
constexpr int kIdleCallsAfterAction = 4;
// The size for a plug-in without an editor. Clicks are checked against it just as against a real
// editor's size.
constexpr int32_t kEmptyWindowWidth = 320;
constexpr int32_t kEmptyWindowHeight = 200;

const std::vector<OptionSpec> kEditorOptions = {{"png", true, 'o'}, {"key", true},  {"press", true},
                                                {"click", true},    {"wait", true}, {"reopen", false}};

struct KeyName {
    const char* name;
    NamedKey key;
};

constexpr KeyName kKeyNames[] = {
    {"left", NamedKey::Left},     {"right", NamedKey::Right},   {"up", NamedKey::Up},   {"down", NamedKey::Down},
    {"return", NamedKey::Return}, {"escape", NamedKey::Escape}, {"tab", NamedKey::Tab}, {"back", NamedKey::Back},
};

// With both flags false the action is a key handed to the session. playActions tests isClick
// first, then isKeyPress.
struct EditorAction {
    bool isClick = false;
    bool isKeyPress = false;  // a real key press rather than effEditKeyDown
    std::string keyText;
    EditorKey key;
    int32_t x = 0, y = 0;
};

struct EditorPlan {
    std::string pluginPath;
    std::string pngPath;
    // readInteger leaves this default alone when --wait is not given.
    int64_t waitMilliseconds = 500;
    std::vector<EditorAction> actions;
    bool reopen = false;
};

/// The plug-in, its editor and the host's window, as far as they opened.
struct EditorRun {
    // Members are destroyed in reverse order, so the window goes first, then the session, and the
    // module last. Keep the module declared before the session it made.
    std::unique_ptr<PluginModule> module;
    std::unique_ptr<PluginSession> session;
    std::unique_ptr<HostWindow> window;
    // hasEditor is what the plug-in offers; editorOpen is true only between a successful
    // openEditor and closeEditor, and decides whether idle and close calls are made.
    bool hasEditor = false;
    bool editorOpen = false;
    int32_t width = kEmptyWindowWidth;
    int32_t height = kEmptyWindowHeight;
};

// One byte is taken as the character itself; anything longer must equal a name in the table, in
// lower case. Empty text and a character of several bytes, such as an accented letter in UTF-8,
// are refused.
bool parseKey(const std::string& text, EditorKey& key)
{
    key = EditorKey{};
    if (text.size() == 1) {
        key.character = text[0];
        return true;
    }
    for (const KeyName& name : kKeyNames) {
        if (text == name.name) {
            key.named = name.key;
            return true;
        }
    }
    return false;
}

// For "40,12" the first strtol stops at the comma with 40, and the second starts behind it and
// must stop at the end of the text with 12. "40", ",12" and "40,12x" all fail, and x and y are
// written only on success. The upper bounds wait until the window's size is known.
bool parseClick(const std::string& text, int32_t& x, int32_t& y)
{
    char* end = nullptr;
    const long column = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != ',')
        return false;
    const char* rowText = end + 1;
    const long row = std::strtol(rowText, &end, 10);
    if (end == rowText || *end != '\0' || column < 0 || row < 0)
        return false;
    x = static_cast<int32_t>(column);
    y = static_cast<int32_t>(row);
    return true;
}

/// Actions in the order given on the command line, keys and clicks mixed.
bool readActions(const CommandLine& commandLine, std::vector<EditorAction>& actions, std::string& error)
{
    // options keeps the command line's order across names, which is what lets "--key r --click 5,5
    // --key a" play in just that order. Options that are not actions pass through without being
    // added.
    for (const auto& [name, value] : commandLine.options) {
        EditorAction action;
        if (name == "press") {
            action.isKeyPress = true;
            // The text is kept because typeKey takes the name, not the parsed key. parseKey below
            // still runs for --press, to refuse an unknown name before any plug-in is loaded.
            action.keyText = value;
        }
        if ((name == "key" || name == "press") && !parseKey(value, action.key)) {
            error = "--" + name + " " + value + ": give a character or one of left right up down return escape tab back";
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

bool planEditor(const std::vector<std::string>& words, EditorPlan& plan, std::string& error)
{
    CommandLine commandLine;
    if (!parseCommandLine(words, kEditorOptions, commandLine, error)
        || !readInteger(commandLine, "wait", 0, 600000, plan.waitMilliseconds, error)
        || !readActions(commandLine, plan.actions, error))
        return false;
    if (commandLine.positional.size() != 1) {
        // A count that is neither one nor zero is at least two, so positional[1] exists; it is the
        // first word too many.
        error = commandLine.positional.empty() ? "give the PLUGIN whose editor to open"
                                               : strayWordMessage(commandLine.positional[1], kEditorOptions, "one PLUGIN");
        return false;
    }
    plan.pluginPath = commandLine.positional[0];
    plan.pngPath = commandLine.value("png");
    plan.reopen = commandLine.has("reopen");
    // Catches an absent option and an empty value such as "--png=" alike.
    if (plan.pngPath.empty()) {
        error = "--png FILE is required (or -o FILE)";
        return false;
    }
    return true;
}

// Needs run.window to exist. Each round handles the window's events, then lets an open editor do
// its idle work, then sleeps, so calls rounds take at least about calls times 25 ms.
void idleFor(EditorRun& run, int calls)
{
    for (int i = 0; i < calls; ++i) {
        run.window->pumpEvents();
        if (run.editorOpen)
            run.session->idleEditor();
#if defined(_WIN32)
        Sleep(static_cast<DWORD>(kIdleInterval.count()));
#else
        std::this_thread::sleep_for(kIdleInterval);
#endif
    }
}

/// The plug-in switched on, the window of its editor's size, and the editor open in it.
int openEditorWindow(const EditorPlan& plan, EditorRun& run)
{
    std::string error;
    // Each early return below leaves run filled only as far as it got; closeEditorWindow copes
    // with that, so nothing is undone here.
    run.module = openPluginModule(plan.pluginPath, error);
    if (run.module == nullptr)
        return reportFailure(kCommand, kExitInputOutput, error);
    run.session = run.module->newSession();
    // The exit status depends on the cause: a refused setting counts as a usage error, any other
    // failed start as the plug-in's failure.
    if (!run.session->start(SessionSettings{}, error))
        return reportFailure(kCommand, exitStatusOf(run.session->failure()), error);
    run.hasEditor = run.session->hasEditor();
    // The size is asked for before the window is made, because the window is created to fit it.
    // Without an editor the width and height keep their 320 x 200 defaults.
    if (run.hasEditor && !run.session->editorSize(run.width, run.height, error))
        return reportFailure(kCommand, kExitPluginFailure, error);
    // This could not be checked with the command line, as only now is the size known. In a window
    // 320 wide, X = 319 is the last column and 320 is refused. No window has been opened yet at
    // this point.
    for (const EditorAction& action : plan.actions) {
        if (action.isClick && (action.x >= run.width || action.y >= run.height))
            return reportFailure(kCommand, kExitUsage,
                                 "--click " + std::to_string(action.x) + "," + std::to_string(action.y) + ": the window is "
                                     + std::to_string(run.width) + " x " + std::to_string(run.height) + "; give X from 0 to "
                                     + std::to_string(run.width - 1) + " and Y from 0 to " + std::to_string(run.height - 1));
    }
    run.window = HostWindow::create(run.width, run.height, error);
    if (run.window == nullptr)
        return reportFailure(kCommand, kExitInputOutput, error);
    if (run.hasEditor) {
        run.editorOpen = run.session->openEditor(*run.window, error);
        if (!run.editorOpen)
            return reportFailure(kCommand, kExitPluginFailure, error);
    }
    // Gives the new window and editor their first rounds before any action or screenshot.
    idleFor(run, kIdleCallsAfterAction);
    return kExitSuccess;
}

/// The second open (--reopen), then the keys and clicks in order, each followed by idle calls.
int playActions(const EditorPlan& plan, EditorRun& run)
{
    std::string error;
    int status = kExitSuccess;
    if (run.editorOpen && plan.reopen) {
        // Opens again with no closeEditor between. A failure is reported and kept in status, so
        // the loop below plays no action, but the idle rounds still run.
        if (!run.session->openEditor(*run.window, error))
            status = reportFailure(kCommand, kExitPluginFailure, "the second " + error);
        idleFor(run, kIdleCallsAfterAction);
    }
    for (const EditorAction& action : plan.actions) {
        if (status != kExitSuccess)
            break;
        if (action.isClick) {
            if (!run.window->pressButton(action.x, action.y, error))
                return reportFailure(kCommand, kExitInputOutput, error);
            // Holds the button down for two rounds, about 50 ms, so the editor can handle the
            // press before the release arrives.
            idleFor(run, 2);
            run.window->releaseButton(action.x, action.y, error);
        } else if (action.isKeyPress) {
            if (!run.window->typeKey(action.keyText, error))
                return reportFailure(kCommand, kExitInputOutput, error);
        } else {
            // Goes straight to the session and so does not depend on which window has the keyboard
            // focus, unlike typeKey above.
            run.session->sendEditorKey(action.key);
        }
        idleFor(run, kIdleCallsAfterAction);
    }
    return status;
}

/// The screenshot through a temporary file, as render writes its WAV files.
bool savePng(const std::string& path, const Screenshot& screenshot, std::string& error)
{
    const std::vector<uint8_t> png = encodePng(screenshot.rgb.data(), screenshot.width, screenshot.height);
    OutputFile file;
    // The chain stops at the first failure, so commit is reached only after the whole picture has
    // been written, and error holds the reason of the step that failed.
    return file.open(path, error) && file.write(png.data(), png.size(), error) && file.commit(error);
}

/// The wait (its CPU time is what the open editor costs while nothing changes), then the
/// screenshot and the summary.
int waitAndSave(const EditorPlan& plan, EditorRun& run, bool save)
{
    const double idleStart = threadCpuSeconds();
    // Whole intervals plus one: 500 ms gives 500 / 25 + 1 = 21 rounds, and 0 ms still gives one,
    // so pending events are handled at least once before the screenshot.
    const int idleCalls = static_cast<int>(plan.waitMilliseconds / kIdleInterval.count()) + 1;
    idleFor(run, idleCalls);
    // Counts only this thread's CPU time, so work the plug-in does on other threads is not in it,
    // and the sleeps add next to nothing.
    const double idleCpu = threadCpuSeconds() - idleStart;
    // After a failed action the wait still takes place, but no picture is written.
    if (!save)
        return kExitSuccess;
    std::string error;
    Screenshot screenshot;
    if (!run.window->capture(screenshot, error) || !savePng(plan.pngPath, screenshot, error))
        return reportFailure(kCommand, kExitInputOutput, error);
    std::FILE* summary = plan.pngPath == "-" ? stderr : stdout;  // "-": the picture is on stdout
    std::fprintf(summary, "%s: %d x %d screenshot of %s\n", plan.pngPath.c_str(), screenshot.width, screenshot.height,
                 run.hasEditor ? "the editor" : "an empty host window");
    // The seconds are worked out from the rounds, not measured: 21 rounds count as 0.525 s, even
    // if slow idle calls made the wait longer.
    std::fprintf(summary, "waiting: %.4f s CPU in %d idle rounds over %.2f s\n", idleCpu, idleCalls,
                 idleCalls * kIdleInterval.count() / 1000.0);
    std::fprintf(summary, "keys at the host window:");
    for (const std::string& key : run.window->keysReceived())
        std::fprintf(summary, " %s", key.c_str());
    std::fprintf(summary, "\n");
    return kExitSuccess;
}

// Works on a run that opened only in part, since each step is skipped or harmless when its object
// is missing. The order matters: the editor is closed while its window still exists, the window
// goes next, and the session stops last.
void closeEditorWindow(EditorRun& run)
{
    if (run.editorOpen) {
        run.session->closeEditor();
        run.editorOpen = false;
        // One more round handles events left over from closing. editorOpen is already false, so
        // the closed editor gets no idle call.
        idleFor(run, 1);
    }
    run.window.reset();
    if (run.session != nullptr)
        run.session->stop();
}

}  // namespace

int runEditorCommand(const std::vector<std::string>& words)
{
    EditorPlan plan;
    std::string error;
    if (!planEditor(words, plan, error))
        return reportUsageError(kCommand, error);
    // "-" stands for standard output and has no file to compare. The test comes before the plug-in
    // is loaded, so the screenshot cannot replace the plug-in's own file.
    if (plan.pngPath != "-" && isSameFile(plan.pngPath, plan.pluginPath))
        return reportFailure(kCommand, kExitUsage, "--png " + plan.pngPath + " is the plug-in: give another file");
    EditorRun run;
    int status = openEditorWindow(plan, run);
    // A failed opening skips the actions and the wait, as there may be no window to idle on, and
    // goes straight to the closing below.
    if (status == kExitSuccess) {
        status = playActions(plan, run);
        const int saved = waitAndSave(plan, run, status == kExitSuccess);
        // The first failure wins: the result of the save counts only if the actions went well.
        status = status == kExitSuccess ? saved : status;
    }
    // Decided only after the screenshot has been saved, so this exit status still comes with a
    // picture of the empty window. It has to precede the closing, while the session is still
    // running to give its reason.
    if (status == kExitSuccess && !run.hasEditor)
        status = reportFailure(kCommand, kExitNoEditor,
                               plan.pluginPath + " has no editor (" + run.session->editorAbsence() + ")");
    closeEditorWindow(run);
    return status;
}

}  // namespace gorak::host
