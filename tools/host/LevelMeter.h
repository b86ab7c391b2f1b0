#pragma once
// The levels of one channel of a render, as a mastering engineer reads them: the sample peak and
// the true peak (the peak of the signal between the samples, as a converter rebuilds it), both
// relative to digital full scale, and the samples that were not finite at all.
//
// The true peak follows ITU-R BS.1770: the signal is interpolated at four times its rate and the
// largest magnitude of the interpolated points counts. The interpolator is a windowed sinc of 12
// taps per phase (Kaiser window, beta 8): it reads sines to within 0.01 dB, and as four times
// oversampling does, up to 0.5 dB low for the highest frequencies (0.45 of the sample rate).

#include <cstdint>
#include <string>
#include <vector>

namespace gorak::host {

class LevelMeter {
public:
    LevelMeter();

    void add(const float* samples, int32_t frames);

    /// Linear magnitudes, 1.0 for full scale.
    float samplePeak() const { return peak; }
    float truePeak() const { return interpolatedPeak; }
    int64_t nonFinite() const { return notFinite; }
    /// No sample reached kSilence: what no one hears, and 16- and 24-bit PCM store as 0 (a
    /// plug-in's guard against denormal numbers leaves such values in a render without notes).
    bool silent() const { return peak < kSilence && notFinite == 0; }

    static constexpr float kSilence = 1.0e-6f;  // -120 dBFS

    static constexpr int kTapsPerPhase = 12;
    static constexpr int kPhases = 4;

private:
    float peak = 0.0f;
    float interpolatedPeak = 0.0f;
    int64_t notFinite = 0;
    /// The phases between the samples (1/4, 2/4, 3/4); the phase on the samples is the samples.
    float taps[kPhases - 1][kTapsPerPhase];
    float gainBound = 0.0f;  // the largest sum of tap magnitudes of a phase, a little over
    /// The last samples of the previous block, then this block's (non-finite ones as 0).
    std::vector<float> window;
    std::vector<float> interpolated;  // one phase of one block
};

/// A magnitude in decibels relative to full scale: "-0.52", "+1.30", "-inf" for silence.
std::string decibelText(float magnitude);

}  // namespace gorak::host
