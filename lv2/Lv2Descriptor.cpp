/*
 * Adapts the C function table that an LV2 host calls to the methods of Lv2Plugin. The handle the
 * host holds is the plug-in object itself: instantiate gives it away, the calls in between cast it
 * back, and cleanup deletes it. Saving and restoring are not in the table; the host finds them by
 * asking extensionData for the state interface.
 */
#include "lv2/Lv2Descriptor.h"

#include "lv2/Lv2Plugin.h"

#include <cstring>

namespace gorak::lv2 {

namespace {

// No exception leaves through the host's calls: those that could throw catch everything.

Lv2Plugin* from(LV2_Handle instance) { return static_cast<Lv2Plugin*>(instance); }

LV2_Handle instantiate(const LV2_Descriptor* /*descriptor*/, double sampleRate, const char* /*bundlePath*/,
                       const LV2_Feature* const* features)
{
    try {
        // The host owns the object from here until cleanup. A null from create passes through
        // unchanged and tells the host that instantiation failed.
        return Lv2Plugin::create(sampleRate, features).release();
    } catch (...) {
        return nullptr;
    }
}

void connectPort(LV2_Handle instance, uint32_t port, void* data) { from(instance)->connectPort(port, data); }

void activate(LV2_Handle instance) { from(instance)->activate(); }

void run(LV2_Handle instance, uint32_t frames) { from(instance)->run(frames); }

void deactivate(LV2_Handle instance) { from(instance)->deactivate(); }

void cleanup(LV2_Handle instance) { delete from(instance); }

LV2_State_Status save(LV2_Handle instance, LV2_State_Store_Function store, LV2_State_Handle handle,
                      uint32_t /*flags*/, const LV2_Feature* const* /*features*/)
{
    try {
        return from(instance)->save(store, handle);
    } catch (...) {
        // Reached, for example, when memory runs out for the buffers that saving allocates.
        return LV2_STATE_ERR_UNKNOWN;
    }
}

LV2_State_Status restore(LV2_Handle instance, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle,
                         uint32_t /*flags*/, const LV2_Feature* const* /*features*/)
{
    try {
        return from(instance)->restore(retrieve, handle);
    } catch (...) {
        return LV2_STATE_ERR_UNKNOWN;
    }
}

const LV2_State_Interface kStateInterface{&save, &restore};

const void* extensionData(const char* uri)
{
    // Null tells the host that an extension is not supported.
    return uri != nullptr && std::strcmp(uri, LV2_STATE__interface) == 0 ? &kStateInterface : nullptr;
}

// Positional: the entries must keep the order of LV2_Descriptor's fields.
const LV2_Descriptor kDescriptor{kPluginUri, &instantiate, &connectPort, &activate, &run, &deactivate, &cleanup,
                                 &extensionData};

}  // namespace

const LV2_Descriptor& pluginDescriptor() { return kDescriptor; }

}  // namespace gorak::lv2
