/*
 * Converts between beats and seconds by cutting time into segments of constant tempo. The
 * constructor works out once at which second each segment starts, and the lookups pick a segment
 * and go on linearly from its start. fillTimeInfo uses those lookups to describe the start of a
 * block to a plug-in.
 */
#include "tools/host/TempoMap.h"

#include <cstring>

namespace gorak::host {

TempoMap::TempoMap(const std::vector<TempoChange>& changes, double initialBeatsPerMinute)
{
    segments.push_back(Segment{0.0, 0.0, initialBeatsPerMinute});
    for (const TempoChange& change : changes) {
        // The negated test also skips NaN; a tempo of zero would end up as a divisor.
        if (!(change.beatsPerMinute > 0.0))
            continue;
        Segment& last = segments.back();
        // A change at or before the last start only replaces that tempo, so no segment starts
        // before its predecessor.
        if (change.beat <= last.beat) {
            last.beatsPerMinute = change.beatsPerMinute;
            continue;
        }
        // From 120 at beat 0, a change to 60 at beat 4 starts at 4 * 60 / 120 = 2 seconds;
        // beatAt(3) then gives 4 + 1 * 60 / 60 = 5.
        const double seconds = last.seconds + (change.beat - last.beat) * 60.0 / last.beatsPerMinute;
        segments.push_back(Segment{change.beat, seconds, change.beatsPerMinute});
    }
}

double TempoMap::secondsAt(double beat) const
{
    // Relies on ascending starts: the last match wins, and a beat before 0 is extrapolated from
    // the first segment.
    const Segment* segment = &segments.front();
    for (const Segment& candidate : segments)
        if (candidate.beat <= beat)
            segment = &candidate;
    return segment->seconds + (beat - segment->beat) * 60.0 / segment->beatsPerMinute;
}

const TempoMap::Segment& TempoMap::segmentAtSeconds(double seconds) const
{
    const Segment* segment = &segments.front();
    for (const Segment& candidate : segments)
        if (candidate.seconds <= seconds)
            segment = &candidate;
    return *segment;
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
