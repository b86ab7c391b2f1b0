#include "tools/host/LevelMeter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gorak::host {

namespace {

constexpr double kKaiserBeta = 8.0;
constexpr double kPi = 3.14159265358979323846;

/// The modified Bessel function of the first kind, order 0, by its series.
double besselI0(double x)
{
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k < 40; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }
    return sum;
}

}  // namespace

LevelMeter::LevelMeter() : window(kTapsPerPhase - 1, 0.0f)
{
    // Tap k of a phase weighs the sample k - (kTaps / 2 - 1) places from the one before the
    // interpolated point, so that the point lies between the middle two taps.
    constexpr int half = kTapsPerPhase / 2;
    for (int phase = 1; phase < kPhases; ++phase) {
        const double fraction = static_cast<double>(phase) / kPhases;
        double sum = 0.0;
        double weights[kTapsPerPhase];
        for (int k = 0; k < kTapsPerPhase; ++k) {
            const double distance = (k - (half - 1)) - fraction;
            const double sinc = distance == 0.0 ? 1.0 : std::sin(kPi * distance) / (kPi * distance);
            const double x = distance / half;
            const double kaiser = besselI0(kKaiserBeta * std::sqrt(std::max(0.0, 1.0 - x * x))) / besselI0(kKaiserBeta);
            weights[k] = sinc * kaiser;
            sum += weights[k];
        }
        double magnitudes = 0.0;
        for (int k = 0; k < kTapsPerPhase; ++k) {
            taps[phase - 1][k] = static_cast<float>(weights[k] / sum);
            magnitudes += std::fabs(weights[k] / sum);
        }
        gainBound = std::max(gainBound, static_cast<float>(magnitudes) * 1.001f);
    }
}

void LevelMeter::add(const float* samples, int32_t frames)
{
    if (frames <= 0)
        return;
    const size_t kept = kTapsPerPhase - 1;
    window.resize(kept + static_cast<size_t>(frames));
    float windowLargest = 0.0f;
    for (size_t i = 0; i < kept; ++i)
        windowLargest = std::max(windowLargest, std::fabs(window[i]));
    for (int32_t i = 0; i < frames; ++i) {
        float sample = samples[i];
        if (!std::isfinite(sample)) {
            ++notFinite;
            sample = 0.0f;
        }
        windowLargest = std::max(windowLargest, std::fabs(sample));
        window[kept + static_cast<size_t>(i)] = sample;
    }
    peak = std::max(peak, windowLargest);
    // No point between these samples can pass the largest sample times the largest sum of a
    // phase's tap magnitudes: a block that cannot raise the true peak is not interpolated.
    if (windowLargest * gainBound > interpolatedPeak) {
        // The points between window[n + half - 1] and window[n + half], for every n whose taps
        // are all present. The loops run over n innermost, which the compiler turns into vector
        // code; the pointers say that the buffers do not overlap.
        const size_t points = static_cast<size_t>(frames);
        interpolated.resize(points);
        float* __restrict out = interpolated.data();
        const float* __restrict in = window.data();
        float largest = interpolatedPeak;
        for (int phase = 0; phase < kPhases - 1; ++phase) {
            const float* weights = taps[phase];
            for (size_t n = 0; n < points; ++n)
                out[n] = weights[0] * in[n];
            for (int k = 1; k < kTapsPerPhase; ++k) {
                const float weight = weights[k];
                const float* __restrict from = in + k;
                for (size_t n = 0; n < points; ++n)
                    out[n] += weight * from[n];
            }
            for (size_t n = 0; n < points; ++n)
                largest = std::max(largest, std::fabs(out[n]));
        }
        interpolatedPeak = std::max(largest, peak);
    }
    std::copy(window.end() - static_cast<std::ptrdiff_t>(kept), window.end(), window.begin());
    window.resize(kept);
}

std::string decibelText(float magnitude)
{
    if (!(magnitude > 0.0f))
        return "-inf";
    char text[32];
    std::snprintf(text, sizeof text, "%+.2f", 20.0 * std::log10(static_cast<double>(magnitude)));
    return text;
}

}  // namespace gorak::host
