// The LV2 front end's UI requests: the UI instantiated in the host's window or a missing one,
// fed port events, idled, clicked and keyed; and what the host does with the UI's writes, touches
// and size.

#include "tests/fuzz/lv2/Lv2FrontEnd.h"

#include <lv2/atom/atom.h>

#include <algorithm>
#include <cstring>

namespace gorak::fuzz {

namespace {

using lv2::kEventsInPort;
using lv2::kLeftMeterPort;
using lv2::kNotifyPort;
using lv2::kPortCount;

}  // namespace

// Builds a new UI from two input bytes: the first picks the parent window, the second any odd
// arguments. The old UI is cleaned up first, so at most one exists at a time. A first byte of 100
// gives the host's window if there is one, 210 gives no parent and 240 a made-up handle.
void Lv2FrontEnd::instantiateUi()
{
    const uint8_t b = in().byte();
    const uint8_t odd = in().byte();
    cleanupUi();
    void* parent = nullptr;
    const char* parentText = "none";
    if (b < 200 && window != nullptr) {
        parent = window->handle();
        parentText = "the host's window";
    } else if (b >= 230) {
        parent = reinterpret_cast<void*>(static_cast<uintptr_t>(0x5A5A00 + b));  // no such window
        parentText = "a window that does not exist";
    }
    // Mostly what hosts give; otherwise each of these left out or wrong.
    const uint8_t without = odd < 160 ? 0 : odd;
    const LV2_Feature mapFeature{LV2_URID__map, (without & 2) != 0 ? nullptr : &urids.map};
    const LV2_Feature parentFeature{LV2_UI__parent, parent};
    const LV2_Feature touchFeature{LV2_UI__touch, &uiTouchFeature};
    const LV2_Feature resizeFeature{LV2_UI__resize, &uiResizeFeature};
    // All six slots start as null and at most four are filled, so the list keeps the null entry
    // that ends an LV2 feature array.
    const LV2_Feature* features[6] = {};
    size_t count = 0;
    if ((without & 1) == 0)
        features[count++] = &mapFeature;
    if (parent != nullptr)
        features[count++] = &parentFeature;
    if ((without & 4) == 0)
        features[count++] = &touchFeature;
    if ((without & 8) == 0)
        features[count++] = &resizeFeature;
    const char* pluginUri = (without & 16) != 0 ? "urn:gorak:another" : lv2::kPluginUri;
    LV2UI_Widget widget = nullptr;
    LV2UI_Widget* widgetPointer = (without & 32) != 0 ? nullptr : &widget;
    LV2UI_Write_Function write = (without & 64) != 0 ? nullptr : &Lv2FrontEnd::uiWrite;
    const LV2_Feature* const* list = (without & 128) != 0 ? nullptr : features;
    // Calls that the UI makes while it is being built count as nested. uiInstance is still null
    // then, so an echo or a touch answer made from here stops in portEvent.
    ++depth;
    uiInstance = ui.instantiate(&ui, pluginUri, kBundlePath, write, this, widgetPointer, list);
    --depth;
    note("UI instantiate, parent %s, odd features %u: %s", parentText, without, uiInstance != nullptr ? "a UI" : "none");
    gestures.forgetButtons();
    if (uiInstance != nullptr)
        forwardToUi(nullptr);  // a host shows a new UI its ports' values
}

// Without a UI this does nothing. The pointer is cleared afterwards because null is how the other
// methods know that there is no UI to call.
void Lv2FrontEnd::cleanupUi()
{
    if (uiInstance == nullptr)
        return;
    note("UI cleanup");
    ui.cleanup(uiInstance);
    uiInstance = nullptr;
    gestures.forgetButtons();
}

void Lv2FrontEnd::portEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer)
{
    if (uiInstance != nullptr)
        ui.port_event(uiInstance, port, size, format, buffer);
}

// Reads all of its input before it looks for a UI, so the bytes that follow keep their meaning
// whether or not one exists.
void Lv2FrontEnd::sendPortEvent()
{
    const uint8_t b = in().byte();
    static constexpr uint32_t kOdd[] = {0xFFFFFFFFu, 1000, kEventsInPort, kNotifyPort, kLeftMeterPort, kPortCount};
    // Below 200 the ports run up to two past the last one; from 200 on the byte picks an odd port,
    // so 204 gives 0xFFFFFFFF, as 204 % 6 is 0.
    const uint32_t port = b < 200 ? b % (kPortCount + 2) : kOdd[b % 6];
    const uint8_t f = in().byte();
    uint32_t format = 0;
    if (f >= 128)
        format = f < 200 ? urids.id(LV2_ATOM__eventTransfer) : (f < 220 ? urids.id(LV2_ATOM__atomTransfer) : urids.pick(in()));
    Bytes bytes;
    const uint8_t kind = in().byte();
    // A plain float goes only with format 0. With that format a kind from 200 to 223 still sends
    // an atom and a higher one raw bytes, so the UI also meets contents that do not fit the
    // format.
    if (format == 0 && kind < 200) {
        const float value = chooseValue();
        uint8_t raw[sizeof value];
        std::memcpy(raw, &value, sizeof value);
        bytes.assign(raw, raw + sizeof value);
    } else if (kind < 128) {
        AtomWriter atoms = atomWriter();
        atoms.object(bytes, urids.id(lv2::kProgramStateUri),
                     {urids.id(lv2::kProgramUri), urids.id(lv2::kProgramNameUri), urids.id(lv2::kValuesUri)});
    } else if (kind < 224) {
        AtomWriter atoms = atomWriter();
        atoms.anyAtom(bytes);
    } else {
        const uint32_t length = in().below(40);
        for (uint32_t i = 0; i < length; ++i)
            bytes.push_back(in().byte());
    }
    // The size says how many bytes the buffer holds: mostly all of them, else fewer.
    const uint8_t s = in().byte();
    size_t size = bytes.size();
    // 226 cuts a 4-byte float to 2 bytes, while 229 leaves it at 4, since std::min never makes it
    // longer. 255 also withholds the pointer but still states the size.
    if (s >= 224)
        size = std::min(size, static_cast<size_t>(s % 16));
    GuardedBuffer buffer(size);
    if (size > 0)
        std::memcpy(buffer.bytes(), bytes.data(), size);
    const bool withoutBuffer = s == 255;
    note("port_event port %u, %zu bytes, format %u%s", port, size, format, withoutBuffer ? ", no buffer" : "");
    if (uiInstance == nullptr)
        return;
    ++depth;
    portEvent(port, static_cast<uint32_t>(size), format, withoutBuffer ? nullptr : buffer.bytes());
    --depth;
}

// Pumps the window before idling the UI, so that messages already waiting are handled first. A UI
// that offers no idle interface gets only the pump.
void Lv2FrontEnd::deliverUiInput()
{
    if (window != nullptr)
        window->pump();
    if (uiInstance == nullptr)
        return;
    if (const auto* idle = static_cast<const LV2UI_Idle_Interface*>(ui.extension_data(LV2_UI__idleInterface))) {
        ++depth;
        idle->idle(uiInstance);
        --depth;
    }
}

void Lv2FrontEnd::idleUi()
{
    note("UI idle");
    deliverUiInput();
}

void Lv2FrontEnd::mouseGesture()
{
    gestures.mouseGesture(in(), [this] { deliverUiInput(); });
}

void Lv2FrontEnd::keyInTheWindow()
{
    gestures.keyInTheWindow(in(), [this] { deliverUiInput(); });
}

void Lv2FrontEnd::setUiReactions()
{
    const uint8_t b = in().byte();
    static const char* const kWrites[] = {"forwards them to the plug-in", "echoes them back into the UI",
                                          "ignores them"};
    // The cast needs UiWrites to keep the order of kWrites, or the note names the wrong behaviour.
    // A byte of 7 gives 7 % 3 = 1, the echo, and its bit 2 turns the touch answers on.
    uiWrites = static_cast<UiWrites>(b % 3);
    echoTouches = (b & 4) != 0;
    note("the host %s, %s", kWrites[b % 3], echoTouches ? "and answers touches with port events" : "ignores touches");
}

void Lv2FrontEnd::uiWrite(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t format,
                          const void* buffer)
{
    static_cast<Lv2FrontEnd*>(controller)->wrote(port, size, format, buffer);
}

// Checks a write from the UI, then acts on it as uiWrites says. A malformed write is reported and
// dropped before it can reach a port, the event queue or the echo.
void Lv2FrontEnd::wrote(uint32_t port, uint32_t size, uint32_t format, const void* buffer)
{
    const LV2_URID eventTransfer = urids.id(LV2_ATOM__eventTransfer);
    if (buffer == nullptr) {
        fault("the UI wrote to port " + std::to_string(port) + " without a buffer");
        return;
    }
    if (format == 0) {
        if (port >= kControlPorts || size != sizeof(float)) {
            fault("the UI wrote a value of " + std::to_string(size) + " bytes to port " + std::to_string(port));
            return;
        }
        float value;
        std::memcpy(&value, buffer, sizeof value);
        note("  <- UI writes port %u: %g", port, static_cast<double>(value));
        if (uiWrites == UiWrites::kForward || uiWrites == UiWrites::kEchoBack)
            setPort(port, value);
    } else if (format == eventTransfer) {
        const auto* atom = static_cast<const LV2_Atom*>(buffer);
        // The size is compared with the header's before atom->size is read, so a shorter message
        // is not read past its end. The atom's size leaves out its 8-byte header: a 24-byte
        // message must state 16.
        if (port != kEventsInPort || size < sizeof(LV2_Atom) || sizeof(LV2_Atom) + atom->size != size) {
            fault("the UI wrote a message of " + std::to_string(size) + " bytes to port " + std::to_string(port));
            return;
        }
        note("  <- UI writes a message of %u bytes, type %u", size, atom->type);
        if (uiWrites == UiWrites::kForward || uiWrites == UiWrites::kEchoBack) {
            Bytes event;
            // An event in an LV2 sequence is a time stamp, the atom and padding; the zero puts it
            // at the start of the block.
            AtomWriter::appendInt64(event, 0);
            const auto* bytes = static_cast<const uint8_t*>(buffer);
            event.insert(event.end(), bytes, bytes + size);
            AtomWriter::pad(event);
            queueEvent(event);
        }
    } else {
        fault("the UI wrote to port " + std::to_string(port) + " in format " + std::to_string(format));
        return;
    }
    // The UI may write again while it handles the echo, so the depth limit ends what could be an
    // endless exchange. Messages are not echoed, only control values.
    if (uiWrites == UiWrites::kEchoBack && depth < kMostNestedCalls && format == 0) {
        ++depth;
        note("  echoing it back into the UI");
        portEvent(port, size, format, buffer);
        --depth;
    }
}

void Lv2FrontEnd::uiTouch(LV2UI_Feature_Handle handle, uint32_t port, bool grabbed)
{
    auto& self = *static_cast<Lv2FrontEnd*>(handle);
    self.note("  <- UI touches port %u (%s)", port, grabbed ? "grabbed" : "released");
    // This test must stay ahead of the answer below, which uses the port as an index into
    // parameters.
    if (port >= kControlPorts) {
        self.fault("the UI touched port " + std::to_string(port) + ", not a control input");
        return;
    }
    if (self.echoTouches && self.depth < kMostNestedCalls) {
        ++self.depth;
        self.note("  answering with the port's value");
        self.portEvent(port, sizeof(float), 0, &self.parameters[port]);
        --self.depth;
    }
}

// Only checks the size and answers 0, which means success in LV2, even for a size it has reported.
int Lv2FrontEnd::uiResize(LV2UI_Feature_Handle handle, int width, int height)
{
    auto& self = *static_cast<Lv2FrontEnd*>(handle);
    self.note("  <- UI asks for %d x %d", width, height);
    if (width <= 0 || height <= 0)
        self.fault("the UI asked for a size of " + std::to_string(width) + " x " + std::to_string(height));
    return 0;
}

}  // namespace gorak::fuzz
