"""Measures of one rendered program: loudness, peaks, offset, spectrum, envelope, width, repeats.

Every function takes stereo audio as a float64 array of shape (frames, 2) at SAMPLE_RATE.
"""
import math

import numpy as np
from scipy import signal

from phrases import ALL, GLIDE_PROBE, HELD, LEGATO, PHRASES, SAMPLE_RATE, STACCATO, sounding_hz

FLOOR_DB = -120.0


def db(power):
    return 10.0 * math.log10(power) if power > 0.0 else FLOOR_DB


# ITU-R BS.1770: K-weighting (a high shelf of about +4 dB above 1.5 kHz, then a 38 Hz high-pass),
# 400 ms blocks overlapping by 75 %, an absolute gate at -70 LUFS and a relative gate 10 LU down.
def _k_weighting(rate):
    shelf_hz, shelf_gain_db, shelf_q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = math.tan(math.pi * shelf_hz / rate)
    vh = 10.0 ** (shelf_gain_db / 20.0)
    vb = vh ** 0.4996667741545416
    a0 = 1.0 + k / shelf_q + k * k
    shelf = ([(vh + vb * k / shelf_q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / shelf_q + k * k) / a0],
             [1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / shelf_q + k * k) / a0])
    high_pass_hz, high_pass_q = 38.13547087602444, 0.5003270373238773
    k = math.tan(math.pi * high_pass_hz / rate)
    a0 = 1.0 + k / high_pass_q + k * k
    high_pass = ([1.0, -2.0, 1.0], [1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / high_pass_q + k * k) / a0])
    return shelf, high_pass


_SHELF, _HIGH_PASS = _k_weighting(SAMPLE_RATE)


def integrated_loudness(audio):
    """Integrated loudness in LUFS, gated as BS.1770-4 prescribes."""
    weighted = signal.lfilter(*_SHELF, audio, axis=0)
    weighted = signal.lfilter(*_HIGH_PASS, weighted, axis=0)
    block, step = int(0.4 * SAMPLE_RATE), int(0.1 * SAMPLE_RATE)
    if len(weighted) < block:
        return FLOOR_DB
    squares = np.cumsum(np.concatenate([np.zeros((1, 2)), weighted ** 2]), axis=0)
    starts = np.arange(0, len(weighted) - block + 1, step)
    powers = ((squares[starts + block] - squares[starts]) / block).sum(axis=1)
    loudness = -0.691 + 10.0 * np.log10(np.maximum(powers, 1e-30))
    gated = powers[loudness > -70.0]
    if len(gated) == 0:
        return FLOOR_DB
    relative_gate = -0.691 + 10.0 * math.log10(gated.mean()) - 10.0
    gated = powers[(loudness > -70.0) & (loudness > relative_gate)]
    return -0.691 + 10.0 * math.log10(gated.mean())


def true_peak_db(audio):
    """The largest magnitude after 4x oversampling, in dBTP."""
    oversampled = signal.resample_poly(audio, 4, 1, axis=0)
    return 20.0 * math.log10(max(np.abs(oversampled).max(), 1e-12))


def mono_fold(audio):
    """The mono sum (L + R) / 2 played on both channels."""
    mono = audio.mean(axis=1, keepdims=True)
    return np.hstack([mono, mono])


def mono_loss_db(audio):
    """How much quieter the mono sum is than the stereo signal, in LU (0 for a centred sound,
    3 for two unrelated channels)."""
    return integrated_loudness(audio) - integrated_loudness(mono_fold(audio))


def correlation(audio):
    """2 E[LR] / (E[L^2] + E[R^2]): 1 for a centred sound, 0 for unrelated channels, -1 for
    channels in opposite phase."""
    left, right = audio[:, 0], audio[:, 1]
    energy = float(np.dot(left, left) + np.dot(right, right))
    return 2.0 * float(np.dot(left, right)) / energy if energy > 0.0 else 1.0


def sounding_span(audio, phrase):
    """The part of a phrase's render from the first note to the release of the last one."""
    return audio[: int((phrase.end() + 0.3) * SAMPLE_RATE)]


def dc_offset(audio):
    """(offset, offset / RMS) of the channel with the larger offset."""
    means = audio.mean(axis=0)
    channel = int(np.argmax(np.abs(means)))
    rms = math.sqrt(float(np.mean(audio[:, channel] ** 2)))
    return float(means[channel]), abs(float(means[channel])) / rms if rms > 0.0 else 0.0


def power_spectrum(audio):
    """(frequencies, power per bin) of both channels together."""
    segment = min(8192, len(audio))
    frequencies, left = signal.welch(audio[:, 0], SAMPLE_RATE, nperseg=segment)
    _, right = signal.welch(audio[:, 1], SAMPLE_RATE, nperseg=segment)
    return frequencies, left + right


def centroid_hz(audio):
    frequencies, power = power_spectrum(audio)
    total = power.sum()
    return float((frequencies * power).sum() / total) if total > 0.0 else 0.0


# Third-octave bands from 40 Hz to 16 kHz: the spectral envelope of the twin measure.
BAND_EDGES = 40.0 * 2.0 ** (np.arange(0, 27) / 3.0)


def band_levels_db(audio):
    """Level of each third-octave band relative to the whole spectrum, in dB, floored at -40 (a
    band that far below the whole is masked and does not tell sounds apart)."""
    frequencies, power = power_spectrum(audio)
    total = power.sum()
    levels = []
    for low, high in zip(BAND_EDGES[:-1], BAND_EDGES[1:]):
        band = power[(frequencies >= low) & (frequencies < high)].sum()
        levels.append(max(db(band / total) if total > 0.0 else FLOOR_DB, -40.0))
    return np.array(levels)


def envelope_db(audio, frame_seconds):
    """Level of both channels in frames of frame_seconds, in dB."""
    frame = int(frame_seconds * SAMPLE_RATE)
    count = len(audio) // frame
    power = (audio[: count * frame] ** 2).sum(axis=1).reshape(count, frame).mean(axis=1)
    return 10.0 * np.log10(np.maximum(power, 1e-15))


def held_note_shape(audio):
    """Attack, hold, echo and tail of the held note, from its 10 ms envelope.

    attack: seconds until the level first comes within 3 dB of its highest point while held;
    hold: level over the last 0.25 s of the note against the level from 0.05 to 0.3 s (dB; 0 for a
      sound that sustains, strongly negative for a struck one, positive for one that swells);
    echo: (seconds after the note-off, dB against the highest point) of the strongest repeat that
      rises at least 3 dB out of the tail, or None;
    tail: seconds from the note-off until the level stays 40 dB below the highest point.
    """
    frame = 0.01
    levels = envelope_db(audio, frame)
    note_off = int(round(HELD.end() / frame))
    peak = levels[:note_off].max()
    attack = float(np.argmax(levels[:note_off] >= peak - 3.0)) * frame
    hold = float(levels[note_off - 25: note_off].mean() - levels[5:30].mean())
    after = levels[note_off:]
    audible = np.nonzero(after > peak - 40.0)[0]
    tail = float(audible[-1] + 1) * frame if len(audible) else 0.0
    echo = None
    lowest = after[0]
    for i in range(8, len(after) - 1):
        lowest = min(lowest, after[i])
        if (after[i] >= after[i - 1] and after[i] >= after[i + 1] and after[i] - lowest >= 3.0
                and after[i] > peak - 60.0):
            if echo is None or after[i] - peak > echo[1]:
                echo = (i * frame, float(after[i] - peak))
    return attack, hold, echo, tail


def sweep_octaves(audio):
    """How far the spectral centroid of the held note falls from its first 0.15 s to its last
    second, in octaves (positive when the sound darkens)."""
    start = centroid_hz(audio[: int(0.15 * SAMPLE_RATE)])
    settled = centroid_hz(audio[int((HELD.end() - 1.0) * SAMPLE_RATE): int(HELD.end() * SAMPLE_RATE)])
    return math.log2(start / settled) if start > 0.0 and settled > 0.0 else 0.0


def glide_seconds(audio):
    """How long a glide a whole tone up takes: audio is the GLIDE_PROBE phrase, rendered without
    the delay and the reverb. Seconds from the second note-on until the fundamental or its
    octave (whichever is louder at the goal) has come within a quarter of a semitone of the goal,
    in 23 ms steps of 46 ms frames, so that a jump shows as about 0.03 s."""
    (first, _, _, _), (second, start, _, _) = GLIDE_PROBE.notes
    onset = int(start * GLIDE_PROBE.seconds_per_beat * SAMPLE_RATE)
    mono = audio[onset: onset + int(0.45 * SAMPLE_RATE)].mean(axis=1)
    frequencies, times, power = signal.spectrogram(mono, SAMPLE_RATE, nperseg=2048, noverlap=1024, nfft=16384)
    low, high, goal = sounding_hz(first - 1), sounding_hz(second + 1), sounding_hz(second)
    bands = [(frequencies >= low * 2 ** k) & (frequencies <= high * 2 ** k) for k in (0, 1)]
    octave = int(np.argmax([power[band, -3:].sum() for band in bands]))
    peaks = frequencies[bands[octave]][np.argmax(power[bands[octave]], axis=0)]
    reached = np.nonzero(peaks >= goal * 2 ** octave * 2.0 ** (-0.25 / 12.0))[0]
    if len(reached) == 0:
        return float(times[-1])
    return max(0.0, float(times[reached[0]]) - 1024.0 / SAMPLE_RATE)


def note_windows(phrase, longest_seconds=None):
    """(note, velocity, start frame, end frame) of each note of a phrase, from its onset to its
    note-off or to longest_seconds after the onset, whichever comes first."""
    windows = []
    for (n, start, length, velocity) in phrase.notes:
        seconds = length * phrase.seconds_per_beat
        if longest_seconds is not None:
            seconds = min(seconds, longest_seconds)
        first = int(start * phrase.seconds_per_beat * SAMPLE_RATE)
        windows.append((n, velocity, first, first + int(seconds * SAMPLE_RATE)))
    return windows


def mean_power(audio, first, last):
    return float((audio[first:last] ** 2).sum(axis=1).mean())


def repeat_spread_db(audio, phrase):
    """How far apart the repeats of one note at one velocity land: for every note played at least
    four times at the same velocity in a staccato phrase, the level of each repeat over its first
    125 ms (or its length, if shorter), and the largest spread (dB) of any such note."""
    groups = {}
    for n, velocity, first, last in note_windows(phrase, 0.125):
        groups.setdefault((n, velocity), []).append(db(mean_power(audio, first, last)))
    spreads = [max(levels) - min(levels) for levels in groups.values() if len(levels) >= 4]
    return max(spreads) if spreads else 0.0


# The rests of a staccato line: from GAP_RELEASE_SECONDS after a note-off, when the note's own
# release (60 dB down in about 0.15 s) has fallen 40 dB, to GAP_LEAD_SECONDS before the next
# note-on (the engine starts a note at the control tick before its time, up to 5 ms early), for
# rests of at least GAP_SHORTEST_SECONDS. What sounds there is the delay's echoes, the reverb's
# tail and a filter still ringing.
GAP_RELEASE_SECONDS = 0.1
GAP_LEAD_SECONDS = 0.006
GAP_SHORTEST_SECONDS = 0.25


def gap_clearance_db(audio, phrase):
    """How clear the rests of a staccato line stay: the level of the notes (the mean power over
    every note from its onset to its note-off) over the level of the loudest rest (the mean power
    over the rest's window), in dB. None for a phrase without such rests."""
    gaps = phrase.gaps(GAP_RELEASE_SECONDS, GAP_SHORTEST_SECONDS)
    if not gaps:
        return None
    energy = frames = 0.0
    for _, _, first, last in note_windows(phrase):
        energy += mean_power(audio, first, last) * (last - first)
        frames += last - first
    loudest = max(mean_power(audio, int(start * SAMPLE_RATE), int((end - GAP_LEAD_SECONDS) * SAMPLE_RATE))
                  for start, end in gaps)
    return db(energy / frames) - db(loudest)


def sub_bass_share(audio, below_hz=20.0):
    """The share of the energy below below_hz, in 1 Hz bins (so that E1's octave below, 20.6 Hz,
    counts above 20 Hz), offset included."""
    frequencies, left = signal.welch(audio[:, 0], SAMPLE_RATE, nperseg=SAMPLE_RATE, detrend=False)
    _, right = signal.welch(audio[:, 1], SAMPLE_RATE, nperseg=SAMPLE_RATE, detrend=False)
    power = left + right
    total = float(power.sum())
    return float(power[frequencies < below_hz].sum()) / total if total > 0.0 else 0.0


def worst(values, larger_is_worse=True):
    """(value, phrase name) of the worst of a dict phrase name -> value, None values left out."""
    present = [(v, name) for name, v in values.items() if v is not None]
    if not present:
        return None, None
    return max(present) if larger_is_worse else min(present)


def measure(renders):
    """All measures of one program from its renders, a dict phrase name -> audio: the character
    on the design phrases, the limits' figures as the worst over every phrase (with the phrase
    that gave it)."""
    whole = np.concatenate([renders[p.name] for p in PHRASES])
    result = {
        "lufs": integrated_loudness(whole),
        "lufs_per_phrase": {p.name: integrated_loudness(renders[p.name]) for p in PHRASES},
        "correlation": correlation(whole),
        "centroid": centroid_hz(whole),
        "lead_centroid": centroid_hz(sounding_span(renders[LEGATO.name], LEGATO)),
        "sweep": sweep_octaves(renders[HELD.name]),
        "glide": glide_seconds(renders[GLIDE_PROBE.name]),
    }
    attack, hold, echo, tail = held_note_shape(renders[HELD.name])
    result.update(attack=attack, hold=hold, echo=echo, tail=tail)
    result["repeat_spread"] = repeat_spread_db(renders[STACCATO.name], STACCATO)

    offsets = {p.name: dc_offset(sounding_span(renders[p.name], p)) for p in ALL}
    _, result["dc"], result["dc_phrase"] = max((abs(offset), offset, name) for name, (offset, _) in offsets.items())
    result["dc_ratio"], result["dc_ratio_phrase"] = worst({name: ratio for name, (_, ratio) in offsets.items()})
    result["true_peak"], result["true_peak_phrase"] = worst({p.name: true_peak_db(renders[p.name]) for p in ALL})
    result["mono_loss"], result["mono_loss_phrase"] = worst({p.name: mono_loss_db(renders[p.name]) for p in ALL})
    result["sub_share"], result["sub_share_phrase"] = worst({p.name: sub_bass_share(renders[p.name]) for p in ALL})
    bass_lines = [p for p in ALL if p.bass and p.staccato()]
    result["bass_repeat_spread"], result["bass_repeat_phrase"] = worst(
        {p.name: repeat_spread_db(renders[p.name], p) for p in bass_lines})
    result["gap_clearance"], result["gap_phrase"] = worst(
        {p.name: gap_clearance_db(renders[p.name], p) for p in bass_lines}, larger_is_worse=False)
    result["features"] = twin_features(renders)
    return result


# The twin measure. Each program is described, independently of its loudness, by
#  - the spectral envelope: third-octave band levels relative to the whole spectrum, on each phrase
#    of the spread and the design phrases;
#  - the temporal envelope: its level relative to its own peak, in 50 ms frames over the held note
#    and its tail and over the first two notes of the staccato phrase (attack, decay, echo, tail);
#  - its width: 10 x the L/R correlation.
# The distance of two programs is the root of the summed mean squares of the differences of the
# three parts, all in dB (the width part counts 1 dB per 0.1 of correlation). limits.py says how
# close two programs may come.


def twin_features(renders, phrases=ALL):
    spectra = np.concatenate([band_levels_db(renders[p.name]) for p in phrases])
    held = envelope_db(renders[HELD.name], 0.05)[:100]
    staccato = envelope_db(renders[STACCATO.name][: SAMPLE_RATE], 0.05)
    temporal = np.concatenate([np.maximum(held - held.max(), -50.0), np.maximum(staccato - staccato.max(), -50.0)])
    return {"spectral": spectra, "temporal": temporal,
            "width": 10.0 * correlation(np.concatenate([renders[p.name] for p in phrases]))}


def twin_distance(a, b):
    spectral = float(np.mean((a["spectral"] - b["spectral"]) ** 2))
    temporal = float(np.mean((a["temporal"] - b["temporal"]) ** 2))
    width = (a["width"] - b["width"]) ** 2
    return math.sqrt(spectral + temporal + width)


def nearest_twins(results):
    """For each program, (nearest other program, distance)."""
    programs = sorted(results)
    nearest = {}
    for a in programs:
        best = None
        for b in programs:
            if a != b:
                distance = twin_distance(results[a]["features"], results[b]["features"])
                if best is None or distance < best[1]:
                    best = (b, distance)
        nearest[a] = best
    return nearest
