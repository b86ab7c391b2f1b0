// gorak-lv2-host ui: the plug-in and its X11 UI together, as a host runs them: the UI inside a
// window of the host's, its port writes and messages delivered to the plug-in between blocks,
// and the plug-in's output ports and notifications delivered back to the UI.

#include "gui/PngEncoder.h"
#include "lv2/Lv2Names.h"
#include "tools/host/CommandLine.h"
#include "tools/lv2host/Commands.h"
#include "tools/lv2host/Lv2Session.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/patch/patch.h>
#include <lv2/ui/ui.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

namespace gorak::lv2host {

using namespace gorak::host;

// A single Host object ties the plug-in session, the X window and the UI together, and its address
// is the controller that the UI hands back to writePort. Everything advances through round(): it
// gives the plug-in what the UI queued, runs one block, passes changed ports and notifications to
// the UI and lets it idle. Clicks and key presses are faked on the X server between rounds, so
// their effect shows up only in the rounds that follow. The plug-in and the UI library are opened
// before the window, and closeUi() takes things down with the library last, since the UI's code
// lives in it.
const char* const kUiHelp =
    "usage: gorak-lv2-host ui BUNDLE [--click X,Y ...] [--press KEY ...] [--play] [--png FILE]\n"
    "\n"
    "Runs the bundle's plug-in and its X11 UI (under xvfb-run on a machine without a display):\n"
    "the UI in a window of the host's, blocks of 256 frames between idles, the UI's port writes\n"
    "and messages given to the plug-in, the plug-in's output ports and notifications given to the\n"
    "UI. Then the clicks (XTest) and real key presses (XTest; KEY a character or left right up\n"
    "down), in order. --play holds a note, so that the meters move. Prints the program the\n"
    "plug-in last reported, whether the host's ports hold the values it plays, and what the UI\n"
    "wrote.\n";

namespace {

constexpr int32_t kBlock = 256;
// Each round sleeps 10 ms, so an action gets at least 120 ms and 12 blocks (3072 frames) to pass
// from the UI to the plug-in and back.
constexpr int kRoundsAfterAction = 12;

// Must stay at the same address from the UI's instantiation to its cleanup, because the UI holds a
// pointer to it as its controller.
struct Host {
    Lv2Session session;
    Display* display = nullptr;
    Window window = 0;
    const LV2UI_Descriptor* descriptor = nullptr;
    LV2UI_Handle ui = nullptr;
    // Null when the UI offers no idle interface; round() then skips the call.
    const LV2UI_Idle_Interface* idle = nullptr;
    // Indexed like the session's ports; playUi() sizes it before the first round.
    std::vector<float> delivered;         // control port values last given to the UI
    // Stored as 64-bit words because atoms must be aligned to 8 bytes.
    std::vector<std::vector<uint64_t>> messages;  // atoms from the UI for the next block
    int portWrites = 0;
    // -1 until the plug-in's first report of a program.
    int reportedProgram = -1;
    std::string reportedName;
    std::vector<float> reportedValues;
    bool play = false;
    // Keeps the note-on to the first round with --play; no note-off follows, so the note is held.
    bool noteSent = false;
};

// The write function given to the UI. Plain floats (protocol 0) go straight into the port's value,
// where the next block finds them; atoms are queued for round(). Other protocols or sizes are
// ignored.
void writePort(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer)
{
    auto* host = static_cast<Host*>(controller);
    if (protocol == 0 && size == sizeof(float)) {
        // Writes to a port without a control value are neither stored nor counted.
        if (float* value = host->session.controlPort(port)) {
            std::memcpy(value, buffer, sizeof(float));
            ++host->portWrites;
        }
    } else if (protocol == host->session.urids().id(LV2_ATOM__eventTransfer) && size >= sizeof(LV2_Atom)) {
        // The buffer is the UI's and the atom is used only in a later block, so it is copied. The
        // size is rounded up to whole words: 20 bytes take 3 words, 24 bytes.
        std::vector<uint64_t> atom((size + 7) / 8, 0);
        std::memcpy(atom.data(), buffer, size);
        host->messages.push_back(std::move(atom));
    }
}

// Picks the program number, name and values out of a program state object and ignores other atoms.
// A property absent from the object leaves the value of an earlier report in place.
void readReport(Host& host, const LV2_Atom& atom)
{
    UridTable& urids = host.session.urids();
    if (atom.type != urids.id(LV2_ATOM__Object))
        return;
    const auto& object = reinterpret_cast<const LV2_Atom_Object&>(atom);
    if (object.body.otype != urids.id(gorak::lv2::kProgramStateUri))
        return;
    const LV2_Atom* program = nullptr;
    const LV2_Atom* name = nullptr;
    const LV2_Atom* values = nullptr;
    // The closing 0 ends the list of key and pointer pairs; a key that is not found leaves its
    // pointer null.
    lv2_atom_object_get(&object, urids.id(gorak::lv2::kProgramUri), &program, urids.id(gorak::lv2::kProgramNameUri),
                        &name, urids.id(gorak::lv2::kValuesUri), &values, 0);
    if (program != nullptr)
        host.reportedProgram = reinterpret_cast<const LV2_Atom_Int*>(program)->body;
    if (name != nullptr)
        host.reportedName = static_cast<const char*>(LV2_ATOM_BODY_CONST(name));
    if (values != nullptr) {
        const auto* vector = reinterpret_cast<const LV2_Atom_Vector*>(values);
        // The floats start right behind the vector's header, which is what one step past the
        // struct gives.
        const auto* first = reinterpret_cast<const float*>(vector + 1);
        // The atom's size counts the vector's own 8-byte body header as well: a size of 20 means
        // (20 - 8) / 4 = 3 floats.
        host.reportedValues.assign(first, first + (vector->atom.size - sizeof(LV2_Atom_Vector_Body)) / sizeof(float));
    }
}

/// One block of the plug-in, then the UI's share: port events and an idle.
void round(Host& host)
{
    Lv2Session& session = host.session;
    session.beginBlock(120.0);
    if (host.play && !host.noteSent) {
        // Note-on on the first channel, key 45, velocity 100.
        const uint8_t note[3] = {0x90, 45, 100};
        session.addMidi(0, note, 3);
        host.noteSent = true;
    }
    for (const std::vector<uint64_t>& message : host.messages)
        session.addAtom(*reinterpret_cast<const LV2_Atom*>(message.data()));
    // Emptied before the UI is called below, so that what it writes from there waits for the next
    // block.
    host.messages.clear();
    session.run(kBlock);

    std::vector<PortBuffer>& ports = session.ports();
    const uint32_t eventTransfer = session.urids().id(LV2_ATOM__eventTransfer);
    for (uint32_t i = 0; i < ports.size(); ++i) {
        const PortBuffer& port = ports[i];
        const bool isControl = port.kind == PortBuffer::Kind::kControlIn || port.kind == PortBuffer::Kind::kControlOut;
        // Compared byte for byte, so a port that holds NaN is not sent again in each round. A
        // value the UI wrote itself differs from the last one delivered and is therefore echoed
        // back to it.
        if (isControl && std::memcmp(&port.control, &host.delivered[i], sizeof(float)) != 0) {
            host.delivered[i] = port.control;
            host.descriptor->port_event(host.ui, i, sizeof(float), 0, &port.control);
        }
        if (port.kind == PortBuffer::Kind::kAtomOut) {
            const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*>(port.atom.data());
            LV2_ATOM_SEQUENCE_FOREACH(sequence, event)
            {
                // The report is read here for printReport() too; the UI gets the same atom
                // unchanged.
                readReport(host, event->body);
                // The length covers the atom's header and its body, as the event transfer protocol
                // asks.
                host.descriptor->port_event(host.ui, i, static_cast<uint32_t>(sizeof(LV2_Atom) + event->body.size),
                                            eventTransfer, &event->body);
            }
        }
    }
    // The host acts on none of its own X events; they are fetched and dropped so that the queue
    // does not grow.
    XSync(host.display, False);
    while (XPending(host.display) > 0) {
        XEvent event;
        XNextEvent(host.display, &event);
    }
    if (host.idle != nullptr)
        host.idle->idle(host.ui);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// Plays one --click or --press through the XTest extension, so that it reaches the UI as real
// input does. Returns false with a message when the text cannot be understood or the keyboard
// lacks the key; nothing is sent then.
bool fakeInput(Host& host, const std::pair<std::string, std::string>& action, std::string& error)
{
    Display* display = host.display;
    if (action.first == "click") {
        int x = 0, y = 0;
        if (std::sscanf(action.second.c_str(), "%d,%d", &x, &y) != 2) {
            error = "--click " + action.second + ": give X,Y";
            return false;
        }
        int rootX = 0, rootY = 0;
        Window child = 0;
        // XTest places the pointer in root window coordinates, while X,Y count from the host
        // window's corner.
        XTranslateCoordinates(display, host.window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
        XTestFakeButtonEvent(display, Button1, True, CurrentTime);
        XSync(display, False);
        // The UI runs two rounds with the button down, so that it meets press and release in
        // separate idles.
        round(host);
        round(host);
        XTestFakeButtonEvent(display, Button1, False, CurrentTime);
        XSync(display, False);
        return true;
    }
    const std::string& key = action.second;
    const KeySym symbol = key == "left" ? XK_Left : key == "right" ? XK_Right : key == "up" ? XK_Up
                          : key == "down" ? XK_Down : key.size() == 1 ? XStringToKeysym(key.c_str()) : NoSymbol;
    // 0 is never a valid keycode, so it stands both for an unknown name and for a symbol that no
    // key produces.
    const KeyCode code = symbol != NoSymbol ? XKeysymToKeycode(display, symbol) : 0;
    if (code == 0) {
        error = "--press " + key + ": no such key";
        return false;
    }
    // Press and release go out together; the rounds that let the UI react are run by playUi().
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
    return true;
}

bool screenshot(Host& host, const std::string& path)
{
    // The same size as the window made in openUiWindow(); XGetImage fails when the rectangle
    // reaches outside the window. Change both together.
    XImage* image = XGetImage(host.display, host.window, 0, 0, 720,
                              201, AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    std::vector<uint8_t> rgb;
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            // Takes red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7, the cast
            // dropping the rest: 0x123456 gives 0x12, 0x34, 0x56. The rows follow each other
            // without padding.
            rgb.push_back(static_cast<uint8_t>(pixel >> 16));
            rgb.push_back(static_cast<uint8_t>(pixel >> 8));
            rgb.push_back(static_cast<uint8_t>(pixel));
        }
    }
    const bool written = writePngFile(path, rgb.data(), image->width, image->height);
    XDestroyImage(image);
    return written;
}

/// The UI's library and descriptor, found through lilv as a host finds them.
struct UiLibrary {
    // From dlopen; the descriptor in Host points into this library, so it must stay loaded until
    // the UI is cleaned up.
    void* handle = nullptr;
    std::string bundle;
};

/// The command line: one BUNDLE and the options; false with the message.
bool planUi(const std::vector<std::string>& words, CommandLine& commandLine, std::string& error)
{
    // A wrong number of bundles returns false with error still empty; runUiCommand() then supplies
    // the text.
    return parseCommandLine(words, {{"click", true}, {"press", true}, {"play", false}, {"png", true}}, commandLine,
                            error)
           && commandLine.positional.size() == 1;
}

/// The plug-in switched on, the UI's library loaded and its descriptor found.
bool openPluginAndUi(const std::string& bundlePath, Host& host, UiLibrary& library, std::string& error)
{
    if (!host.session.open(bundlePath, 44100.0, kBlock, error))
        return false;
    LilvUIs* uis = lilv_plugin_get_uis(host.session.plugin());
    const LilvUI* lilvUi = nullptr;
    // With several UIs the last one listed is kept.
    LILV_FOREACH (uis, i, uis)
        lilvUi = lilv_uis_get(uis, i);
    if (lilvUi == nullptr) {
        error = "the plug-in has no UI";
        return false;
    }
    char* binary = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_binary_uri(lilvUi)), nullptr);
    char* bundle = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_bundle_uri(lilvUi)), nullptr);
    // Copied into a string because the node's text belongs to the UI collection, which is freed
    // before the comparison below.
    const std::string uiUri = lilv_node_as_uri(lilv_ui_get_uri(lilvUi));
    library.bundle = bundle;
    lilv_free(bundle);
    // RTLD_NOW makes a library with unresolved functions fail here rather than in the middle of a
    // run.
    library.handle = dlopen(binary, RTLD_NOW | RTLD_LOCAL);
    lilv_free(binary);
    lilv_uis_free(uis);
    const auto entry = library.handle != nullptr
                           ? reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(library.handle, "lv2ui_descriptor"))
                           : nullptr;
    // The library numbers its descriptors from 0 and returns null past the last. If the library or
    // its entry is missing, the loop does not run and the check below reports it.
    for (uint32_t i = 0; entry != nullptr && entry(i) != nullptr; ++i) {
        if (uiUri == entry(i)->URI)
            host.descriptor = entry(i);
    }
    if (host.descriptor == nullptr) {
        error = "the UI library has no descriptor for " + uiUri;
        return false;
    }
    return true;
}

/// The host's window on the X display, and the UI instantiated inside it.
bool openUiWindow(Host& host, const UiLibrary& library, std::string& error)
{
    host.display = XOpenDisplay(nullptr);
    if (host.display == nullptr) {
        error = "cannot open the X display (run under xvfb-run)";
        return false;
    }
    const int screen = DefaultScreen(host.display);
    host.window = XCreateSimpleWindow(host.display, RootWindow(host.display, screen), 0, 0, 720, 201, 0,
                                      BlackPixel(host.display, screen), 0x303030);
    XMapRaised(host.display, host.window);
    // Makes sure that the server has the window before the UI, which may use a connection of its
    // own, gets it as parent.
    XSync(host.display, False);

    // The window's id itself travels in the data pointer, not the address of a variable holding
    // it.
    LV2_Feature parent{LV2_UI__parent, reinterpret_cast<void*>(host.window)};
    LV2_Feature idleFeature{LV2_UI__idleInterface, nullptr};
    LV2_Feature map{LV2_URID__map, host.session.urids().map()};
    LV2_Feature unmap{LV2_URID__unmap, host.session.urids().unmap()};
    // The null entry marks the end of the list.
    const LV2_Feature* features[] = {&map, &unmap, &parent, &idleFeature, nullptr};
    LV2UI_Widget widget = nullptr;
    host.session.activate();
    // &host is the controller that writePort() casts back; a wrong type here would not be noticed
    // by the compiler.
    host.ui = host.descriptor->instantiate(host.descriptor, lilv_node_as_uri(lilv_plugin_get_uri(host.session.plugin())),
                                           library.bundle.c_str(), &writePort, &host, &widget, features);
    if (host.ui == nullptr || widget == nullptr) {
        error = "the UI cannot be instantiated";
        return false;
    }
    host.idle = static_cast<const LV2UI_Idle_Interface*>(host.descriptor->extension_data(LV2_UI__idleInterface));
    return true;
}

/// As hosts do, the UI first hears every control port's value; then the clicks and key presses
/// in order, each followed by rounds; then a patch:Get of the host's own, so that the plug-in
/// reports what it plays now.
bool playUi(Host& host, const CommandLine& commandLine, std::string& error)
{
    // NaN matches no ordinary value, so the first round sends the UI all control ports. This must
    // come before any round, which indexes the list by port.
    host.delivered.assign(host.session.ports().size(), NAN);
    for (int i = 0; i < kRoundsAfterAction; ++i)
        round(host);
    bool played = true;
    // The options are kept as name and value pairs, so clicks and key presses can be mixed in one
    // sequence.
    for (const auto& action : commandLine.options) {
        if (action.first != "click" && action.first != "press")
            continue;
        if (!fakeInput(host, action, error)) {
            played = false;
            // Leaves the loop rather than the function, so that the final request still goes out
            // and the report is up to date.
            break;
        }
        for (int i = 0; i < kRoundsAfterAction; ++i)
            round(host);
    }
    // 32 bytes; the empty object needs 16, 8 for the atom's header and 8 for the object's.
    std::vector<uint64_t> get(4, 0);
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, host.session.urids().map());
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(get.data()), get.size() * sizeof(uint64_t));
    LV2_Atom_Forge_Frame frame;
    lv2_atom_forge_object(&forge, &frame, 0, host.session.urids().id(LV2_PATCH__Get));
    lv2_atom_forge_pop(&forge, &frame);
    // Queued like a message from the UI, so the next round hands it to the plug-in, and
    // readReport() picks up the answer.
    host.messages.push_back(get);
    for (int i = 0; i < kRoundsAfterAction; ++i)
        round(host);
    return played;
}

/// What the plug-in last reported and what the host's ports hold.
void printReport(Host& host)
{
    std::vector<PortBuffer>& ports = host.session.ports();
    // The size is checked first, so the loop never reads past the reported values; without any
    // report the answer is "no".
    bool portsHoldValues = host.reportedValues.size() == static_cast<size_t>(gorak::kNumParameters);
    // Relies on port i being parameter i. The comparison is exact, and the loop ends at the first
    // difference.
    for (int32_t i = 0; portsHoldValues && i < gorak::kNumParameters; ++i)
        portsHoldValues = *host.session.controlPort(static_cast<uint32_t>(i)) == host.reportedValues[static_cast<size_t>(i)];
    std::printf("program: %d\n", host.reportedProgram);
    std::printf("program name: %s\n", host.reportedName.c_str());
    std::printf("ports hold the values the plug-in plays: %s\n", portsHoldValues ? "yes" : "no");
    std::printf("port writes by the UI: %d\n", host.portWrites);
    std::printf("meters: %.4f %.4f\n", static_cast<double>(*host.session.controlPort("meter_left")),
                static_cast<double>(*host.session.controlPort("meter_right")));
    // Nine significant digits are enough to tell any two floats apart.
    for (int32_t i = 0; i < gorak::kNumParameters; ++i)
        std::printf("port %s: %.9g\n", ports[static_cast<size_t>(i)].symbol.c_str(),
                    static_cast<double>(*host.session.controlPort(static_cast<uint32_t>(i))));
}

// The UI goes first, while its parent window and the display still exist, and the library last,
// because cleanup() runs code from it.
void closeUi(Host& host, UiLibrary& library)
{
    host.descriptor->cleanup(host.ui);
    XDestroyWindow(host.display, host.window);
    XCloseDisplay(host.display);
    host.session.deactivate();
    dlclose(library.handle);
}

}  // namespace

int runUiCommand(const std::vector<std::string>& words)
{
    CommandLine commandLine;
    std::string error;
    if (!planUi(words, commandLine, error)) {
        std::fprintf(stderr, "gorak-lv2-host ui: %s\n%s", error.empty() ? "give one BUNDLE" : error.c_str(), kUiHelp);
        return kExitUsage;
    }
    Host host;
    host.play = commandLine.has("play");
    UiLibrary library;
    // The window step needs the descriptor and the session from the first step, so it runs only
    // when that succeeded.
    if (!openPluginAndUi(commandLine.positional[0], host, library, error) || !openUiWindow(host, library, error)) {
        std::fprintf(stderr, "gorak-lv2-host ui: %s\n", error.c_str());
        return kExitFailure;
    }
    int status = kExitSuccess;
    if (!playUi(host, commandLine, error)) {
        std::fprintf(stderr, "gorak-lv2-host ui: %s\n", error.c_str());
        status = kExitFailure;
    }
    // Taken only if all actions went through, and before closeUi() destroys the window.
    if (status == kExitSuccess && commandLine.has("png") && !screenshot(host, commandLine.value("png"))) {
        std::fprintf(stderr, "gorak-lv2-host ui: cannot write %s\n", commandLine.value("png").c_str());
        status = kExitFailure;
    }
    // Printed after a failed action or screenshot too; only the exit status tells the difference.
    printReport(host);
    closeUi(host, library);
    return status;
}

}  // namespace gorak::lv2host
