/*
 * Adapts LV2's table of C functions to Lv2Ui. The handle the host holds is the Lv2Ui pointer
 * itself: instantiate creates it, later calls cast it back, and cleanup deletes it, after which
 * the handle must not be used. The host finds idle through extensionData, as the descriptor has no
 * slot for it.
 */
#include "lv2/Lv2UiDescriptor.h"

#include "lv2/Lv2Names.h"
#include "lv2/Lv2Ui.h"

#include <cstring>

namespace gorak::lv2 {

namespace {

// No exception leaves through the host's calls: those that could throw catch everything.

Lv2Ui* from(LV2UI_Handle handle) { return static_cast<Lv2Ui*>(handle); }

LV2UI_Handle instantiate(const LV2UI_Descriptor* /*descriptor*/, const char* pluginUri, const char* /*bundlePath*/,
                         LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                         const LV2_Feature* const* features)
{
    if (pluginUri == nullptr || std::strcmp(pluginUri, kPluginUri) != 0 || widget == nullptr)
        return nullptr;
    try {
        std::unique_ptr<Lv2Ui> ui = Lv2Ui::create(write, controller, features);
        if (ui == nullptr)
            return nullptr;
        *widget = ui->widget();
        // Ownership passes to the host only here, so an exception from widget would still free the
        // UI.
        return ui.release();
    } catch (...) {
        return nullptr;
    }
}

void cleanup(LV2UI_Handle handle) { delete from(handle); }

void portEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format, const void* buffer)
{
    from(handle)->portEvent(port, size, format, buffer);
}

int idle(LV2UI_Handle handle)
{
    try {
        return from(handle)->idleWindow();
    } catch (...) {
        // Nonzero tells the host that the UI has closed and that it should stop calling idle.
        return 1;
    }
}

const LV2UI_Idle_Interface kIdleInterface{&idle};

const void* extensionData(const char* uri)
{
    return uri != nullptr && std::strcmp(uri, LV2_UI__idleInterface) == 0 ? &kIdleInterface : nullptr;
}

const LV2UI_Descriptor kDescriptor{kUiUri, &instantiate, &cleanup, &portEvent, &extensionData};

}  // namespace

const LV2UI_Descriptor& uiDescriptor() { return kDescriptor; }

}  // namespace gorak::lv2
