"""Standard MIDI files for the tests and tools: the one writer they all use, and two readers, of
the events (read_midi_file) and of the timing (read_timing), independent of gorak-host's reader.

Events for a track are (delta ticks, bytes) pairs, written as they stand: a channel message
without its status byte is running status. Absolute (tick, order, bytes) events become such pairs
through deltas()."""
import struct

END_OF_TRACK = bytes([0xFF, 0x2F, 0x00])


def variable_length(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def read_variable_length(data, position):
    """(value, position after it)."""
    value = 0
    while True:
        byte = data[position]
        position += 1
        value = (value << 7) | (byte & 0x7F)
        if byte < 0x80:
            return value, position


def deltas(events):
    """(tick, order, bytes) events, sorted by tick, then order, as (delta ticks, bytes) pairs."""
    pairs, now = [], 0
    for tick, _, data in sorted(events, key=lambda e: (e[0], e[1])):
        pairs.append((tick - now, data))
        now = tick
    return pairs


def track_chunk(events, running_status=False):
    """An MTrk chunk of (delta ticks, bytes) pairs, ended by an end-of-track event. With
    running_status, a channel message whose status is the one before it is written without it
    (meta and system messages cancel the running status)."""
    body = bytearray()
    running = None
    for delta, data in events:
        body += variable_length(delta)
        status = data[0]
        if running_status and status < 0xF0 and status == running:
            body += data[1:]
        else:
            body += data
            if running_status:
                running = status if status < 0xF0 else None
    body += variable_length(0) + END_OF_TRACK
    return b"MTrk" + struct.pack(">I", len(body)) + bytes(body)


def write_file(path, tracks, division=480, format_=1, announced=None, running_status=False):
    """tracks: lists of (delta ticks, bytes) pairs. announced: the track count the header claims,
    when it should not be the real one."""
    with open(path, "wb") as out:
        out.write(b"MThd" + struct.pack(">IHHH", 6, format_, len(tracks) if announced is None else announced,
                                        division))
        for events in tracks:
            out.write(track_chunk(events, running_status))


def write_format_0(path, ticks_per_beat, events):
    """One track of (tick, order, bytes) events."""
    write_file(path, [deltas(events)], ticks_per_beat, format_=0)


def meta_event(kind, payload):
    return bytes([0xFF, kind]) + variable_length(len(payload)) + payload


def tempo_event(beats_per_minute):
    return meta_event(0x51, round(60e6 / beats_per_minute).to_bytes(3, "big"))


def name_event(name):
    return meta_event(0x03, name.encode())


def read_midi_file(path):
    """Returns (ticks per beat, [(tick, order, message bytes)]) for every track's channel and meta
    events (end-of-track markers left out), in time order."""
    with open(path, "rb") as f:
        data = f.read()
    if data[0:4] != b"MThd":
        raise ValueError(f"{path}: not a standard MIDI file")
    _, tracks, ticks_per_beat = struct.unpack(">HHH", data[8:14])
    events = []
    position = 8 + struct.unpack(">I", data[4:8])[0]
    for _ in range(tracks):
        size = struct.unpack(">I", data[position + 4:position + 8])[0]
        position += 8
        end = position + size
        tick, running = 0, None
        while position < end:
            delta, position = read_variable_length(data, position)
            tick += delta
            status = data[position]
            if status == 0xFF:
                length, body = read_variable_length(data, position + 2)
                message, position = data[position:body + length], body + length
                if message[1] == 0x2F:
                    continue
            elif status in (0xF0, 0xF7):
                length, body = read_variable_length(data, position + 1)
                message, position = data[position:body + length], body + length
            else:
                if status & 0x80:
                    running = status
                    position += 1
                size_of_data = 1 if running & 0xF0 in (0xC0, 0xD0) else 2
                message = bytes([running]) + data[position:position + size_of_data]
                position += size_of_data
            events.append((tick, len(events), message))
        position = end
    return ticks_per_beat, sorted(events)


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
            delta, i = read_variable_length(body, i)
            tick += delta
            first = body[i]
            if first == 0xFF:
                kind, i = body[i + 1], i + 2
                size, i = read_variable_length(body, i)
                if kind == 0x51 and size == 3:
                    tempos.append((tick, int.from_bytes(body[i:i + 3], "big")))
                i += size
                if kind == 0x2F:
                    break
                continue
            if first in (0xF0, 0xF7):
                size, i = read_variable_length(body, i + 1)
                i += size
                continue
            if first & 0x80:
                status, i = first, i + 1
            count = 1 if status & 0xF0 in (0xC0, 0xD0) else 2
            i += count
            last_tick = max(last_tick, tick)
    return seconds_at(last_tick, tempos, division), tempos, division, tracks


def seconds_at(tick, tempos, division, default_microseconds=500000):
    """Seconds at a tick through the tempo changes (120 BPM until the first)."""
    seconds, previous_tick, microseconds = 0.0, 0, default_microseconds
    for change_tick, change in sorted(tempos, key=lambda t: t[0]):
        if change_tick >= tick:
            break
        seconds += (change_tick - previous_tick) * microseconds / 1e6 / division
        previous_tick, microseconds = change_tick, change
    return seconds + (tick - previous_tick) * microseconds / 1e6 / division
