#pragma once
// The plug-in's LV2 descriptor: what lv2_descriptor gives the host, and what tests call directly.

#include <lv2/core/lv2.h>

namespace gorak::lv2 {

const LV2_Descriptor& pluginDescriptor();

}  // namespace gorak::lv2
