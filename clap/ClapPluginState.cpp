// The saved state through the host's streams: the shared state format (plugin/StateFormat.h), the
// current program and all 64 programs. A state is read whole before any of it is taken; what the
// reader refuses or repairs goes to the host's log.

#include "clap/ClapPlugin.h"

#include "plugin/StateFormat.h"

#include <array>
#include <memory>
#include <new>

namespace gorak {

namespace {

/// A stream that takes nothing this many times in a row is given up on.
constexpr int kStalledCallsAllowed = 16;

bool writeAll(const clap::ostream_t& stream, const uint8_t* bytes, size_t size)
{
    int stalled = 0;
    while (size > 0) {
        const int64_t written = stream.write(&stream, bytes, size);
        if (written < 0 || static_cast<uint64_t>(written) > size)
            return false;
        stalled = written == 0 ? stalled + 1 : 0;
        if (stalled > kStalledCallsAllowed)
            return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

/// Up to capacity bytes, until the stream ends; false for a read error.
bool readUpTo(const clap::istream_t& stream, uint8_t* bytes, size_t capacity, size_t& size)
{
    size = 0;
    while (size < capacity) {
        const int64_t read = stream.read(&stream, bytes + size, capacity - size);
        if (read < 0 || static_cast<uint64_t>(read) > capacity - size)
            return false;
        if (read == 0)
            return true;
        size += static_cast<size_t>(read);
    }
    return true;
}

}  // namespace

const clap::plugin_state_t* ClapPlugin::stateExtension()
{
    static const clap::plugin_state_t extension = {stateSave, stateLoad};
    return &extension;
}

bool CLAP_CALL ClapPlugin::stateSave(const clap::plugin_t* plugin, const clap::ostream_t* stream)
{
    ClapPlugin* self = from(plugin);
    if (self == nullptr || stream == nullptr || stream->write == nullptr)
        return false;
    // Neither is for the stack of a host's thread.
    const std::unique_ptr<BankState> state(new (std::nothrow) BankState);
    const std::unique_ptr<StateBytes> bytes(new (std::nothrow) StateBytes);
    if (state == nullptr || bytes == nullptr)
        return false;
    self->synth.saveState(*state);
    writeState(*state, *bytes);
    return writeAll(*stream, bytes->data(), bytes->size());
}

bool CLAP_CALL ClapPlugin::stateLoad(const clap::plugin_t* plugin, const clap::istream_t* stream)
{
    ClapPlugin* self = from(plugin);
    if (self == nullptr || stream == nullptr || stream->read == nullptr)
        return false;
    // One byte more than a state holds, so that an oversized one shows as such.
    const std::unique_ptr<std::array<uint8_t, kStateSize + 1>> bytes(new (std::nothrow) std::array<uint8_t, kStateSize + 1>);
    const std::unique_ptr<BankState> state(new (std::nothrow) BankState);
    if (bytes == nullptr || state == nullptr)
        return false;
    size_t size = 0;
    if (!readUpTo(*stream, bytes->data(), bytes->size(), size)) {
        self->log(clap::LOG_ERROR, "Gorak: the host's stream failed while the state was read; nothing of it is taken");
        return false;
    }
    const StateReading reading = readState(bytes->data(), size, *state);
    for (uint32_t bit = 1; bit != 0 && bit <= reading.faults; bit <<= 1) {
        if ((reading.faults & bit) == 0)
            continue;
        char line[256] = "Gorak: ";
        stateFaultLine(reading, static_cast<StateFault>(bit), line + 7, sizeof line - 7);
        self->log(reading.accepted ? clap::LOG_WARNING : clap::LOG_ERROR, line);
    }
    if (!reading.accepted)
        return false;
    self->synth.loadState(*state);
    // The host loaded it: the values are new, the project is as it was saved.
    self->valuesChanged(false);
    return true;
}

}  // namespace gorak
