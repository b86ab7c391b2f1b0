#pragma once
// The plug-in object linked in, driven through the same operations the binary's adapter calls,
// with meterChanged overridden: the binary keeps its meter calls to its editor, so their
// sequence is recorded here. Each call is fingerprinted as (audio call number, index, value).

#include "GateRender.h"
#include "plugin/SynthCore.h"

#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gorak::sameness {

class MeterFingerprint {
public:
    explicit MeterFingerprint(std::FILE* dumpFile = nullptr) : dump(dumpFile) {}

    /// Called on the audio thread: only stores the call.
    void record(int32_t index, float value);
    /// Called after each audio call: hashes (and dumps) what the call reported.
    void finishBlock();

    int64_t calls() const { return callCount; }
    bool overflowed() const { return lostCalls > 0; }
    std::string finishHex() { return hash.finishHex(); }

private:
    struct Call {
        int32_t index;
        float value;
    };
    static constexpr size_t kCallsPerBlock = 16384;

    Sha256 hash;
    std::FILE* dump;
    std::array<Call, kCallsPerBlock> pending{};
    size_t pendingCount = 0;
    int32_t block = 0;
    int64_t callCount = 0;
    int64_t lostCalls = 0;
};

class CoreTarget : public GateTarget {
public:
    explicit CoreTarget(MeterFingerprint& meters);
    ~CoreTarget() override;
    CoreTarget(const CoreTarget&) = delete;
    CoreTarget& operator=(const CoreTarget&) = delete;

    bool create(std::string& error) override;
    void request(const HostStep& step) override;
    void setTime(const HostTime& time) override;
    void processEvents(const BlockEvent* events, int32_t count) override;
    void process(float* const channels[2], int32_t frames, bool accumulate) override;
    void destroy() override;

private:
    class RecordingCore : public SynthCore {
    public:
        explicit RecordingCore(MeterFingerprint& meterCalls) : meters(meterCalls) {}
        void meterChanged(int32_t index, float value) override { meters.record(index, value); }

    private:
        MeterFingerprint& meters;
    };

    MeterFingerprint& meters;
    std::optional<double> tempo = kDefaultTempoBpm;  // the host's, for the coming blocks
    std::unique_ptr<RecordingCore> core;
    std::vector<MidiEvent> midiEvents;
};

}  // namespace gorak::sameness
