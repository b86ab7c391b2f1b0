#pragma once
// The host's musical time: beats and seconds converted through the tempo changes, and the host
// time record (VstTimeInfo) that a plug-in gets when it asks for the time.

#include "tools/host/MidiSequence.h"
#include "vst/VstAbi.h"

#include <vector>

namespace gorak::host {

class TempoMap {
public:
    /// initialBeatsPerMinute holds until the first change; a change at beat 0 replaces it.
    TempoMap(const std::vector<TempoChange>& changes, double initialBeatsPerMinute);

    double secondsAt(double beat) const;
    double beatAt(double seconds) const;
    double tempoAt(double seconds) const;

private:
    struct Segment {
        double beat;
        double seconds;
        double beatsPerMinute;
    };
    std::vector<Segment> segments;  // the first starts at beat 0

    const Segment& segmentAtSeconds(double seconds) const;
};

/// The time record of the block that starts at samplePosition: sample position and rate, the
/// position in quarter notes and the tempo at the block's start, marked valid, transport playing.
void fillTimeInfo(vst::VstTimeInfo& time, const TempoMap& tempo, int64_t samplePosition,
                  double sampleRate);

}  // namespace gorak::host
