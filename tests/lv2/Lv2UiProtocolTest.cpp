// The LV2 UI and the plug-in together, in a host that delivers the UI's port writes and its
// messages through queues of their own, each late by its own number of blocks, as some hosts do
// (in MusE a UI's messages overtake its port writes). Whatever the order, what the UI asked for
// is what the plug-in plays, what the host's ports hold and what the window shows.

#include "editor/RandomPatch.h"
#include "gui/OffscreenWindow.h"
#include "lv2/Lv2Ui.h"
#include "tests/editor/SyntheticArtwork.h"
#include "tests/lv2/Lv2Instance.h"

#include <gtest/gtest.h>
#include <lv2/ui/ui.h>

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace gorak::testing {
namespace {

class ReorderingHost {
    SyntheticArtwork artwork;  // first: it outlives the UI that draws it

public:
    ReorderingHost(UridMap& urids, int portWriteDelay, int messageDelay)
        : plugin(urids), portDelay(portWriteDelay), messageDelayBlocks(messageDelay),
          eventTransfer(urids(LV2_ATOM__eventTransfer))
    {
        mapFeature = LV2_Feature{LV2_URID__map, &urids.feature};
        parentFeature = LV2_Feature{LV2_UI__parent, this};  // any window: the editor draws offscreen
        const LV2_Feature* features[] = {&mapFeature, &parentFeature, nullptr};
        EditorServices services = defaultEditorServices();
        services.bitmapSource = artwork.source();
        services.windowFactory = offscreenWindowFactory();
        ui = lv2::Lv2Ui::create(&ReorderingHost::write, this, features, services);
        delivered.assign(lv2::kPortCount, -1.0f);
    }

    /// One block of the plug-in with what is due of each queue, then the UI's share: the ports
    /// that changed and the plug-in's reports, and an idle.
    void round()
    {
        while (!portWrites.empty() && portWrites.front().due <= now) {
            plugin.parameters[portWrites.front().port] = portWrites.front().value;
            portWrites.pop_front();
        }
        while (!messages.empty() && messages.front().due <= now) {
            plugin.message(*reinterpret_cast<const LV2_Atom*>(messages.front().atom.data()));
            messages.pop_front();
        }
        plugin.run(64);
        for (uint32_t port = 0; port < lv2::kPortCount; ++port) {
            const float* value = port < static_cast<uint32_t>(kNumParameters) ? &plugin.parameters[port]
                                 : port == lv2::kLeftMeterPort                ? &plugin.meters[0]
                                 : port == lv2::kRightMeterPort               ? &plugin.meters[1]
                                                                              : nullptr;
            if (value != nullptr && *value != delivered[port]) {
                delivered[port] = *value;
                ui->portEvent(port, sizeof(float), 0, value);
            }
        }
        const auto* notify = reinterpret_cast<const LV2_Atom_Sequence*>(plugin.notify.data());
        LV2_ATOM_SEQUENCE_FOREACH(notify, event)
        {
            ui->portEvent(lv2::kNotifyPort, static_cast<uint32_t>(sizeof(LV2_Atom) + event->body.size), eventTransfer,
                          &event->body);
        }
        ui->idleWindow();
        ++now;
    }

    /// Rounds until both queues are empty and the reports they caused have come back.
    void settle()
    {
        for (int i = 0; i < 4 || !portWrites.empty() || !messages.empty(); ++i)
            round();
    }

    Lv2Instance plugin;
    std::unique_ptr<lv2::Lv2Ui> ui;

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

    static void write(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer)
    {
        auto* host = static_cast<ReorderingHost*>(controller);
        if (protocol == 0 && size == sizeof(float) && port < static_cast<uint32_t>(kNumParameters)) {
            float value = 0.0f;
            std::memcpy(&value, buffer, sizeof value);
            host->portWrites.push_back({host->now + host->portDelay, port, value});
        } else if (protocol == host->eventTransfer && port == kEventsInPort) {
            Message message{host->now + host->messageDelayBlocks, std::vector<uint64_t>((size + 7) / 8)};
            std::memcpy(message.atom.data(), buffer, size);
            host->messages.push_back(std::move(message));
        }
    }

    int portDelay;
    int messageDelayBlocks;
    LV2_URID eventTransfer;
    LV2_Feature mapFeature{};
    LV2_Feature parentFeature{};
    std::deque<PortWrite> portWrites;
    std::deque<Message> messages;
    std::vector<float> delivered;  // the control port values the UI last heard
    int now = 0;
};

struct Delays {
    int portWrites;
    int messages;
};

// In order, messages late (the UI's port writes overtaking them), port writes late (messages
// overtaking them, as in MusE), and each far behind the other.
const Delays kOrders[] = {{0, 0}, {0, 3}, {3, 0}, {1, 8}, {8, 1}};

::testing::AssertionResult playsShowsAndHolds(ReorderingHost& host, const RandomPatch& patch, int32_t program)
{
    SynthCore& synth = host.plugin.synth();
    if (synth.getProgram() != program)
        return ::testing::AssertionFailure() << "the plug-in plays program " << synth.getProgram();
    if (std::string(synth.currentProgramName().data()) != patch.name.data())
        return ::testing::AssertionFailure() << "the program is named " << synth.currentProgramName().data();
    for (int32_t i = 0; i < kNumParameters; ++i) {
        const float value = patch.values[static_cast<size_t>(i)];
        if (synth.getParameter(i) != value)
            return ::testing::AssertionFailure() << "the plug-in plays " << synth.getParameter(i) << " for " << i;
        if (host.plugin.parameters[i] != value)
            return ::testing::AssertionFailure() << "the host's port " << i << " holds " << host.plugin.parameters[i];
        const Control* control = host.ui->editor().getParamControl(i);
        if (control != nullptr && control->getValue() != value)
            return ::testing::AssertionFailure() << "the window shows " << control->getValue() << " for " << i;
    }
    return ::testing::AssertionSuccess();
}

TEST(Lv2UiProtocol, ARandomPatchHoldsWhateverTheOrderOfPortWritesAndMessages)
{
    for (const Delays& delays : kOrders) {
        SCOPED_TRACE("port writes late by " + std::to_string(delays.portWrites) + " blocks, messages by " +
                     std::to_string(delays.messages));
        UridMap urids;
        ReorderingHost host(urids, delays.portWrites, delays.messages);
        ASSERT_NE(host.ui, nullptr);
        host.settle();
        // The editor's random source starts from the same state in every editor.
        RandomSource mirror;
        for (int press = 0; press < 2; ++press) {
            const RandomPatch patch = rollRandomPatch([&mirror] { return mirror.next(); });
            EXPECT_EQ(host.ui->editor().onKeyDown(KeyStroke{'r', 0, 0}), 1);
            host.settle();
            EXPECT_TRUE(playsShowsAndHolds(host, patch, 0)) << "press " << press;
        }
    }
}

TEST(Lv2UiProtocol, AProgramStepAndARandomPatchAtOnceEndOnThePatchOfTheNewProgram)
{
    for (const Delays& delays : kOrders) {
        SCOPED_TRACE("port writes late by " + std::to_string(delays.portWrites) + " blocks, messages by " +
                     std::to_string(delays.messages));
        UridMap urids;
        ReorderingHost host(urids, delays.portWrites, delays.messages);
        ASSERT_NE(host.ui, nullptr);
        host.settle();
        RandomSource mirror;
        const RandomPatch patch = rollRandomPatch([&mirror] { return mirror.next(); });
        EXPECT_EQ(host.ui->editor().onKeyDown(KeyStroke{0, kKeyRight, 0}), 1);
        EXPECT_EQ(host.ui->editor().onKeyDown(KeyStroke{'r', 0, 0}), 1);
        host.settle();
        EXPECT_TRUE(playsShowsAndHolds(host, patch, 1));
        // Program 0 kept its factory values.
        host.ui->editor().onKeyDown(KeyStroke{0, kKeyLeft, 0});
        host.settle();
        for (int32_t i = 0; i < kNumParameters; ++i) {
            EXPECT_EQ(host.plugin.synth().getParameter(i), FactoryBank[0].values[i]) << i;
            EXPECT_EQ(host.plugin.parameters[i], FactoryBank[0].values[i]) << i;
        }
    }
}

TEST(Lv2UiProtocol, ProgramStepsBringTheirValuesIntoTheHostsPorts)
{
    for (const Delays& delays : kOrders) {
        SCOPED_TRACE("port writes late by " + std::to_string(delays.portWrites) + " blocks, messages by " +
                     std::to_string(delays.messages));
        UridMap urids;
        ReorderingHost host(urids, delays.portWrites, delays.messages);
        ASSERT_NE(host.ui, nullptr);
        host.settle();
        for (uint8_t key : {kKeyLeft, kKeyLeft, kKeyRight, kKeyLeft})
            host.ui->editor().onKeyDown(KeyStroke{0, key, 0});
        host.settle();
        EXPECT_EQ(host.plugin.synth().getProgram(), 62);
        for (int32_t i = 0; i < kNumParameters; ++i) {
            EXPECT_EQ(host.plugin.synth().getParameter(i), FactoryBank[62].values[i]) << i;
            EXPECT_EQ(host.plugin.parameters[i], FactoryBank[62].values[i]) << i;
        }
    }
}

}  // namespace
}  // namespace gorak::testing
