#pragma once
// The UI's LV2 descriptor: what lv2ui_descriptor gives the host, and what tests call directly.

#include <lv2/ui/ui.h>

namespace gorak::lv2 {

const LV2UI_Descriptor& uiDescriptor();

}  // namespace gorak::lv2
