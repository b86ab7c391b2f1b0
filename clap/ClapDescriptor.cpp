#include "clap/ClapDescriptor.h"

#include "plugin/ProductInfo.h"

namespace gorak {

namespace {

constexpr const char* kFeatures[] = {
    clap::PLUGIN_FEATURE_INSTRUMENT,
    clap::PLUGIN_FEATURE_SYNTHESIZER,
    clap::PLUGIN_FEATURE_MONO,
    clap::PLUGIN_FEATURE_STEREO,
    nullptr,
};

// "mono" says that Gorak plays one note at a time, as hosts' browsers use the word; CLAP files it
// among the audio capabilities, where "stereo" names Gorak's one output pair.
constexpr clap::plugin_descriptor_t kDescriptor = {
    clap::VERSION,
    kClapPluginId,
    kProductName,
    kVendorName,
    "",
    "",
    "",
    GORAK_VERSION,
    "A monophonic synthesizer for bass lines, leads and effects",
    kFeatures,
};

}  // namespace

const clap::plugin_descriptor_t& clapDescriptor()
{
    return kDescriptor;
}

}  // namespace gorak
