#pragma once
// What a host does between an LV2 UI and its plug-in, with the UI's port writes and its messages
// in queues of their own, each late by its own number of blocks (in MusE a UI's messages overtake
// its port writes): the UI's writes go into the queues, what is due reaches the plug-in before a
// block, and after the block the UI hears of every control port that changed and of the
// plug-in's reports.

#include "lv2/Lv2Names.h"
#include "plugin/Parameters.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace gorak::testing {

class ReorderingQueues {
public:
    struct Delays {
        int portWrites;
        int messages;
    };
    using PortEvent = std::function<void(uint32_t port, uint32_t size, uint32_t format, const void* buffer)>;

    ReorderingQueues(Delays queueDelays, LV2_URID eventTransferType)
        : delays(queueDelays), eventTransfer(eventTransferType), delivered(lv2::kPortCount, -1.0f)
    {
    }

    /// The UI's write function.
    void take(uint32_t port, uint32_t size, uint32_t protocol, const void* buffer)
    {
        if (protocol == 0 && size == sizeof(float) && port < static_cast<uint32_t>(kNumParameters)) {
            float value = 0.0f;
            std::memcpy(&value, buffer, sizeof value);
            portWrites.push_back({now + delays.portWrites, port, value});
            ++portWritesTaken;
        } else if (protocol == eventTransfer && port == lv2::kEventsInPort) {
            Message message{now + delays.messages, std::vector<uint64_t>((size + 7) / 8)};
            std::memcpy(message.atom.data(), buffer, size);
            messages.push_back(std::move(message));
            ++messagesTaken;
        }
    }

    /// Before a block: the port writes and messages that are due.
    void deliver(float* parameterPorts, const std::function<void(const LV2_Atom&)>& addMessage)
    {
        while (!portWrites.empty() && portWrites.front().due <= now) {
            parameterPorts[portWrites.front().port] = portWrites.front().value;
            portWrites.pop_front();
        }
        while (!messages.empty() && messages.front().due <= now) {
            addMessage(*reinterpret_cast<const LV2_Atom*>(messages.front().atom.data()));
            messages.pop_front();
        }
    }

    /// After a block: the control ports that changed since the UI last heard them, then every
    /// event of the notify port; the next block begins.
    void report(const float* parameterPorts, const float (&meters)[2], const LV2_Atom_Sequence& notify,
                const PortEvent& portEvent)
    {
        for (uint32_t port = 0; port < lv2::kPortCount; ++port) {
            const float* value = port < static_cast<uint32_t>(kNumParameters) ? &parameterPorts[port]
                                 : port == lv2::kLeftMeterPort                ? &meters[0]
                                 : port == lv2::kRightMeterPort               ? &meters[1]
                                                                              : nullptr;
            if (value != nullptr && *value != delivered[port]) {
                delivered[port] = *value;
                portEvent(port, sizeof(float), 0, value);
            }
        }
        LV2_ATOM_SEQUENCE_FOREACH(&notify, event)
        {
            portEvent(lv2::kNotifyPort, static_cast<uint32_t>(sizeof(LV2_Atom) + event->body.size), eventTransfer,
                      &event->body);
        }
        ++now;
    }

    bool empty() const { return portWrites.empty() && messages.empty(); }

    std::string describe() const
    {
        return "port writes late by " + std::to_string(delays.portWrites) + " blocks, messages by " +
               std::to_string(delays.messages);
    }

    int portWritesTaken = 0;
    int messagesTaken = 0;

private:
    struct PortWrite {
        int due;
        uint32_t port;
        float value;
    };
    struct Message {
        int due;
        std::vector<uint64_t> atom;
    };

    Delays delays;
    LV2_URID eventTransfer;
    std::deque<PortWrite> portWrites;
    std::deque<Message> messages;
    std::vector<float> delivered;  // the control port values the UI last heard
    int now = 0;
};

}  // namespace gorak::testing
