// The built bundle's two binaries, loaded through their exported entries into a host that hands
// the UI's port writes and its messages to the plug-in through queues of their own, one late by
// some blocks, as MusE does; the UI in a real X11 window, "r" pressed on the real keyboard
// (XTest). The random patch holds: the plug-in plays it, the host's ports hold it. Needs a display
// (ctest runs the X11 tests under xvfb-run); without one it is skipped.

#include "editor/RandomPatch.h"
#include "lv2/Lv2Names.h"
#include "plugin/StateFormat.h"
#include "tests/lv2/Lv2Instance.h"
#include "tests/lv2/ReorderingQueues.h"

// Before Xlib, whose macros (None, Bool) would change GoogleTest's code.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#include <lv2/atom/util.h>
#include <lv2/ui/ui.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace gorak::testing {
namespace {

constexpr uint32_t kBlock = 256;
constexpr size_t kAtomBytes = 16384;

/// One instance of each binary, and the host between them.
class BundleHost {
public:
    // Any missing library or entry returns early with the remaining members still null. ready()
    // then reports false, and the destructor releases only what was obtained, so a test must check
    // ready() before it calls round().
    BundleHost(Display* x, Window parentWindow, ReorderingQueues::Delays delays)
        : queues(delays, urids(LV2_ATOM__eventTransfer)), display(x)
    {
        const std::string bundle = GORAK_LV2_BUNDLE_PATH;
        dspLibrary = dlopen((bundle + "/" + lv2::kBinaryFile).c_str(), RTLD_NOW | RTLD_LOCAL);
        uiLibrary = dlopen((bundle + "/" + lv2::kUiBinaryFile).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (dspLibrary == nullptr || uiLibrary == nullptr)
            return;
        const auto dspEntry = reinterpret_cast<LV2_Descriptor_Function>(dlsym(dspLibrary, "lv2_descriptor"));
        const auto uiEntry = reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(uiLibrary, "lv2ui_descriptor"));
        if (dspEntry == nullptr || uiEntry == nullptr)
            return;
        dsp = dspEntry(0);
        uiDescriptor = uiEntry(0);

        mapFeature = LV2_Feature{LV2_URID__map, &urids.feature};
        const LV2_Feature* dspFeatures[] = {&mapFeature, nullptr};
        plugin = dsp->instantiate(dsp, 44100.0, GORAK_LV2_BUNDLE_PATH, dspFeatures);
        // Each port holds its value before it is connected, so the plug-in never sees an unset
        // control. The values are those of program 0, the program the test expects to find current
        // at the end.
        for (uint32_t i = 0; i < static_cast<uint32_t>(kNumParameters); ++i) {
            ports[i] = FactoryBank[0].values[i];
            dsp->connect_port(plugin, i, &ports[i]);
        }
        dsp->connect_port(plugin, lv2::kEventsInPort, events.data());
        dsp->connect_port(plugin, lv2::kLeftOutPort, left.data());
        dsp->connect_port(plugin, lv2::kRightOutPort, right.data());
        dsp->connect_port(plugin, lv2::kLeftMeterPort, &meters[0]);
        dsp->connect_port(plugin, lv2::kRightMeterPort, &meters[1]);
        dsp->connect_port(plugin, lv2::kNotifyPort, notify.data());
        dsp->activate(plugin);

        parentFeature = LV2_Feature{LV2_UI__parent, reinterpret_cast<void*>(parentWindow)};
        LV2_Feature idleFeature{LV2_UI__idleInterface, nullptr};
        const LV2_Feature* uiFeatures[] = {&mapFeature, &parentFeature, &idleFeature, nullptr};
        LV2UI_Widget widget = nullptr;
        // The UI gets this host as its controller and hands it back to write() with each port
        // write or message. The queues already exist by now, so a write made during instantiation
        // is queued like a later one.
        ui = uiDescriptor->instantiate(uiDescriptor, lv2::kPluginUri, GORAK_LV2_BUNDLE_PATH, &BundleHost::write, this,
                                       &widget, uiFeatures);
        idle = static_cast<const LV2UI_Idle_Interface*>(uiDescriptor->extension_data(LV2_UI__idleInterface));
        lv2_atom_forge_init(&forge, &urids.feature);
    }

    // The order matters: each instance is cleaned up while its library is still loaded, because
    // the cleanup function is code inside that library. The null checks cover a constructor that
    // returned early.
    ~BundleHost()
    {
        if (ui != nullptr)
            uiDescriptor->cleanup(ui);
        if (plugin != nullptr)
            dsp->cleanup(plugin);
        if (uiLibrary != nullptr)
            dlclose(uiLibrary);
        if (dspLibrary != nullptr)
            dlclose(dspLibrary);
    }

    bool ready() const { return plugin != nullptr && ui != nullptr && idle != nullptr; }

    /// One block with what is due of each queue, then the UI's share and an idle.
    void round()
    {
        // The input sequence is rebuilt from its head in each block, so an event from the last
        // block is not played again. Pointing the forge at the start of the buffer discards what
        // it held.
        LV2_Atom_Forge_Frame sequence;
        lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(events.data()), kAtomBytes);
        lv2_atom_forge_sequence_head(&forge, &sequence, 0);
        queues.deliver(ports, [this](const LV2_Atom& atom) {
            // An event is a time stamp followed by the whole atom, header and body. Frame 0 puts
            // each at the start of the block, in the order in which the queue releases them. The
            // forge pads the atom to 8 bytes and adds to the size of the open sequence.
            lv2_atom_forge_frame_time(&forge, 0);
            lv2_atom_forge_write(&forge, &atom, static_cast<uint32_t>(sizeof(LV2_Atom) + atom.size));
        });
        lv2_atom_forge_pop(&forge, &sequence);
        auto* out = reinterpret_cast<LV2_Atom_Sequence*>(notify.data());
        // Before a run, an LV2 output port of atoms tells the plug-in its capacity: the type is
        // Chunk and the size is the room after the header, here 16384 - 8 = 16376 bytes. The
        // plug-in replaces this header with its own sequence, so it is set again for each block.
        out->atom.type = urids(LV2_ATOM__Chunk);
        out->atom.size = static_cast<uint32_t>(kAtomBytes - sizeof(LV2_Atom));
        dsp->run(plugin, kBlock);
        // This comes after run(), when the notify buffer holds the plug-in's reports. report()
        // also advances the block count, so a write the UI makes in the idle below with a delay of
        // 8 misses the next eight blocks and is delivered before the ninth.
        queues.report(ports, meters, *out, [this](uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
            uiDescriptor->port_event(ui, port, size, format, buffer);
        });
        XSync(display, False);
        idle->idle(ui);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    void settle()
    {
        // The minimum of 20 rounds, at least 100 ms with the sleeps, leaves time for X events to
        // arrive and for a write held for 8 blocks to be delivered and reported back. After that,
        // rounds go on while either queue still holds something.
        for (int i = 0; i < 20 || !queues.empty(); ++i)
            round();
    }

    /// The whole state as the plug-in saves it.
    BankState saved()
    {
        // The save runs between blocks on the thread that calls run(). store() copies each value
        // into the local state, and the bank is picked out by its URID. Had the plug-in stored no
        // bank, the lookup would add an empty entry and readState would get 0 bytes.
        const auto* interface = static_cast<const LV2_State_Interface*>(dsp->extension_data(LV2_STATE__interface));
        SavedState state;
        interface->save(plugin, &SavedState::store, &state, 0, nullptr);
        BankState bank;
        const auto& bytes = state.values[urids(lv2::kBankUri)].bytes;
        readState(bytes.data(), bytes.size(), bank);
        return bank;
    }

    // Both binaries and the queues share this one map, so a URID in a UI message means the same to
    // the plug-in. It must stay declared before queues, whose initialiser already maps a URI
    // through it.
    UridMap urids;
    ReorderingQueues queues;
    float ports[kNumParameters]{};

private:
    static void write(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer)
    {
        static_cast<BundleHost*>(controller)->queues.take(port, size, protocol, buffer);
    }

    Display* display;
    void* dspLibrary = nullptr;
    void* uiLibrary = nullptr;
    const LV2_Descriptor* dsp = nullptr;
    const LV2UI_Descriptor* uiDescriptor = nullptr;
    LV2_Handle plugin = nullptr;
    LV2UI_Handle ui = nullptr;
    const LV2UI_Idle_Interface* idle = nullptr;
    LV2_Feature mapFeature{};
    LV2_Feature parentFeature{};
    LV2_Atom_Forge forge{};
    // Elements of 64 bits give the 8-byte alignment that atoms need; 16384 / 8 = 2048 of them make
    // up the buffer. The plug-in keeps the address it was connected to, so neither vector may be
    // resized.
    std::vector<uint64_t> events = std::vector<uint64_t>(kAtomBytes / 8);
    std::vector<uint64_t> notify = std::vector<uint64_t>(kAtomBytes / 8);
    std::vector<float> left = std::vector<float>(kBlock);
    std::vector<float> right = std::vector<float>(kBlock);
    float meters[2]{};
};

class X11Lv2Bundle : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip here leaves out the test body, but GoogleTest still calls TearDown, which is why
        // that checks display for null.
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no display";
        display = XOpenDisplay(nullptr);
        if (display == nullptr)
            GTEST_SKIP() << "the display cannot be opened";
        const int screen = DefaultScreen(display);
        parent = XCreateSimpleWindow(display, RootWindow(display, screen), 40, 60, 720, 201, 0,
                                     BlackPixel(display, screen), BlackPixel(display, screen));
        XMapWindow(display, parent);
        XSync(display, False);
    }
    // The BundleHost is local to the test body and is gone by now, so the UI has been cleaned up
    // before its parent window is destroyed.
    void TearDown() override
    {
        if (display != nullptr) {
            XDestroyWindow(display, parent);
            XCloseDisplay(display);
        }
    }

    /// A click on the panel (where no control lies), which gives the UI's window the keyboard,
    /// then "r" on the keyboard.
    void pressRandomPatchKey(BundleHost& host)
    {
        int x = 0;
        int y = 0;
        Window child = 0;
        // XTest moves the pointer in screen coordinates, so the panel point is translated first.
        // For a window still at (40, 60), the point (303, 104) becomes (343, 164).
        XTranslateCoordinates(display, parent, DefaultRootWindow(display), 303, 104, &x, &y, &child);
        XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
        XTestFakeButtonEvent(display, Button1, True, CurrentTime);
        XTestFakeButtonEvent(display, Button1, False, CurrentTime);
        XSync(display, False);
        // The UI handles the click only when it idles. These rounds let it take the keyboard
        // before the key is sent; otherwise the key could go to another window.
        for (int i = 0; i < 5; ++i)
            host.round();
        const ::KeyCode code = XKeysymToKeycode(display, XK_r);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        XSync(display, False);
    }

    Display* display = nullptr;
    Window parent = 0;
};

TEST_F(X11Lv2Bundle, ARandomPatchFromTheKeyboardHoldsWhenTheHostReordersTheUisWrites)
{
    // With {8, 0} the message overtakes the port writes by eight blocks; with {0, 8} the port
    // writes come first. Each pass builds a new host, so the plug-in and the UI's random source
    // start afresh.
    for (const ReorderingQueues::Delays& delays : {ReorderingQueues::Delays{8, 0}, ReorderingQueues::Delays{0, 8}}) {
        BundleHost host(display, parent, delays);
        SCOPED_TRACE(host.queues.describe());
        ASSERT_TRUE(host.ready());
        host.settle();
        // The UI may already have sent messages while settling, so the key press is measured as a
        // difference. A key that never reached the UI would show as no increase.
        const int messagesBefore = host.queues.messagesTaken;
        pressRandomPatchKey(host);
        host.settle();
        ASSERT_EQ(host.queues.messagesTaken, messagesBefore + 1) << "the random patch is one message";

        RandomSource mirror;  // every editor's source starts from the same state
        const RandomPatch patch = rollRandomPatch([&mirror] { return mirror.next(); });
        const BankState bank = host.saved();
        EXPECT_EQ(bank.currentProgram, 0);
        EXPECT_STREQ(bank.programs[0].name, patch.name.data());
        for (int32_t i = 0; i < kNumParameters; ++i) {
            EXPECT_EQ(bank.programs[0].values[i], patch.values[static_cast<size_t>(i)]) << i;
            EXPECT_EQ(host.ports[i], patch.values[static_cast<size_t>(i)]) << "the host's port " << i;
        }
    }
}

}  // namespace
}  // namespace gorak::testing
