#pragma once
// Messages to the host's log (the log:log feature), for what the plug-in refuses or repairs in a
// saved state. A host without the feature gets none. Not for the audio thread: a host's printf may
// lock or write.

#include "lv2/Lv2Uris.h"

#include <lv2/log/log.h>

namespace gorak::lv2 {

class Lv2Log {
public:
    Lv2Log() = default;
    Lv2Log(const LV2_Feature* const* features, const Lv2Uris& urids)
        : log(static_cast<const LV2_Log_Log*>(findFeature(features, LV2_LOG__log))), uris(&urids)
    {
    }

    void warning(const char* text) const { write(uris != nullptr ? uris->logWarning : 0, text); }
    void error(const char* text) const { write(uris != nullptr ? uris->logError : 0, text); }

private:
    void write(LV2_URID type, const char* text) const
    {
        if (log != nullptr && log->printf != nullptr)
            log->printf(log->handle, type, "Gorak: %s\n", text);
    }

    const LV2_Log_Log* log = nullptr;
    const Lv2Uris* uris = nullptr;
};

}  // namespace gorak::lv2
