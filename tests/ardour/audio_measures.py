"""Float WAV files and the few measures the Ardour test compares: RMS envelopes, the fundamental
of a held note, the first sound."""
import array
import math
import struct
import sys


def read_wav(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[0:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(f"{path}: not a WAV file")
    chunks, position = {}, 12
    while position + 8 <= len(data):
        tag, size = data[position:position + 4], struct.unpack_from("<I", data, position + 4)[0]
        chunks[tag] = data[position + 8:position + 8 + size]
        position += 8 + size + (size & 1)
    audio_format, channels, rate, _, _, bits = struct.unpack_from("<HHIIHH", chunks[b"fmt "])
    samples = array.array("f")
    samples.frombytes(chunks.get(b"data", b""))
    if sys.byteorder != "little":
        samples.byteswap()
    return {"format": audio_format, "channels": channels, "rate": rate, "bits": bits}, samples


def envelope(samples, first, last, step):
    """RMS of interleaved stereo samples in steps of step frames over frames first..last."""
    out = []
    for start in range(first, last - step + 1, step):
        part = samples[2 * start:2 * (start + step)]
        out.append(math.sqrt(sum(x * x for x in part) / len(part)))
    return out


def compare(ours, reference, first, last, step):
    """(level difference in dB, correlation) of the two envelopes over frames first..last."""
    a, b = envelope(ours, first, last, step), envelope(reference, first, last, step)
    # A silent envelope on either side reads as -600 dB (or +600 dB), never as an error.
    ours_level, reference_level = (max(math.sqrt(sum(x * x for x in e)), 1e-30) for e in (a, b))
    level = 20 * math.log10(ours_level / reference_level)
    mean_a, mean_b = sum(a) / len(a), sum(b) / len(b)
    cov = sum((x - mean_a) * (y - mean_b) for x, y in zip(a, b))
    spread = math.sqrt(sum((x - mean_a) ** 2 for x in a) * sum((y - mean_b) ** 2 for y in b))
    return level, cov / spread if spread > 0 else 0.0


def fundamental(samples, sample_rate, start_seconds, end_seconds, low_hz=20.0, high_hz=200.0, decimation=4):
    """Fundamental of the left channel in a window: the shortest lag whose normalised
    autocorrelation comes within 10 % of the best one (on every fourth sample, which keeps the
    period of these low notes and takes a quarter of the time)."""
    rate = sample_rate / decimation
    left = samples[0::2][int(start_seconds * sample_rate):int(end_seconds * sample_rate):decimation]
    mean = sum(left) / len(left)
    left = [x - mean for x in left]
    energy = sum(x * x for x in left) or 1.0
    lags = range(int(rate / high_hz), int(rate / low_hz) + 1)
    scores = [sum(left[i] * left[i + lag] for i in range(len(left) - lag)) / energy for lag in lags]
    best = max(scores)
    for index in range(1, len(scores) - 1):
        if scores[index] >= 0.9 * best and scores[index - 1] <= scores[index] >= scores[index + 1]:
            return rate / lags[index]
    return 0.0


def first_sound(samples, threshold=1e-4):
    """The first frame in which either channel is louder than threshold, or None."""
    for i, value in enumerate(samples):
        if abs(value) > threshold:
            return i // 2
    return None
