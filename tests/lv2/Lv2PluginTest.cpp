// The LV2 plug-in through its descriptor, as a host drives it: ports connected to the test's
// buffers, atom sequences forged into the event port, the notify port read back.

#include "tests/lv2/Lv2Instance.h"
#include "tests/support/AllocationControl.h"

#include <gtest/gtest.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>

#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace gorak::testing {
namespace {

// One map serves all instances of a test. A SavedState is keyed by URID, so an instance with other
// numbers could not find what another one saved.
class Lv2Plugin : public ::testing::Test {
protected:
    UridMap urids;
};

TEST_F(Lv2Plugin, NeedsTheHostsUridMap)
{
    const LV2_Descriptor& descriptor = lv2::pluginDescriptor();
    // A feature list with nothing but its end mark.
    const LV2_Feature* none[] = {nullptr};
    EXPECT_EQ(descriptor.instantiate(&descriptor, 44100.0, "/", none), nullptr);
    EXPECT_STREQ(descriptor.URI, "urn:gorak:synth");
    EXPECT_NE(descriptor.extension_data(LV2_STATE__interface), nullptr);
    EXPECT_EQ(descriptor.extension_data(LV2_URID__map), nullptr);
}

TEST_F(Lv2Plugin, RunAllocatesNothingWhateverTheBlockHolds)
{
    Lv2Instance plugin(urids);
    ASSERT_NE(plugin.handle, nullptr);
    plugin.run();  // the first block applies every port
    // These messages are forged before counting starts, because their URI lookups allocate in the
    // test's own map.
    plugin.tempo(urids(LV2_ATOM__Float), 133.0);
    plugin.midi(0, {0x90, 45, 100});
    plugin.midi(100, {0xB0, 7, 90});
    plugin.midi(200, {0xE0, 0, 80});
    plugin.setProgram(15);
    plugin.setProgramName("Renamed");
    plugin.askForReport();
    plugin.parameters[CUTOFF12] = 0.4f;
    {
        AllocationCounter allocations;
        plugin.run();
        // Allowed while counting: midi uses the type mapped earlier and writes into the existing
        // buffer.
        plugin.midi(10, {0x80, 45, 0});
        plugin.run();
        EXPECT_EQ(allocations.count(), 0);
    }
    EXPECT_EQ(plugin.reports().size(), 0u);  // the second block changed no program
}

// The host's tempo is what the engine plays at from that block on (SynthCore plays at 120 beats
// per minute when there is none).
TEST_F(Lv2Plugin, TheHostsTempoDrivesTheEngine)
{
    struct Case {
        const char* type;
        double beatsPerMinute;
    };
    const Case cases[] = {
        {LV2_ATOM__Float, 97.0},
        {LV2_ATOM__Double, 140.5},
        {LV2_ATOM__Int, 90.0},
        {nullptr, 0.0},  // no time:Position: no time record
    };
    for (const Case& c : cases) {
        Lv2Instance plugin(urids);
        if (c.type != nullptr)
            plugin.tempo(urids(c.type), c.beatsPerMinute);
        plugin.run();
        // And it holds for the blocks after it, which bring no time:Position of their own.
        for (int32_t block = 0; block < 2; ++block) {
            const std::optional<double> tempo = plugin.adapter().tempo();
            if (c.type == nullptr) {
                EXPECT_FALSE(tempo.has_value());
            } else {
                ASSERT_TRUE(tempo.has_value()) << c.type;
                EXPECT_EQ(*tempo, c.beatsPerMinute) << c.type;
            }
            plugin.run();
        }
    }
}

TEST_F(Lv2Plugin, PortsAreAppliedWhenTheHostChangesThem)
{
    Lv2Instance plugin(urids);
    plugin.parameters[CUTOFF12] = 0.3f;
    plugin.run();
    EXPECT_EQ(plugin.synth().getParameter(CUTOFF12), 0.3f);
    EXPECT_EQ(plugin.synth().getParameter(OSC1), FactoryBank[0].values[OSC1]);

    // A MIDI program change selects the program inside the engine; the ports stay as the host set
    // them and are not applied again while they do not change.
    plugin.midi(0, {0xC0, 5});
    // The cutoff port still holds 0.3, so the program's own value can last through the next two
    // runs just when ports are compared with their previous value and not with the engine's.
    plugin.run();
    EXPECT_EQ(plugin.synth().getProgram(), 5);
    EXPECT_EQ(plugin.synth().getParameter(CUTOFF12), FactoryBank[5].values[CUTOFF12]);
    plugin.run();
    EXPECT_EQ(plugin.synth().getParameter(CUTOFF12), FactoryBank[5].values[CUTOFF12]);

    // Moving one port must apply that one alone: the untouched cutoff keeps the value of program
    // 5.
    plugin.parameters[RESONANCE12] = 0.77f;
    plugin.run();
    EXPECT_EQ(plugin.synth().getParameter(RESONANCE12), 0.77f);
    EXPECT_EQ(plugin.synth().getParameter(CUTOFF12), FactoryBank[5].values[CUTOFF12]);
}

TEST_F(Lv2Plugin, ProgramMessagesSelectAndRenameAndEveryChangeIsReported)
{
    Lv2Instance plugin(urids);
    plugin.run();
    ASSERT_EQ(plugin.reports().size(), 1u);  // the first block tells the UI what plays
    EXPECT_EQ(plugin.reports()[0].program, 0);
    EXPECT_EQ(plugin.reports()[0].name, "I need more [TY]");

    struct Case {
        int32_t requested;
        int32_t programAfter;
        bool reported;
    };
    // The cases run in order on one instance, so each starts from the program before it. 64 and -1
    // are out of range: program 63 stays and no report comes. The second request for 0 changes
    // nothing and is not reported either.
    const Case cases[] = {{15, 15, true}, {63, 63, true}, {64, 63, false}, {-1, 63, false}, {0, 0, true},
                          {0, 0, false}};
    for (const Case& c : cases) {
        plugin.setProgram(c.requested);
        plugin.run();
        EXPECT_EQ(plugin.synth().getProgram(), c.programAfter) << c.requested;
        const auto reports = plugin.reports();
        ASSERT_EQ(reports.size(), c.reported ? 1u : 0u) << c.requested;
        if (c.reported) {
            const SynthProgram& factory = FactoryBank[static_cast<size_t>(c.programAfter)];
            EXPECT_EQ(reports[0].program, c.programAfter);
            EXPECT_EQ(reports[0].name, factory.name);
            EXPECT_EQ(reports[0].values, std::vector<float>(factory.values, factory.values + kNumParameters));
        }
    }

    // A name longer than the field is cut to 31 characters.
    plugin.setProgramName("Their Very Long Randomly Rolled Name");
    plugin.run();
    ASSERT_EQ(plugin.reports().size(), 1u);
    EXPECT_EQ(plugin.reports()[0].name, "Their Very Long Randomly Rolled");
    EXPECT_STREQ(plugin.synth().currentProgramName().data(), "Their Very Long Randomly Rolled");

    // No program changed in this block; the one report is the answer to the request.
    plugin.askForReport();
    plugin.run();
    EXPECT_EQ(plugin.reports().size(), 1u);
}

// A host walks the notify port's sequence as LV2's own walk does, trusting every event in it: a
// report that does not fit is left out whole, never cut after its time stamp, and comes in the
// next block that has room.
TEST_F(Lv2Plugin, AReportThatDoesNotFitLeavesNoPartOfItself)
{
    Lv2Instance plugin(urids);
    for (const uint32_t room : {16u, 24u, 40u, 100u, 300u}) {
        plugin.askForReport();
        plugin.run(kBlock, room);
        const auto* out = reinterpret_cast<const LV2_Atom_Sequence*>(plugin.notify.data());
        ASSERT_EQ(out->atom.type, urids(LV2_ATOM__Sequence)) << room;
        EXPECT_EQ(out->atom.size, sizeof(LV2_Atom_Sequence_Body)) << room;
    }
    plugin.run();
    EXPECT_EQ(plugin.reports().size(), 1u);
}

TEST_F(Lv2Plugin, MoreMidiEventsThanOneHandOverStillAllArrive)
{
    Lv2Instance plugin(urids);
    plugin.run();
    // 600 controller events in one block: the last sets the channel volume, which the note after
    // them is heard at; lost, it would leave the volume at 0.
    for (int32_t i = 0; i < 599; ++i)
        plugin.midi(i / 2, {0xB0, 7, 0});
    // The 600th event. The 599 before it sit two to a frame on frames 0 to 299, so frame 300 keeps
    // the sequence in time order.
    plugin.midi(300, {0xB0, 7, 127});
    plugin.run();
    plugin.midi(0, {0x91, 40, 127});  // notes on any channel sound
    // Two blocks give the note 1024 samples to rise. The second run overwrites the output, so the
    // peak is taken from samples 512 to 1023.
    plugin.run();
    plugin.run();
    float peak = 0.0f;
    for (float sample : plugin.left)
        peak = std::max(peak, std::abs(sample));
    EXPECT_GT(peak, 0.01f);
    EXPECT_GT(plugin.meters[0], 0.0f);
}

TEST_F(Lv2Plugin, StateCarriesTheProgramItsNameAndItsValues)
{
    SavedState state;
    {
        Lv2Instance plugin(urids);
        // The program is selected in a block of its own, so the resonance and the name that follow
        // are changes on top of program 15.
        plugin.setProgram(15);
        plugin.run();
        plugin.parameters[RESONANCE12] = 0.125f;
        plugin.setProgramName("Saved Sound");
        plugin.run();
        ASSERT_EQ(plugin.save(state), LV2_STATE_SUCCESS);
    }
    // The first instance is gone by now, so whatever is found here came through the saved state.
    Lv2Instance restored(urids);
    ASSERT_EQ(restored.restore(state), LV2_STATE_SUCCESS);
    // Checked before the first run: restore itself has to set up the engine, without waiting for a
    // block.
    EXPECT_EQ(restored.synth().getProgram(), 15);
    EXPECT_STREQ(restored.synth().currentProgramName().data(), "Saved Sound");
    EXPECT_EQ(restored.synth().getParameter(RESONANCE12), 0.125f);
    // The ports of this instance still hold the values of program 0; the cutoff has to come from
    // the state.
    EXPECT_EQ(restored.synth().getParameter(CUTOFF12), FactoryBank[15].values[CUTOFF12]);

    // The host restores its ports with the state: at the next block they are applied, also those
    // that equal what was applied before.
    for (int32_t i = 0; i < kNumParameters; ++i)
        restored.parameters[i] = restored.synth().getParameter(i);
    // One port differs from the restored state, to show that the host's port value has the last
    // word.
    restored.parameters[DRIVE12] = 0.9f;
    restored.run();
    EXPECT_EQ(restored.synth().getParameter(DRIVE12), 0.9f);
    EXPECT_EQ(restored.synth().getParameter(RESONANCE12), 0.125f);
    ASSERT_EQ(restored.reports().size(), 1u);
    EXPECT_EQ(restored.reports()[0].name, "Saved Sound");

    // A state without our keys (another plug-in's, or an empty one) changes nothing.
    SavedState empty;
    Lv2Instance untouched(urids);
    EXPECT_EQ(untouched.restore(empty), LV2_STATE_SUCCESS);
    EXPECT_EQ(untouched.synth().getProgram(), 0);
    EXPECT_STREQ(untouched.synth().currentProgramName().data(), "I need more [TY]");
}

// Events a host gets wrong are read no further than their sizes allow: each sequence below ends
// where a page ends, so a read past it faults. What comes before the bad event (a change to
// program 7) still arrives.
class Lv2PluginHostileEvents : public Lv2Plugin {
protected:
    /// A sequence atom around these events, its size field counting every byte of them.
    AtomBytes sequence(const AtomBytes& events)
    {
        AtomBytes atom;
        atom.u32(static_cast<uint32_t>(sizeof(LV2_Atom_Sequence_Body) + events.size()))
            .u32(urids(LV2_ATOM__Sequence))
            .u32(0)
            .u32(0)
            .then(events);
        return atom;
    }
    AtomBytes programChangeTo7()
    {
        AtomBytes event;
        event.i64(0).u32(2).u32(urids(LV2_MIDI__MidiEvent)).u32(0x07C0).pad();
        return event;
    }
    /// An event's time and the header of its atom.
    AtomBytes eventHeader(uint32_t bodySize, const char* type)
    {
        AtomBytes event;
        event.i64(0).u32(bodySize).u32(urids(type));
        return event;
    }
    /// Runs a block with these events after the program change; the plug-in stays for checks.
    std::unique_ptr<Lv2Instance> play(const AtomBytes& events)
    {
        auto plugin = std::make_unique<Lv2Instance>(urids);
        plugin->runSequence(sequence(programChangeTo7().then(events)));
        EXPECT_EQ(plugin->synth().getProgram(), 7);
        return plugin;
    }
};

TEST_F(Lv2PluginHostileEvents, ObjectsSmallerThanAnObjectBodyAreNotRead)
{
    // An object's id and type take 8 bytes; this one ends before them.
    for (const char* type : {LV2_ATOM__Object, LV2_ATOM__Blank}) {
        SCOPED_TRACE(type);
        play(eventHeader(0, type));
    }
}

TEST_F(Lv2PluginHostileEvents, SequenceWalkStopsAtAnEventHeaderCutOffByTheEnd)
{
    // After the program change, an event's time and nothing more: its header would run past the
    // end. (The sequence keeps LV2's alignment of 8 bytes, so that the cut falls there.)
    play(AtomBytes().i64(0));
}

TEST_F(Lv2PluginHostileEvents, ObjectsClaimingMoreThanTheSequenceHoldsAreNotRead)
{
    // A patch:Set that claims 64 bytes of properties where the sequence holds 8 more.
    play(eventHeader(64, LV2_ATOM__Object).u32(0).u32(urids(LV2_PATCH__Set)).u32(urids(LV2_PATCH__property)).u32(0));
}

TEST_F(Lv2PluginHostileEvents, PropertiesClaimingMoreThanTheirObjectHoldsAreNotRead)
{
    // time:Position whose tempo claims to be a double of 8 bytes, none of them inside the object
    // (nor the sequence).
    const auto plugin = play(eventHeader(24, LV2_ATOM__Object)
                                 .u32(0)
                                 .u32(urids(LV2_TIME__Position))
                                 .u32(urids(LV2_TIME__beatsPerMinute))
                                 .u32(0)
                                 .u32(8)
                                 .u32(urids(LV2_ATOM__Double)));
    EXPECT_FALSE(plugin->adapter().tempo().has_value());
}

// The host may save the state while the audio thread renames the program: a save sees one whole
// name or the other, never a mixture (and ThreadSanitizer sees no race).
TEST(Lv2PluginThread, SaveBesideRunSeesWholeNames)
{
    UridMap urids;
    Lv2Instance plugin(urids);
    plugin.run();
    // The names differ in length and in every position they share, 5 against 30 characters, so a
    // mixture would match neither. Both fit into 31 characters and come back uncut.
    const std::string names[2] = {"Alpha", "Bravo Charlie Delta Echo Foxtr"};
    // Looked up before the thread starts, because setProgramName uses the same unlocked map on the
    // audio thread.
    const LV2_URID nameKey = urids(lv2::kProgramNameUri);
    const LV2_URID programKey = urids(lv2::kProgramUri);
    constexpr int kRenames = 400;
    // This thread alone forges events and runs blocks; the main thread does nothing but save until
    // the join. Short blocks of 64 frames keep the renames close together.
    std::thread audio([&] {
        for (int i = 0; i < kRenames; ++i) {
            plugin.setProgramName(names[i % 2]);
            plugin.run(64);
        }
    });
    int torn = 0;
    int saves = 0;
    for (int i = 0; i < kRenames; ++i) {
        SavedState state;
        ASSERT_EQ(plugin.save(state), LV2_STATE_SUCCESS);
        const auto& bytes = state.values[nameKey].bytes;
        // The stored bytes end with the string's closing zero, which is left out here.
        const std::string saved(bytes.begin(), bytes.end() - 1);
        // The factory name is valid too, since a save may come before the first rename.
        if (saved != names[0] && saved != names[1] && saved != "I need more [TY]")
            ++torn;
        EXPECT_EQ(state.values[programKey].bytes.size(), sizeof(int32_t));
        ++saves;
    }
    // After the join no rename is under way, so the last save has one right answer: i = 399 is
    // odd, which gives names[1].
    audio.join();
    EXPECT_EQ(torn, 0) << "of " << saves << " saves";
    SavedState last;
    plugin.save(last);
    const auto& bytes = last.values[nameKey].bytes;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end() - 1), names[(kRenames - 1) % 2]);
}

}  // namespace
}  // namespace gorak::testing
