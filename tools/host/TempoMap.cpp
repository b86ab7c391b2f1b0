/*
 * Turns a list of tempo changes into segments of constant tempo, each holding the beat and the
 * second at which it starts. A lookup finds the segment that covers a position and goes on
 * linearly from its start, so no earlier segment has to be added up again. The time record for a
 * block takes its beat position and tempo from the same map.
 */
#include "tools/host/TempoMap.h"

#include <algorithm>
#include <cstring>

namespace gorak::host {

TempoMap::TempoMap(const std::vector<TempoChange>& changes, double initialBeatsPerMinute)
{
    segments.push_back(Segment{0.0, 0.0, initialBeatsPerMinute});
    for (const TempoChange& change : changes) {
        // Written as a negation so that NaN is dropped along with zero and negative tempos; the
        // tempo is a divisor below.
        if (!(change.beatsPerMinute > 0.0))
            continue;
        Segment& last = segments.back();
        // A change that starts no later than the last segment replaces its tempo, which keeps the
        // starts increasing for the binary searches.
        if (change.beat <= last.beat) {
            last.beatsPerMinute = change.beatsPerMinute;
            continue;
        }
        // From 120 BPM, a change at beat 4 starts at 0 + 4 * 60 / 120 = 2 seconds.
        const double seconds = last.seconds + (change.beat - last.beat) * 60.0 / last.beatsPerMinute;
        segments.push_back(Segment{change.beat, seconds, change.beatsPerMinute});
    }
}

// Both lookups are binary searches over the segments, which start in increasing order of beats
// and of seconds alike: a file with hundreds of thousands of tempo changes costs a logarithm per
// message and per block, not a walk through the whole map.
double TempoMap::secondsAt(double beat) const
{
    // Skipping the first segment keeps after - 1 valid even for negative beats. A beat exactly on
    // a change belongs to the new segment.
    const auto after = std::upper_bound(segments.begin() + 1, segments.end(), beat,
                                        [](double value, const Segment& segment) { return value < segment.beat; });
    const Segment& segment = *(after - 1);
    return segment.seconds + (beat - segment.beat) * 60.0 / segment.beatsPerMinute;
}

const TempoMap::Segment& TempoMap::segmentAtSeconds(double seconds) const
{
    const auto after = std::upper_bound(segments.begin() + 1, segments.end(), seconds,
                                        [](double value, const Segment& segment) { return value < segment.seconds; });
    return *(after - 1);
}

double TempoMap::beatAt(double seconds) const
{
    const Segment& segment = segmentAtSeconds(seconds);
    return segment.beat + (seconds - segment.seconds) * segment.beatsPerMinute / 60.0;
}

double TempoMap::tempoAt(double seconds) const
{
    return segmentAtSeconds(seconds).beatsPerMinute;
}

void fillTimeInfo(vst::VstTimeInfo& time, const TempoMap& tempo, int64_t samplePosition,
                  double sampleRate)
{
    memset(&time, 0, sizeof time);
    const double seconds = static_cast<double>(samplePosition) / sampleRate;
    time.samplePos = static_cast<double>(samplePosition);
    time.sampleRate = sampleRate;
    time.ppqPos = tempo.beatAt(seconds);
    time.tempo = tempo.tempoAt(seconds);
    time.timeSigNumerator = 4;
    time.timeSigDenominator = 4;
    time.flags = vst::kVstTransportPlaying | vst::kVstPpqPosValid | vst::kVstTempoValid;
}

}  // namespace gorak::host
