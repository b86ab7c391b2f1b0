#pragma once
// The fuzzing host's URID map (and unmap): URIs numbered from 1 in the order they were first
// mapped. The host knows a fixed list before any plug-in asks, so that an input can name any of
// them (as a property, a type, an object's type, a state key); the plug-in's and the UI's own
// URIs join the list as they map them, always in the same order, so a stored input means the
// same at every replay.

#include "tests/fuzz/FuzzInput.h"

#include <lv2/urid/urid.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace gorak::fuzz {

class HostUrids {
public:
    HostUrids();
    HostUrids(const HostUrids&) = delete;
    HostUrids& operator=(const HostUrids&) = delete;

    LV2_URID id(const char* uri);
    /// The URI of a URID this map gave; null for any other number.
    const char* uri(LV2_URID urid) const;
    /// 0, any URID the map has given, or one it never gave.
    LV2_URID pick(FuzzInput& in);

    LV2_URID_Map map{};
    LV2_URID_Unmap unmap{};

private:
    std::vector<std::string> uris;  // the URI of URID i + 1
    std::unordered_map<std::string, LV2_URID> ids;
};

}  // namespace gorak::fuzz
