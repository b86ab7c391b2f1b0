#pragma once
// Plays one gate case through a plug-in the way a host does: the setup requests, then block by
// block the timed requests, the block's events and the audio call, and at the end the switch-off.
// The plug-in is reached through a GateTarget: the binary through its entry, or the linked object.

#include "GateCase.h"
#include "Sha256.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace gorak::sameness {

/// One MIDI message as the block hands it over.
struct BlockEvent {
    int32_t deltaFrames = 0;
    uint8_t bytes[3] = {0, 0, 0};
    bool sysex = false;
};

/// What the host answers to the plug-in's time request during the coming block.
struct HostTime {
    bool given = true;
    double tempo = 120.0;
    double samplePosition = 0.0;
    double sampleRate = 44100.0;
    double quarterNotePosition = 0.0;
};

class GateTarget {
public:
    virtual ~GateTarget() = default;

    /// Creates the plug-in object (the entry and effOpen); false with the reason in error.
    virtual bool create(std::string& error) = 0;
    virtual void request(const HostStep& step) = 0;
    /// The time record served until the next call.
    virtual void setTime(const HostTime& time) = 0;
    /// The block's events, then its audio into the two channels.
    virtual void processEvents(const BlockEvent* events, int32_t count) = 0;
    virtual void process(float* const channels[2], int32_t frames, bool accumulate) = 0;
    /// Switches the plug-in off and destroys it.
    virtual void destroy() = 0;
};

/// The fingerprint of a render: SHA-256 over its frames as interleaved stereo float32 in
/// little-endian byte order, the layout of a float WAV file's data, optionally also written to a
/// file of that layout. NaN samples count as one value (see storeFloat).
class AudioFingerprint {
public:
    explicit AudioFingerprint(std::FILE* dumpFile = nullptr) : dump(dumpFile) {}

    void add(const float* left, const float* right, int32_t frames);
    int64_t frames() const { return frameCount; }
    std::string finishHex() { return hash.finishHex(); }

private:
    Sha256 hash;
    std::FILE* dump;
    int64_t frameCount = 0;
};

/// The value's bytes in little-endian order, whatever the machine's order.
void storeLittleEndian(int32_t value, uint8_t* bytes);
/// The same for a float, with every NaN stored as the one quiet NaN 0x7FC00000: which NaN an
/// operation returns (its sign and payload) follows the operand order the compiler picked, the
/// same source gives +NaN in one build and -NaN in another, and no sound depends on it.
void storeFloat(float value, uint8_t* bytes);

struct RenderOptions {
    /// Written over the stack below the audio calls before each block, so that a value the
    /// plug-in reads before writing differs between runs made with different dirt.
    uint32_t stackDirt = 0;
};

/// Plays the case through target into fingerprint; false with the reason in error.
bool renderCase(const GateCase& gateCase, GateTarget& target, AudioFingerprint& fingerprint,
                const RenderOptions& options, std::string& error);

}  // namespace gorak::sameness
