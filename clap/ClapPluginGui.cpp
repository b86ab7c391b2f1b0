// The editor through CLAP's GUI extension: embedded in the host's window (X11 on Linux, Win32 on
// Windows), 720 x 201 and not resizable. The host's main loop drives it: on Linux a timer of the
// host's (timer-support), and the window's X11 connection among the host's file descriptors
// (posix-fd-support) so that input is handled as it comes; Gorak runs no thread and no polling of
// its own. On Windows the host's timer does the same, or, for a host without timer support, the
// window's own timer, whose messages the host's own message loop delivers.

#include "clap/ClapPlugin.h"

#include "editor/ControlLayout.h"

#include <cstring>

namespace gorak {

namespace {

#if defined(_WIN32)
constexpr const char* kNativeApi = clap::WINDOW_API_WIN32;
#else
constexpr const char* kNativeApi = clap::WINDOW_API_X11;
#endif

bool isNativeApi(const char* api)
{
    return api != nullptr && std::strcmp(api, kNativeApi) == 0;
}

}  // namespace

const clap::plugin_gui_t* ClapPlugin::guiExtension()
{
    static const clap::plugin_gui_t extension = {
        guiIsApiSupported, guiPreferredApi, guiCreate,    guiDestroy,      guiSetScale,     guiSize,
        guiCanResize,      guiResizeHints,  guiAdjustSize, guiSetSize,     guiSetParent,    guiSetTransient,
        guiSuggestTitle,   guiShow,         guiHide,
    };
    return &extension;
}

const clap::plugin_timer_support_t* ClapPlugin::timerExtension()
{
    static const clap::plugin_timer_support_t extension = {onTimer};
    return &extension;
}

const clap::plugin_posix_fd_support_t* ClapPlugin::descriptorExtension()
{
    static const clap::plugin_posix_fd_support_t extension = {onFd};
    return &extension;
}

bool CLAP_CALL ClapPlugin::guiIsApiSupported(const clap::plugin_t* /*plugin*/, const char* api, bool isFloating)
{
    return isNativeApi(api) && !isFloating;
}

bool CLAP_CALL ClapPlugin::guiPreferredApi(const clap::plugin_t* /*plugin*/, const char** api, bool* isFloating)
{
    if (api == nullptr || isFloating == nullptr)
        return false;
    *api = kNativeApi;
    *isFloating = false;
    return true;
}

bool CLAP_CALL ClapPlugin::guiCreate(const clap::plugin_t* plugin, const char* api, bool isFloating)
{
    ClapPlugin* self = from(plugin);
    if (self == nullptr || !isNativeApi(api) || isFloating)
        return false;
#if !defined(_WIN32)
    // Without the host's timers nothing would drive the window here.
    if (self->hostTimers == nullptr || self->hostTimers->register_timer == nullptr)
        return false;
#endif
    self->guiCreated = true;
    return true;
}

void CLAP_CALL ClapPlugin::guiDestroy(const clap::plugin_t* plugin)
{
    ClapPlugin* self = from(plugin);
    if (self == nullptr || !self->guiCreated)
        return;
    self->closeWindow();
    self->guiCreated = false;
}

bool CLAP_CALL ClapPlugin::guiSetScale(const clap::plugin_t* /*plugin*/, double /*scale*/)
{
    return false;  // the panel is drawn from bitmaps, pixel for pixel
}

bool CLAP_CALL ClapPlugin::guiSize(const clap::plugin_t* /*plugin*/, uint32_t* width, uint32_t* height)
{
    if (width == nullptr || height == nullptr)
        return false;
    *width = static_cast<uint32_t>(kEditorWidth);
    *height = static_cast<uint32_t>(kEditorHeight);
    return true;
}

bool CLAP_CALL ClapPlugin::guiCanResize(const clap::plugin_t* /*plugin*/)
{
    return false;
}

bool CLAP_CALL ClapPlugin::guiResizeHints(const clap::plugin_t* /*plugin*/, clap::gui_resize_hints_t* /*hints*/)
{
    return false;
}

bool CLAP_CALL ClapPlugin::guiAdjustSize(const clap::plugin_t* /*plugin*/, uint32_t* /*width*/, uint32_t* /*height*/)
{
    return false;
}

bool CLAP_CALL ClapPlugin::guiSetSize(const clap::plugin_t* /*plugin*/, uint32_t width, uint32_t height)
{
    return width == static_cast<uint32_t>(kEditorWidth) && height == static_cast<uint32_t>(kEditorHeight);
}

bool CLAP_CALL ClapPlugin::guiSetParent(const clap::plugin_t* plugin, const clap::window_t* window)
{
    ClapPlugin* self = from(plugin);
    // Some hosts leave the window's api empty; one that names another is refused.
    if (self == nullptr || !self->guiCreated || window == nullptr || (window->api != nullptr && !isNativeApi(window->api)))
        return false;
    return self->openWindow(*window);
}

bool CLAP_CALL ClapPlugin::guiSetTransient(const clap::plugin_t* /*plugin*/, const clap::window_t* /*window*/)
{
    return false;  // never floating
}

void CLAP_CALL ClapPlugin::guiSuggestTitle(const clap::plugin_t* /*plugin*/, const char* /*title*/) {}

bool CLAP_CALL ClapPlugin::guiShow(const clap::plugin_t* plugin)
{
    ClapPlugin* self = from(plugin);
    return self != nullptr && self->windowOpen;
}

bool CLAP_CALL ClapPlugin::guiHide(const clap::plugin_t* plugin)
{
    ClapPlugin* self = from(plugin);
    return self != nullptr && self->guiCreated;
}

void CLAP_CALL ClapPlugin::onTimer(const clap::plugin_t* plugin, clap::clap_id timer)
{
    ClapPlugin* self = from(plugin);
    if (self != nullptr && self->windowOpen && timer == self->timer)
        self->editor->idle();
}

void CLAP_CALL ClapPlugin::onFd(const clap::plugin_t* plugin, int fd, clap::posix_fd_flags_t /*flags*/)
{
    // Input waits for the window: it is handled now rather than at the next timer.
    ClapPlugin* self = from(plugin);
    if (self != nullptr && self->windowOpen && fd >= 0 && fd == self->descriptor)
        self->editor->idle();
}

bool ClapPlugin::openWindow(const clap::window_t& parent)
{
    // A second parent replaces the first, as a second effEditOpen does.
    closeWindow();
#if defined(_WIN32)
    void* parentWindow = parent.win32;
#else
    void* parentWindow = reinterpret_cast<void*>(static_cast<uintptr_t>(parent.x11));
#endif
    if (parentWindow == nullptr)
        return false;
    try {
        if (!editor->open(parentWindow))
            return false;
    } catch (...) {
        return false;  // no memory for the window: no exception reaches the host
    }
    windowOpen = true;
    startDriving();
    return true;
}

void ClapPlugin::closeWindow()
{
    if (!windowOpen)
        return;
    stopDriving();
    windowOpen = false;
    editor->close();
}

void ClapPlugin::startDriving()
{
    if (hostTimers != nullptr && hostTimers->register_timer != nullptr) {
        clap::clap_id id = clap::INVALID_ID;
        if (hostTimers->register_timer(host, SynthEditor::kIdleIntervalMs, &id))
            timer = id;
    }
    // A Windows host without timers: the window's own, which goes with the window.
    if (timer == clap::INVALID_ID)
        editor->idleOnOwnTimer();
    const int fd = editor->inputDescriptor();
    if (fd >= 0 && hostDescriptors != nullptr && hostDescriptors->register_fd != nullptr
        && hostDescriptors->register_fd(host, fd, clap::POSIX_FD_READ))
        descriptor = fd;
}

void ClapPlugin::stopDriving()
{
    if (timer != clap::INVALID_ID && hostTimers != nullptr && hostTimers->unregister_timer != nullptr)
        hostTimers->unregister_timer(host, timer);
    timer = clap::INVALID_ID;
    if (descriptor >= 0 && hostDescriptors != nullptr && hostDescriptors->unregister_fd != nullptr)
        hostDescriptors->unregister_fd(host, descriptor);
    descriptor = -1;
}

}  // namespace gorak
