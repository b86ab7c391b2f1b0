// The plug-in library's only export: hosts ask it for the descriptor of each plug-in inside.

#include "lv2/Lv2Descriptor.h"

// LV2_SYMBOL_EXPORT gives it C linkage and default visibility.
LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index)
{
    return index == 0 ? &gorak::lv2::pluginDescriptor() : nullptr;
}
