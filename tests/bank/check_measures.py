#!/usr/bin/python3
"""The design aid's measures on signals whose figures are known, so that the bank test's limits
mean what they say.

    check_measures.py
"""
import math
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "bank"))

import measures  # noqa: E402
from phrases import ALL, E1_BASS_160, GLIDE_PROBE, SAMPLE_RATE, note, sounding_hz  # noqa: E402

RATE = SAMPLE_RATE


def sine(hz, amplitude, phase=0.0, seconds=5.0):
    t = np.arange(int(seconds * RATE)) / RATE
    return amplitude * np.sin(2 * math.pi * hz * t + phase)


def faded(x, seconds=0.05):
    """x with 50 ms raised-cosine fades at both ends, as a render starts and ends in silence."""
    n = int(seconds * RATE)
    ramp = 0.5 - 0.5 * np.cos(np.linspace(0.0, math.pi, n))
    out = x.copy()
    out[:n] *= ramp
    out[-n:] *= ramp[::-1]
    return out


def stereo(left, right=None):
    return np.stack([left, left if right is None else right], axis=1)


def noise(stream, seconds=5.0, amplitude=0.1):
    return amplitude * np.random.default_rng(stream).standard_normal(int(seconds * RATE))


def gliding_sine(glide_seconds):
    """The glide probe's two notes as one sine that moves from the first pitch to the second in
    glide_seconds, starting at the second note-on."""
    (first, _, _, _), (second, start, length, _) = GLIDE_PROBE.notes
    onset = start * GLIDE_PROBE.seconds_per_beat
    t = np.arange(int((onset + length * GLIDE_PROBE.seconds_per_beat) * RATE)) / RATE
    low, high = sounding_hz(first), sounding_hz(second)
    share = np.clip((t - onset) / glide_seconds, 0.0, 1.0) if glide_seconds > 0 else (t >= onset) * 1.0
    frequency = low + (high - low) * share
    return stereo(0.3 * np.sin(2 * math.pi * np.cumsum(frequency) / RATE))


def bursts(phrase, level_of, rest_level=0.0, seconds=8.0):
    """A 200 Hz tone on every note of a phrase, at the amplitude level_of(index) gives, and at
    rest_level between the notes: a render whose notes and rests have known levels."""
    t = np.arange(int(seconds * RATE)) / RATE
    amplitude = np.full(len(t), rest_level)
    for i, (_, start, length, _) in enumerate(phrase.notes):
        first = int(start * phrase.seconds_per_beat * RATE)
        amplitude[first: first + int(length * phrase.seconds_per_beat * RATE)] = level_of(i)
    return stereo(amplitude * np.sin(2 * math.pi * 200.0 * t))


def repeats_apart(phrase, spread_db):
    """Every other repeat of the phrase's most repeated note spread_db louder than the rest."""
    repeated = max(set(n for n, _, _, _ in phrase.notes), key=lambda n: sum(m == n for m, _, _, _ in phrase.notes))
    count = [0]

    def level(i):
        if phrase.notes[i][0] != repeated or phrase.notes[i][3] != 100:
            return 1.0
        count[0] += 1
        return 10.0 ** (spread_db / 20.0) if count[0] % 2 else 1.0
    return level


# (what, measured value, expected, tolerance)
def cases():
    quiet_then_loud = np.concatenate([sine(997, 0.001, seconds=10), sine(997, 0.1, seconds=10)])
    tone_then_silence = np.concatenate([sine(997, 0.1), np.zeros(5 * RATE)])
    offset_sine = sine(100, 0.5) + 0.05
    louder = [stereo(noise(1)), stereo(noise(1) * 2.0)]
    return [
        # BS.1770: a 997 Hz sine at 0 dBFS in one channel reads -3.01 LUFS; at -20 dBFS in both, -20.
        ("loudness of a full-scale sine in one channel", measures.integrated_loudness(
            stereo(sine(997, 1.0), np.zeros(5 * RATE))), -3.01, 0.05),
        ("loudness of a -20 dBFS sine in both channels", measures.integrated_loudness(
            stereo(sine(997, 0.1))), -20.0, 0.05),
        # Ungated, both would read -23.0; the blocks across the step still count, as they should.
        ("the absolute gate drops silence", measures.integrated_loudness(stereo(tone_then_silence)), -20.0, 0.2),
        ("the relative gate drops a part 40 dB down", measures.integrated_loudness(stereo(quiet_then_loud)),
         -20.0, 0.2),
        # A quarter of the sample rate at 45 degrees: every sample at 0.707 (-3 dBFS), the wave between
        # them at 1.
        ("true peak between the samples", measures.true_peak_db(stereo(faded(sine(RATE / 4, 1.0, math.pi / 4)))),
         0.0, 0.05),
        ("offset of a raised sine", measures.dc_offset(stereo(offset_sine))[0], 0.05, 1e-3),
        ("offset against the RMS", measures.dc_offset(stereo(offset_sine))[1],
         0.05 / math.sqrt(0.125 + 0.0025), 1e-3),
        ("no mono loss for a centred sound", measures.mono_loss_db(stereo(noise(2))), 0.0, 0.01),
        ("3 dB mono loss for unrelated channels", measures.mono_loss_db(stereo(noise(3), noise(4))), 3.01, 0.1),
        ("correlation of opposite channels", measures.correlation(stereo(noise(5), -noise(5))), -1.0, 1e-9),
        ("centroid of a sine", measures.centroid_hz(stereo(sine(1000, 0.5))), 1000.0, 15.0),
        ("glide of a jump", measures.glide_seconds(gliding_sine(0.0)), 0.0, 0.03),
        # Within a quarter of a semitone of a whole tone: 7/8 of a glide that is linear in frequency.
        ("glide of 0.2 s", measures.glide_seconds(gliding_sine(0.2)), 0.175, 0.03),
        ("twin distance ignores loudness", measures.twin_distance(
            *[measures.twin_features({p.name: x for p in ALL}) for x in louder]), 0.0, 0.01),
        # The registers are named by the pitch that sounds: note 81 sounds A4 at 440 Hz.
        ("E1 is note 40", note("E1"), 40, 0),
        ("C5 is note 84", note("C5"), 84, 0),
        ("A4 sounds 440 Hz", sounding_hz(note("A4")), 440.0, 1e-9),
        ("E1 sounds 41.2 Hz", sounding_hz(note("E1")), 41.2034, 1e-3),
        # Half the energy at 10 Hz, half at 40 Hz; an octave below E1 lies above the line.
        ("share below 20 Hz of 10 and 40 Hz", measures.sub_bass_share(stereo(sine(10, 0.5) + sine(40, 0.5))), 0.5, 0.01),
        ("share below 20 Hz of E1's octave below", measures.sub_bass_share(stereo(sine(sounding_hz(note("E1")) / 2, 0.5))),
         0.0, 0.02),
        ("share below 20 Hz of an offset", measures.sub_bass_share(stereo(sine(200, 0.5) + 0.5)), 2.0 / 3.0, 0.01),
        ("rests 30 dB below the notes", measures.gap_clearance_db(bursts(E1_BASS_160, lambda i: 1.0, 10 ** (-30 / 20)),
                                                                  E1_BASS_160), 30.0, 0.1),
        # Silent rests read as the measure's floor, 120 dB below notes at 0 dB.
        ("rests of a dry line", measures.gap_clearance_db(bursts(E1_BASS_160, lambda i: 1.0), E1_BASS_160),
         -measures.FLOOR_DB, 0.1),
        ("repeats 2 dB apart", measures.repeat_spread_db(bursts(E1_BASS_160, repeats_apart(E1_BASS_160, 2.0)),
                                                        E1_BASS_160), 2.0, 0.05),
        ("repeats alike", measures.repeat_spread_db(bursts(E1_BASS_160, lambda i: 1.0), E1_BASS_160), 0.0, 0.05),
    ]


def main():
    failed = 0
    for what, value, expected, tolerance in cases():
        ok = abs(value - expected) <= tolerance
        failed += not ok
        print(f"{'ok  ' if ok else 'FAIL'} {what}: {value:.4f} (expected {expected:.4f} +- {tolerance})")
    print(f"design aid measures: {failed} wrong")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
