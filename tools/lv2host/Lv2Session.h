#pragma once
// One LV2 plug-in loaded the way a host loads it: the bundle read through lilv, the plug-in
// instantiated with a URID map and bounded block lengths, every port connected to a buffer of
// the host's, presets and saved state applied through lilv, and blocks run with a time:Position
// and MIDI events in the event port.

#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gorak::lv2host {

/// Map and unmap over the host's own table of URIs.
class UridTable {
public:
    UridTable();
    LV2_URID_Map* map() { return &mapFeature; }
    LV2_URID_Unmap* unmap() { return &unmapFeature; }
    LV2_URID id(const std::string& uri);

private:
    std::map<std::string, LV2_URID> ids;
    std::vector<std::string> uris;  // uris[id - 1]
    LV2_URID_Map mapFeature{};
    LV2_URID_Unmap unmapFeature{};
};

struct PortBuffer {
    enum class Kind { kControlIn, kControlOut, kAudioIn, kAudioOut, kAtomIn, kAtomOut, kOther };
    Kind kind = Kind::kOther;
    std::string symbol;
    float control = 0.0f;
    std::vector<float> audio;
    std::vector<uint64_t> atom;  // 8-byte aligned atom memory
};

class Lv2Session {
public:
    Lv2Session();
    ~Lv2Session();
    Lv2Session(const Lv2Session&) = delete;
    Lv2Session& operator=(const Lv2Session&) = delete;

    /// Loads the bundle and instantiates its first plug-in; false with the reason in error.
    bool open(const std::string& bundlePath, double sampleRate, int32_t maxBlockLength, std::string& error);
    /// Applies a preset (its port values and its state), by URI.
    bool applyPreset(const std::string& presetUri, std::string& error);
    /// The plug-in's state, ports included, as Turtle text.
    std::string saveState();
    /// A new instance of the plug-in, restored from saved Turtle text, replaces this one.
    bool reloadFromState(const std::string& turtle, std::string& error);
    void activate();
    void deactivate();

    /// Starts a block: clears the event port and, when it changed, sends the tempo at frame 0.
    void beginBlock(double beatsPerMinute);
    void addMidi(int64_t frame, const uint8_t* bytes, uint32_t size);
    /// An atom (an object from a UI, say) at frame 0 of the block.
    void addAtom(const LV2_Atom& atom);
    void run(uint32_t frames);

    const float* output(int32_t channel) const;
    float* controlPort(const std::string& symbol);
    float* controlPort(uint32_t index);
    uint32_t portIndex(const std::string& symbol) const;
    const LV2_Atom_Sequence* atomOutput(const std::string& symbol) const;

    const LilvPlugin* plugin() const { return lilvPlugin; }
    LilvWorld* world() const { return lilvWorld; }
    LilvInstance* instance() const { return lilvInstance; }
    UridTable& urids() { return uridTable; }
    const LV2_Feature* const* features() const { return featureList.data(); }
    std::vector<PortBuffer>& ports() { return portBuffers; }

    static constexpr size_t kAtomCapacity = 65536;

private:
    bool instantiate(std::string& error);
    void connectPorts();
    static void setPortValue(const char* symbol, void* session, const void* value, uint32_t size, uint32_t type);
    static const void* getPortValue(const char* symbol, void* session, uint32_t* size, uint32_t* type);

    UridTable uridTable;
    LilvWorld* lilvWorld = nullptr;
    const LilvPlugin* lilvPlugin = nullptr;
    LilvInstance* lilvInstance = nullptr;
    double rate = 44100.0;
    int32_t blockLength = 512;
    bool active = false;
    std::vector<PortBuffer> portBuffers;
    LV2_Feature mapFeature{};
    LV2_Feature unmapFeature{};
    LV2_Feature optionsFeature{};
    LV2_Feature boundedFeature{};
    std::vector<const LV2_Feature*> featureList;
    struct Options;
    std::unique_ptr<Options> options;
    LV2_Atom_Forge forge{};
    LV2_Atom_Forge_Frame sequenceFrame{};
    double lastTempo = -1.0;
    uint32_t eventsPort = UINT32_MAX;
};

}  // namespace gorak::lv2host
