/*
 * Writes two test sequences as raw MIDI bytes timed in beats. PhraseBuilder collects the messages
 * in the order the code makes them, which is not time order: a note's end is stored right behind
 * its start. makeBenchPhrase therefore lays down whole loops first and then sorts by beat, while
 * makeSilencePhrase has a single note and needs no sort. Both attach one tempo at beat 0.
 */
#include "tools/host/BenchPhrase.h"

#include <algorithm>
#include <cmath>

namespace gorak::host {

namespace {

constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kNoteOff = 0x80;
constexpr uint8_t kControlChange = 0xB0;
constexpr uint8_t kPitchBend = 0xE0;
constexpr uint8_t kChannelVolume = 7;

/// Semitone steps of the runs, from the loop's root note.
constexpr int kRunSteps[] = {0, 3, 5, 7, 10, 12, 15, 12, 10, 7, 5, 3, 0, -2, 0, 7};
constexpr int kRootNote = 36;

struct PhraseBuilder {
    std::vector<MidiMessage> messages;

    void note(double beat, double length, int note, int velocity)
    {
        messages.push_back(MidiMessage{beat, {kNoteOn, static_cast<uint8_t>(note), static_cast<uint8_t>(velocity)}});
        messages.push_back(MidiMessage{beat + length, {kNoteOff, static_cast<uint8_t>(note), 0}});
    }

    void controller(double beat, int number, int value)
    {
        messages.push_back(MidiMessage{beat, {kControlChange, static_cast<uint8_t>(number), static_cast<uint8_t>(value)}});
    }

    /// position -1..1 over the bend range.
    void bend(double beat, double position)
    {
        // -1 gives 1, 0 gives the centre 8192 and 1 gives 16383. The clamp keeps the value within
        // 14 bits, which the next step splits into two 7-bit data bytes, low byte first: 8192
        // becomes 0 and 64.
        const int value = std::clamp(static_cast<int>(8192 + position * 8191), 0, 16383);
        messages.push_back(MidiMessage{beat, {kPitchBend, static_cast<uint8_t>(value & 0x7F),
                                              static_cast<uint8_t>(value >> 7)}});
    }
};

void addLoop(PhraseBuilder& phrase, double start)
{
    // Beats 0-4: a legato run of sixteenths, each note reaching into the next, accents on the beat.
    for (int step = 0; step < 16; ++step)
        phrase.note(start + step * 0.25, 0.3, kRootNote + 12 + kRunSteps[step], step % 4 == 0 ? 127 : 80);
    // Beats 4-8: staccato retriggers, repeated notes and octave jumps.
    for (int step = 0; step < 16; ++step)
        phrase.note(start + 4 + step * 0.25, 0.08, kRootNote + (step % 3 == 2 ? 12 : 0), 60 + (step * 17) % 67);
    // Beats 8-12: a slower legato line under pitch-bend sweeps in thirty-seconds.
    for (int step = 0; step < 8; ++step)
        phrase.note(start + 8 + step * 0.5, 0.55, kRootNote + 7 + kRunSteps[step * 2], 100);
    // A sine cycle takes 16 steps, or 2 beats, so the 4 beats hold two full sweeps.
    for (int step = 0; step < 32; ++step)
        phrase.bend(start + 8 + step * 0.125, std::sin(step * 3.14159265358979 / 8));
    // The last sweep step leaves the wheel off centre, at sin(31π/8), about -0.38; without this
    // the notes from beat 12 on would sound detuned.
    phrase.bend(start + 12, 0.0);
    // Beats 12-16: held notes while the channel volume moves, then fast retriggers.
    phrase.note(start + 12, 1.9, kRootNote + 24, 110);
    // Starts 0.15 beat before the previous note ends at 13.9, so the two overlap.
    phrase.note(start + 13.75, 1.25, kRootNote + 19, 90);
    // Volume falls from 127 to 35 at step 23, jumps back to 127 at step 24 and reaches 99 at step
    // 31.
    for (int step = 0; step < 32; ++step)
        phrase.controller(start + 12 + step * 0.125, kChannelVolume, 127 - (step * 4) % 96);
    // Restores full volume just before the next loop starts at beat 16.
    phrase.controller(start + 15.999, kChannelVolume, 127);
    for (int step = 0; step < 8; ++step)
        phrase.note(start + 15 + step * 0.125, 0.05, kRootNote + 12 + step, 127);
}

}  // namespace

MidiSequence makeBenchPhrase(double beats)
{
    PhraseBuilder phrase;
    // Rounds up to whole loops, at least one: 0 beats give 1 loop, 17 beats give 2.
    const int loops = std::max(1, static_cast<int>(std::ceil(beats / kBenchLoopBeats)));
    for (int loop = 0; loop < loops; ++loop)
        addLoop(phrase, loop * kBenchLoopBeats);
    // Stable, so messages on one beat keep the order they were added: the bend back to centre at
    // beat 12 stays ahead of the note that starts there.
    std::stable_sort(phrase.messages.begin(), phrase.messages.end(),
                     [](const MidiMessage& a, const MidiMessage& b) { return a.beat < b.beat; });
    MidiSequence sequence;
    sequence.messages = phrase.messages;
    sequence.tempoChanges.push_back(TempoChange{0.0, kBenchBeatsPerMinute});
    return sequence;
}

MidiSequence makeSilencePhrase()
{
    PhraseBuilder phrase;
    phrase.note(0.0, 1.0, kRootNote + 12, 127);
    MidiSequence sequence;
    sequence.messages = phrase.messages;
    sequence.tempoChanges.push_back(TempoChange{0.0, kBenchBeatsPerMinute});
    return sequence;
}

}  // namespace gorak::host
