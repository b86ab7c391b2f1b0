"""Standard MIDI files as lists of (tick, order, message bytes): read any format, write format 0."""
import struct


def read_variable_length(data, position):
    value = 0
    while True:
        byte = data[position]
        position += 1
        value = (value << 7) | (byte & 0x7F)
        if byte < 0x80:
            return value, position


def variable_length(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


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
                if status == 0xFF and message[1] == 0x2F:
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


def write_format_0(path, ticks_per_beat, events):
    body = bytearray()
    now = 0
    for tick, _, message in sorted(events):
        body += variable_length(tick - now) + message
        now = tick
    body += variable_length(0) + b"\xFF\x2F\x00"
    with open(path, "wb") as out:
        out.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, ticks_per_beat))
        out.write(b"MTrk" + struct.pack(">I", len(body)) + bytes(body))
