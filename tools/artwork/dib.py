"""8-bit palettised Windows BMP files, written field by field so that the same pixels always
give the same bytes (no timestamps, no encoder defaults that could change)."""

import struct

FILE_HEADER_SIZE = 14
INFO_HEADER_SIZE = 40
PALETTE_ENTRIES = 256
PIXELS_PER_METRE = 2835  # 72 dots per inch


def row_stride(width):
    return (width + 3) & ~3


def encode_bmp(width, height, palette, indices):
    """palette: up to 256 (r, g, b) tuples; indices: width * height palette indices, top row first.
    Returns the whole file: file header, BITMAPINFOHEADER, 256-entry palette, bottom-up rows."""
    if len(palette) > PALETTE_ENTRIES:
        raise ValueError("more than 256 palette entries")
    if len(indices) != width * height:
        raise ValueError("pixel count does not match the size")
    stride = row_stride(width)
    image_size = stride * height
    pixel_offset = FILE_HEADER_SIZE + INFO_HEADER_SIZE + 4 * PALETTE_ENTRIES
    file_header = struct.pack("<2sIHHI", b"BM", pixel_offset + image_size, 0, 0, pixel_offset)
    info_header = struct.pack(
        "<IiiHHIIiiII",
        INFO_HEADER_SIZE, width, height, 1, 8, 0, image_size,
        PIXELS_PER_METRE, PIXELS_PER_METRE, PALETTE_ENTRIES, 0)
    entries = list(palette) + [(0, 0, 0)] * (PALETTE_ENTRIES - len(palette))
    palette_bytes = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in entries)
    padding = bytes(stride - width)
    rows = []
    for y in range(height - 1, -1, -1):
        rows.append(bytes(indices[y * width:(y + 1) * width]))
        rows.append(padding)
    return file_header + info_header + palette_bytes + b"".join(rows)


def decode_bmp(data):
    """Reads back what encode_bmp writes: (width, height, palette, indices top row first)."""
    if data[:2] != b"BM":
        raise ValueError("not a BMP file")
    pixel_offset = struct.unpack_from("<I", data, 10)[0]
    (header_size, width, height, planes, bits, compression, _, _, _, used, _) = struct.unpack_from(
        "<IiiHHIIiiII", data, FILE_HEADER_SIZE)
    if header_size != INFO_HEADER_SIZE or planes != 1 or bits != 8 or compression != 0 or height <= 0:
        raise ValueError("not an uncompressed bottom-up 8-bit BMP")
    count = used or PALETTE_ENTRIES
    base = FILE_HEADER_SIZE + INFO_HEADER_SIZE
    palette = [(data[base + 4 * i + 2], data[base + 4 * i + 1], data[base + 4 * i]) for i in range(count)]
    stride = row_stride(width)
    indices = bytearray()
    for y in range(height):
        start = pixel_offset + (height - 1 - y) * stride
        indices += data[start:start + width]
    return width, height, palette, bytes(indices)
