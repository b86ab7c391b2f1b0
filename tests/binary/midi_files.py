"""Standard MIDI files for the tests: written from a list of tracks, and read back with the
tempo map and the time of the last channel message, independently of gorak-host's reader."""
import struct


def variable_length(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def track_chunk(events):
    """events: (delta ticks, bytes) pairs; an end-of-track event is added."""
    body = b"".join(variable_length(delta) + data for delta, data in events)
    body += variable_length(0) + bytes([0xFF, 0x2F, 0])
    return b"MTrk" + struct.pack(">I", len(body)) + body


def write_file(path, tracks, division=480, format_=1, announced=None):
    with open(path, "wb") as out:
        out.write(b"MThd" + struct.pack(">IHHH", 6, format_, len(tracks) if announced is None else announced, division))
        for events in tracks:
            out.write(track_chunk(events))


def tempo_event(beats_per_minute):
    return bytes([0xFF, 0x51, 3]) + round(60e6 / beats_per_minute).to_bytes(3, "big")


def name_event(name):
    return bytes([0xFF, 0x03, len(name)]) + name.encode()


def read_timing(path):
    """(seconds of the last channel message, [(tick, microseconds per beat)], ticks per beat, tracks).
    Running status goes on across meta and sysex events, as real files expect."""
    data = open(path, "rb").read()
    if data[:4] != b"MThd":
        raise ValueError(f"{path}: no MThd")
    length, _, ntracks, division = struct.unpack(">IHHH", data[4:14])
    if division & 0x8000:
        raise ValueError(f"{path}: time-code division")
    position = 8 + length
    tempos, last_tick, tracks = [], 0, 0
    while position + 8 <= len(data) and tracks < ntracks:
        tag, size = data[position:position + 4], struct.unpack(">I", data[position + 4:position + 8])[0]
        body, position = data[position + 8:position + 8 + size], position + 8 + size
        if tag != b"MTrk":
            continue
        tracks += 1
        i, tick, status = 0, 0, 0
        while i < len(body):
            delta = 0
            while True:
                byte = body[i]
                i += 1
                delta = (delta << 7) | (byte & 0x7F)
                if not byte & 0x80:
                    break
            tick += delta
            first = body[i]
            if first == 0xFF:
                kind, i = body[i + 1], i + 2
                size, i = read_variable(body, i)
                if kind == 0x51 and size == 3:
                    tempos.append((tick, int.from_bytes(body[i:i + 3], "big")))
                i += size
                if kind == 0x2F:
                    break
                continue
            if first in (0xF0, 0xF7):
                size, i = read_variable(body, i + 1)
                i += size
                continue
            if first & 0x80:
                status, i = first, i + 1
            count = 1 if status & 0xF0 in (0xC0, 0xD0) else 2
            i += count
            last_tick = max(last_tick, tick)
    return seconds_at(last_tick, tempos, division), tempos, division, tracks


def read_variable(body, i):
    value = 0
    while True:
        byte = body[i]
        i += 1
        value = (value << 7) | (byte & 0x7F)
        if not byte & 0x80:
            return value, i


def seconds_at(tick, tempos, division, default_microseconds=500000):
    """Seconds at a tick through the tempo changes (120 BPM until the first)."""
    seconds, previous_tick, microseconds = 0.0, 0, default_microseconds
    for change_tick, change in sorted(tempos, key=lambda t: t[0]):
        if change_tick >= tick:
            break
        seconds += (change_tick - previous_tick) * microseconds / 1e6 / division
        previous_tick, microseconds = change_tick, change
    return seconds + (tick - previous_tick) * microseconds / 1e6 / division
