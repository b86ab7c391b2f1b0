#pragma once
// What the formats that name a plug-in's maker and product tell their hosts (VST 3, CLAP, LV2).
// The VST 2 build keeps its empty vendor and product strings.

namespace gorak {

inline constexpr const char* kProductName = "Gorak";
inline constexpr const char* kVendorName = "The Gorak developers";

}  // namespace gorak
