#include "tests/fuzz/FrontEnds.h"

#include "tests/fuzz/vst2/Vst2FrontEnd.h"
#if !defined(_WIN32)
#include "tests/fuzz/host-readers/HostReadersFrontEnd.h"
#include "tests/fuzz/lv2/Lv2FrontEnd.h"
#endif

#include <cstring>

namespace gorak::fuzz {

namespace {

// A plug-in life takes milliseconds; its limits only catch a hang or a leak. gorak-host's readers
// get a time limit a slow path passes (a quadratic walk over a few hundred thousand events), and
// a memory limit far above what the largest input the front end makes needs.
const FrontEndKind kFrontEnds[] = {
    {"vst2", "PLUGIN (a VST 2 binary: .so, .dll)", true, {30, 2048}, 1024, &Vst2FrontEnd::create},
#if !defined(_WIN32)
    {"lv2", "BUNDLE (an LV2 bundle folder)", true, {30, 2048}, 2048, &Lv2FrontEnd::create},
    {"host-readers", nullptr, false, {10, 1024}, 4096, &HostReadersFrontEnd::create},
#endif
};

}  // namespace

const FrontEndKind* findFrontEnd(const std::string& name)
{
    for (const FrontEndKind& kind : kFrontEnds) {
        if (name == kind.name)
            return &kind;
    }
    return nullptr;
}

std::string frontEndNames()
{
    std::string names;
    for (const FrontEndKind& kind : kFrontEnds) {
        if (!names.empty())
            names += '|';
        names += kind.name;
    }
    return names;
}

}  // namespace gorak::fuzz
