// The UI library's only export: hosts ask it for the descriptor of each UI inside.

#include "lv2/Lv2UiDescriptor.h"

// LV2_SYMBOL_EXPORT gives it C linkage and default visibility.
LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index)
{
    return index == 0 ? &gorak::lv2::uiDescriptor() : nullptr;
}
