#pragma once
// What a test host gives an LV2 plug-in or UI: a URID map, and a saved state kept as a host keeps
// it (values by key, with their types). Both allocate: use them off the audio thread.

#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace gorak::testing {

class UridMap {
public:
    UridMap()
    {
        feature.handle = this;
        feature.map = [](LV2_URID_Map_Handle handle, const char* uri) {
            auto& table = static_cast<UridMap*>(handle)->ids;
            return table.emplace(uri, static_cast<LV2_URID>(table.size() + 1)).first->second;
        };
    }
    UridMap(const UridMap&) = delete;
    UridMap& operator=(const UridMap&) = delete;

    LV2_URID operator()(const char* uri) { return feature.map(this, uri); }
    LV2_URID_Map feature{};

private:
    std::map<std::string, LV2_URID> ids;
};

struct SavedState {
    struct Value {
        std::vector<uint8_t> bytes;
        uint32_t type;
    };
    std::map<uint32_t, Value> values;

    static LV2_State_Status store(LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t type,
                                  uint32_t /*flags*/)
    {
        const auto* bytes = static_cast<const uint8_t*>(value);
        static_cast<SavedState*>(handle)->values[key] = Value{{bytes, bytes + size}, type};
        return LV2_STATE_SUCCESS;
    }
    static const void* retrieve(LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags)
    {
        auto& values = static_cast<SavedState*>(handle)->values;
        const auto found = values.find(key);
        if (found == values.end())
            return nullptr;
        *size = found->second.bytes.size();
        *type = found->second.type;
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        return found->second.bytes.data();
    }
};

}  // namespace gorak::testing
