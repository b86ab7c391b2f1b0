// The LV2 UI and the plug-in together, in a host that delivers the UI's port writes and its
// messages through queues of their own, each late by its own number of blocks, as some hosts do
// (in MusE a UI's messages overtake its port writes). Whatever the order, what the UI asked for
// is what the plug-in plays, what the host's ports hold and what the window shows.

#include "editor/RandomPatch.h"
#include "gui/OffscreenWindow.h"
#include "lv2/Lv2Ui.h"
#include "tests/editor/SyntheticArtwork.h"
#include "tests/lv2/Lv2Instance.h"
#include "tests/lv2/ReorderingQueues.h"

#include <gtest/gtest.h>
#include <lv2/ui/ui.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gorak::testing {
namespace {

class ReorderingHost {
    SyntheticArtwork artwork;  // first: it outlives the UI that draws it

public:
    ReorderingHost(UridMap& urids, ReorderingQueues::Delays delays)
        : plugin(urids), queues(delays, urids(LV2_ATOM__eventTransfer))
    {
        mapFeature = LV2_Feature{LV2_URID__map, &urids.feature};
        parentFeature = LV2_Feature{LV2_UI__parent, this};  // any window: the editor draws offscreen
        const LV2_Feature* features[] = {&mapFeature, &parentFeature, nullptr};
        EditorServices services = defaultEditorServices();
        services.bitmapSource = artwork.source();
        services.windowFactory = offscreenWindowFactory();
        ui = lv2::Lv2Ui::create(&ReorderingHost::write, this, features, services);
    }

    /// One block of the plug-in with what is due of each queue, then the UI's share and an idle.
    void round()
    {
        queues.deliver(plugin.parameters, [this](const LV2_Atom& atom) { plugin.message(atom); });
        plugin.run(64);
        queues.report(plugin.parameters, plugin.meters, *reinterpret_cast<const LV2_Atom_Sequence*>(plugin.notify.data()),
                      [this](uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
                          ui->portEvent(port, size, format, buffer);
                      });
        ui->idleWindow();
    }

    /// Rounds until both queues are empty and the reports they caused have come back.
    void settle()
    {
        for (int i = 0; i < 4 || !queues.empty(); ++i)
            round();
    }

    Lv2Instance plugin;
    ReorderingQueues queues;
    std::unique_ptr<lv2::Lv2Ui> ui;

private:
    static void write(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer)
    {
        static_cast<ReorderingHost*>(controller)->queues.take(port, size, protocol, buffer);
    }

    LV2_Feature mapFeature{};
    LV2_Feature parentFeature{};
};

// In order, messages late (the UI's port writes overtaking them), port writes late (messages
// overtaking them, as in MusE), and each far behind the other.
const ReorderingQueues::Delays kOrders[] = {{0, 0}, {0, 3}, {3, 0}, {1, 8}, {8, 1}};

/// Runs a case in a settled host for each order of the queues.
void inEveryOrder(const std::function<void(ReorderingHost&)>& steps)
{
    for (const ReorderingQueues::Delays& delays : kOrders) {
        UridMap urids;
        ReorderingHost host(urids, delays);
        SCOPED_TRACE(host.queues.describe());
        ASSERT_NE(host.ui, nullptr);
        host.settle();
        steps(host);
    }
}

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
    inEveryOrder([](ReorderingHost& host) {
        // The editor's random source starts from the same state in every editor.
        RandomSource mirror;
        for (int press = 0; press < 2; ++press) {
            const RandomPatch patch = rollRandomPatch([&mirror] { return mirror.next(); });
            EXPECT_EQ(host.ui->editor().onKeyDown(KeyStroke{'r', 0, 0}), 1);
            host.settle();
            EXPECT_TRUE(playsShowsAndHolds(host, patch, 0)) << "press " << press;
        }
    });
}

TEST(Lv2UiProtocol, AProgramStepAndARandomPatchAtOnceEndOnThePatchOfTheNewProgram)
{
    inEveryOrder([](ReorderingHost& host) {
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
    });
}

TEST(Lv2UiProtocol, ProgramStepsBringTheirValuesIntoTheHostsPorts)
{
    inEveryOrder([](ReorderingHost& host) {
        for (uint8_t key : {kKeyLeft, kKeyLeft, kKeyRight, kKeyLeft})
            host.ui->editor().onKeyDown(KeyStroke{0, key, 0});
        host.settle();
        EXPECT_EQ(host.plugin.synth().getProgram(), 62);
        for (int32_t i = 0; i < kNumParameters; ++i) {
            EXPECT_EQ(host.plugin.synth().getParameter(i), FactoryBank[62].values[i]) << i;
            EXPECT_EQ(host.plugin.parameters[i], FactoryBank[62].values[i]) << i;
        }
    });
}

}  // namespace
}  // namespace gorak::testing
