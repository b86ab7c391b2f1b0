/*
 * Feeds MIDI messages to the engine and checks two separate effects: the records they leave in the
 * event queue, and the state that channel-mode controllers change during intake itself. A record
 * takes effect when a block is rendered, so a check placed before render() sees intake alone and
 * one after it sees the applied queue. The tests read the queue through pending() and queued(),
 * and preset engine state through view() where a reset has to be visible.
 */
#include "tests/engine/EngineFixture.h"

namespace gorak::testing {
namespace {

class EventIntakeTest : public EngineFixture {
protected:
    const QueuedEvent& queued(int32_t i) const
    {
        // Counts i from the oldest waiting record and wraps past the end of the ring. An i of
        // pending() or more reads a slot that holds no waiting record.
        return view().eventQueue().entries[(view().eventQueue().readIndex + i) & EventQueue::kIndexMask];
    }
    int32_t pending() const { return view().eventQueue().count; }
};

TEST_F(EventIntakeTest, MessagesBecomeRecords)
{
    struct Case {
        MidiEvent event;
        int32_t kind;
        int32_t note;
        int32_t controller;
        int32_t intValue;
        float floatValue;
    };
    // Velocities and controller values scale by about 1 / 127, so 64 gives 0.5039. Bends divide by
    // 16383, as in 8193 / 16383 = 0.5000916, except at the centre: 8192 would come out as
    // 0.5000305 but has to be 0.5. A note-on with velocity 0 has to arrive as a note-off.
    const Case cases[] = {
        {noteOnEvent(5, 60, 127), kEventNoteOn, 60, -1, 127, 1.0f},
        {noteOnEvent(6, 61, 0), kEventNoteOff, 61, -1, 0, 0.0f},
        {noteOffEvent(7, 62), kEventNoteOff, 62, -1, 0, 0.0f},
        {noteOnEvent(8, 63, 64, 15), kEventNoteOn, 63, -1, 64, 64 * 0.007874015718698502f},
        {controllerEvent(9, 7, 100), kEventController, -1, 7, 100, 100 * 0.007874015718698502f},
        {pitchBendEvent(10, 8192), kEventController, -1, PITCH_BEND_CONTROLLER, 8192, 0.5f},
        {pitchBendEvent(11, 8193), kEventController, -1, PITCH_BEND_CONTROLLER, 8193, 0.5000916f},
        {pitchBendEvent(12, 0), kEventController, -1, PITCH_BEND_CONTROLLER, 0, 0.0f},
        {pitchBendEvent(13, 16383), kEventController, -1, PITCH_BEND_CONTROLLER, 16383, 1.0f},
    };
    for (const Case& c : cases)
        send({c.event});
    ASSERT_EQ(pending(), static_cast<int32_t>(std::size(cases)));
    for (int32_t i = 0; i < pending(); ++i) {
        const QueuedEvent& record = queued(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(record.sampleOffset, cases[i].event.deltaFrames);
        EXPECT_EQ(record.kind, cases[i].kind);
        EXPECT_EQ(record.note, cases[i].note);
        EXPECT_EQ(record.controller, cases[i].controller);
        EXPECT_EQ(record.intValue, cases[i].intValue);
        EXPECT_FLOAT_EQ(record.floatValue, cases[i].floatValue);
    }
    // Row 6 is the bend of 8193. EXPECT_FLOAT_EQ lets four units in the last place pass, about
    // 2.4e-7 here, so this bound is tighter.
    EXPECT_NEAR(queued(6).floatValue, 0.5000916, 5e-8);
}

TEST_F(EventIntakeTest, ProgramChangesAboveSixtyThreeAndOtherMessagesQueueNothing)
{
    send({programChangeEvent(0, 63)});
    ASSERT_EQ(pending(), 1);
    EXPECT_EQ(queued(0).kind, kEventProgramChange);
    EXPECT_EQ(queued(0).intValue, 63);
    send({programChangeEvent(0, 64), MidiEvent{0, {0xA0, 60, 10}}, MidiEvent{0, {0xD0, 10, 0}},
          MidiEvent{0, {0xF0, 1, 2}}, MidiEvent{0, {0x3C, 100, 0}}});
    EXPECT_EQ(pending(), 1);
    EXPECT_EQ(engine->processEvents(nullptr, 0), 1);
}

TEST_F(EventIntakeTest, DataBytesAreSevenBitsWide)
{
    // Controller 133 would otherwise be mistaken for the pitch-bend record.
    send({MidiEvent{0, {0xB0, 133, 200}}});
    // 133 & 127 = 5 and 200 & 127 = 72.
    EXPECT_EQ(queued(0).controller, 5);
    EXPECT_EQ(queued(0).intValue, 72);
}

TEST_F(EventIntakeTest, ChannelModeControllersResetAtOnce)
{
    view().channelVolume() = 0.3f;
    view().noteStack().push(60);
    view().bendCurrent() = 0.9f;
    send({controllerEvent(0, 121, 0)});
    EXPECT_EQ(view().channelVolume(), 1.0f);
    EXPECT_EQ(view().noteStack().heldCount, 1) << "121 resets only the controllers";
    for (uint8_t controller : {120, 123, 124, 125, 126, 127}) {
        view().channelVolume() = 0.3f;
        view().noteStack().push(60);
        view().section(0).envState = kEnvelopeAttack;
        send({controllerEvent(0, controller, 0)});
        EXPECT_EQ(view().channelVolume(), 1.0f) << int(controller);
        EXPECT_EQ(view().noteStack().heldCount, 0) << int(controller);
        EXPECT_EQ(view().section(0).envState, kEnvelopeRelease) << int(controller);
        EXPECT_EQ(view().bendCurrent(), 0.5f);
    }
    view().noteStack().push(60);
    send({controllerEvent(0, 122, 0)});
    EXPECT_EQ(view().noteStack().heldCount, 1) << "local control changes nothing";
    // One record for the first 121, six from the loop and one for 122; nothing has been rendered,
    // so none has left the queue.
    EXPECT_EQ(pending(), 8) << "every controller record stays queued";
}

TEST_F(EventIntakeTest, AllNotesOffAfterANoteInTheSameBlockStillLetsTheNoteSound)
{
    usePlainPatch();
    // Intake runs the 123 reset while the note-on is still only a record, so there is no held note
    // to clear. Rendering then starts the note, and the queued 123 does not release it.
    send({noteOnEvent(10, 69), controllerEvent(20, 123, 0)});
    const StereoBuffer out = render(2048);
    EXPECT_GT(out.peak(), 0.01f);
    EXPECT_EQ(view().noteStack().heldCount, 1);
}

TEST_F(EventIntakeTest, ResetAllControllersThenTheQueuedVolumeApplies)
{
    send({controllerEvent(0, 7, 64), controllerEvent(1, 121, 0)});
    EXPECT_EQ(view().channelVolume(), 1.0f);
    render(256);
    EXPECT_FLOAT_EQ(view().channelVolume(), 64 * 0.007874015718698502f);
}

TEST_F(EventIntakeTest, ChannelsOneAndSixteenPlayAlike)
{
    usePlainPatch();
    send({noteOnEvent(0, 57, 100, 0)});
    const StereoBuffer first = render(4096);
    start(44100.0f, 512);
    usePlainPatch();
    send({noteOnEvent(0, 57, 100, 15)});
    const StereoBuffer sixteenth = render(4096);
    EXPECT_EQ(first.left, sixteenth.left);
    EXPECT_EQ(first.right, sixteenth.right);
}

TEST_F(EventIntakeTest, BeyondCapacityTheExcessIsDroppedAndQueuedRecordsStay)
{
    std::vector<MidiEvent> events;
    for (int32_t i = 0; i < 1100; ++i)
        events.push_back(controllerEvent(i % 50, 1, static_cast<uint8_t>(i % 128)));
    engine->processEvents(events.data(), static_cast<int32_t>(events.size()));
    ASSERT_EQ(pending(), 1024);
    // Were the oldest records overwritten, the first would hold the value of event 76 instead of
    // 0.
    for (int32_t i = 0; i < 1024; ++i)
        ASSERT_EQ(queued(i).intValue, i % 128) << i;
    // The channel-mode resets still happen at once when the queue is full.
    view().channelVolume() = 0.5f;
    send({controllerEvent(0, 121, 0)});
    EXPECT_EQ(view().channelVolume(), 1.0f);
    // The 121 itself found no room: its reset happened but its record was dropped.
    EXPECT_EQ(pending(), 1024);
    render(512);
    EXPECT_EQ(pending(), 0);
}

}  // namespace
}  // namespace gorak::testing
