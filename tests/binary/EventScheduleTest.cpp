#include "tools/host/EventSchedule.h"
#include "tools/host/VstEventList.h"
#include "tools/host/TempoMap.h"

#include <gtest/gtest.h>

namespace gorak::host {
namespace {

TEST(TempoMapTest, SecondsAndBeatsFollowTheTempoChanges)
{
    // 120 BPM for two beats (1 s), then 60 BPM (1 s per beat).
    const TempoMap tempo({{2.0, 60.0}}, 120.0);
    const struct {
        double beat, seconds, bpm;
    } cases[] = {{0.0, 0.0, 120.0}, {1.0, 0.5, 120.0}, {2.0, 1.0, 60.0}, {3.5, 2.5, 60.0}};
    // Each row is read in both directions, so secondsAt and beatAt must undo each other. Beat 3.5
    // is 1.5 beats past the change: 1 s + 1.5 s = 2.5 s. The row at beat 2 requires a new tempo to
    // hold from the instant of its change.
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(tempo.secondsAt(c.beat), c.seconds) << c.beat;
        EXPECT_DOUBLE_EQ(tempo.beatAt(c.seconds), c.beat) << c.seconds;
        EXPECT_DOUBLE_EQ(tempo.tempoAt(c.seconds), c.bpm) << c.seconds;
    }
    // A change at beat 0 replaces the initial tempo; a tempo of 0 is ignored.
    const TempoMap replaced({{0.0, 90.0}, {1.0, 0.0}}, 120.0);
    EXPECT_DOUBLE_EQ(replaced.tempoAt(5.0), 90.0);
}

TEST(TempoMapTest, ManyChangesAreFoundAtTheirBeatsAndSeconds)
{
    // A change at every beat: 60 BPM on even beats (1 s a beat), 120 BPM on odd ones (0.5 s), so
    // two beats take 1.5 s. The lookups land on the right change also exactly at its start.
    std::vector<TempoChange> changes;
    constexpr int kBeats = 100000;
    for (int beat = 0; beat < kBeats; ++beat)
        changes.push_back(TempoChange{static_cast<double>(beat), beat % 2 == 0 ? 60.0 : 120.0});
    const TempoMap tempo(changes, 90.0);
    for (const int beat : {0, 1, 2, 3, 4097, 50000, 99998, 99999}) {
        const double start = 1.5 * (beat / 2) + (beat % 2 == 1 ? 1.0 : 0.0);
        const double bpm = beat % 2 == 0 ? 60.0 : 120.0;
        EXPECT_DOUBLE_EQ(tempo.secondsAt(beat), start) << beat;
        EXPECT_DOUBLE_EQ(tempo.secondsAt(beat + 0.5), start + 0.5 * 60.0 / bpm) << beat;
        EXPECT_DOUBLE_EQ(tempo.beatAt(start), beat) << beat;
        EXPECT_DOUBLE_EQ(tempo.tempoAt(start), bpm) << beat;
        EXPECT_DOUBLE_EQ(tempo.tempoAt(start + 0.2), bpm) << beat;
    }
    // Past the last change (beat 99999, 120 BPM, at 74999.5 s) its tempo goes on.
    EXPECT_DOUBLE_EQ(tempo.secondsAt(kBeats + 1.0), 75000.5);
}

TEST(TempoMapTest, TimeRecordHasTempoAndPositionMarkedValid)
{
    const TempoMap tempo({{2.0, 60.0}}, 120.0);
    vst::VstTimeInfo time;
    fillTimeInfo(time, tempo, 66150, 44100.0);  // 1.5 s: beat 2.5 at 60 BPM
    EXPECT_DOUBLE_EQ(time.samplePos, 66150.0);
    EXPECT_DOUBLE_EQ(time.sampleRate, 44100.0);
    EXPECT_DOUBLE_EQ(time.ppqPos, 2.5);
    EXPECT_DOUBLE_EQ(time.tempo, 60.0);
    EXPECT_EQ(time.flags & (vst::kVstTempoValid | vst::kVstPpqPosValid), vst::kVstTempoValid | vst::kVstPpqPosValid);
}

TEST(EventScheduleTest, EventsAreCutIntoBlocksWithTheirOffsets)
{
    MidiSequence sequence;
    for (const double beat : {0.0, 0.01, 0.5, 0.5, 1.0, 9.0})
        sequence.messages.push_back(MidiMessage{beat, {0x90, 60, 100}});
    const TempoMap tempo({}, 120.0);
    // 1000 Hz: beat 0.01 is frame 5, beat 0.5 frame 250, beat 1 frame 500; beat 9 is past the end.
    const std::vector<ScheduledEvent> events = scheduleEvents(sequence, tempo, 1000.0, 4000);
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(largestBlockEventCount(events, 256), 4u);

    BlockEventList list(largestBlockEventCount(events, 256));
    size_t next = 0;
    const struct {
        int64_t start;
        std::vector<int32_t> offsets;
    } blocks[] = {{0, {0, 5, 250, 250}}, {256, {244}}, {512, {}}};
    // Frame 500 in the block that starts at 256 gets offset 244. The last block must report zero
    // events, not repeat earlier ones.
    for (const auto& block : blocks) {
        const vst::VstEvents* list256 = list.fill(events, next, block.start, 256);
        ASSERT_EQ(list256->numEvents, static_cast<int32_t>(block.offsets.size())) << block.start;
        for (size_t i = 0; i < block.offsets.size(); ++i) {
            const auto* midi = reinterpret_cast<const vst::VstMidiEvent*>(vst::eventPointers(list256)[i]);
            EXPECT_EQ(midi->type, vst::kVstMidiType);
            EXPECT_EQ(midi->byteSize, static_cast<int32_t>(sizeof(vst::VstMidiEvent)));
            EXPECT_EQ(midi->deltaFrames, block.offsets[i]);
            // midiData holds char, which may be signed; without the cast 0x90 could compare as a
            // negative number.
            EXPECT_EQ(static_cast<uint8_t>(midi->midiData[0]), 0x90);
        }
    }
}

TEST(EventScheduleTest, AFullListHoldsTheRestForTheNextBlockAtOffsetZero)
{
    std::vector<ScheduledEvent> events(3);
    for (ScheduledEvent& event : events)
        event.frame = 10;
    BlockEventList list(2);
    size_t next = 0;
    EXPECT_EQ(list.fill(events, next, 0, 64)->numEvents, 2);
    // The third event was due at frame 10, before this block starts at 64, so its offset is raised
    // to 0 instead of becoming -54.
    const vst::VstEvents* rest = list.fill(events, next, 64, 64);
    ASSERT_EQ(rest->numEvents, 1);
    EXPECT_EQ(reinterpret_cast<const vst::VstMidiEvent*>(rest->events[0])->deltaFrames, 0);
}

}  // namespace
}  // namespace gorak::host
