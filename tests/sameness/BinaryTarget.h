#pragma once
// The plug-in binary as a host meets it: the library opened, its exported entry called with this
// host's callback, and from then on only the effect record's dispatcher and calls.

#include "GateRender.h"
#include "vst/VstAbi.h"

#include <string>
#include <vector>

namespace gorak::sameness {

class BinaryTarget : public GateTarget {
public:
    /// Opens the library; loaded() tells whether that worked, and error why not.
    explicit BinaryTarget(const std::string& libraryPath);
    ~BinaryTarget() override;
    BinaryTarget(const BinaryTarget&) = delete;
    BinaryTarget& operator=(const BinaryTarget&) = delete;

    bool loaded() const { return entry != nullptr; }
    const std::string& loadError() const { return libraryError; }

    bool create(std::string& error) override;
    void request(const HostStep& step) override;
    void setTime(const HostTime& time) override;
    void processEvents(const BlockEvent* events, int32_t count) override;
    void process(float* const channels[2], int32_t frames, bool accumulate) override;
    void destroy() override;

private:
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f);

    void* library = nullptr;
    vst::EntryProc entry = nullptr;
    std::string libraryError;
    vst::AEffect* effect = nullptr;
    std::vector<vst::VstMidiEvent> midiEvents;
    std::vector<vst::VstMidiSysexEvent> sysexEvents;
    /// numEvents, the reserved word, then the event pointers: the layout of VstEvents.
    std::vector<intptr_t> listWords;
};

}  // namespace gorak::sameness
