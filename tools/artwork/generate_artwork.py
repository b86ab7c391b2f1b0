#!/usr/bin/python3
"""Draws the 17 editor bitmaps into resources/bitmaps/ as 8-bit palettised BMP files and the
contact sheet into docs/. Run with Debian's python3 (python3-pil, fonts-dejavu-core):

    /usr/bin/python3 -B tools/artwork/generate_artwork.py [--bitmaps DIR] [--contact-sheet FILE]
"""

import argparse
import os
import sys

from PIL import Image

import bitmaps
import contact_sheet
import dib
import palette
import style

REPOSITORY = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def to_image(width, height, colours, indices):
    image = Image.frombytes("P", (width, height), indices)
    flat = [c for colour in colours for c in colour]
    image.putpalette(flat + [0] * (768 - len(flat)))
    return image.convert("RGB")


def encode_bitmap(bitmap_id, picture, reserved):
    """The BMP file of a picture, with its 256-colour palette."""
    colours, indices = palette.quantise(picture, reserved)
    if style.MAGENTA in reserved:
        exact = sum(1 for c in picture.getdata() if c == style.MAGENTA)
        if indices.count(colours.index(style.MAGENTA)) != exact:
            raise RuntimeError(f"bitmap {bitmap_id}: transparent colour not kept exact")
    return dib.encode_bmp(picture.width, picture.height, colours, indices)


def write_bitmaps(directory):
    os.makedirs(directory, exist_ok=True)
    decoded = {}
    for bitmap_id, name, draw, reserved in bitmaps.all_bitmaps():
        data = encode_bitmap(bitmap_id, draw(), reserved)
        with open(os.path.join(directory, name + ".bmp"), "wb") as out:
            out.write(data)
        width, height, colours, indices = dib.decode_bmp(data)
        decoded[bitmap_id] = to_image(width, height, colours, indices)
    return decoded


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bitmaps", default=os.path.join(REPOSITORY, "resources", "bitmaps"))
    parser.add_argument("--contact-sheet", default=os.path.join(REPOSITORY, "docs", "contact-sheet.png"))
    args = parser.parse_args(argv)
    decoded = write_bitmaps(args.bitmaps)
    os.makedirs(os.path.dirname(os.path.abspath(args.contact_sheet)), exist_ok=True)
    contact_sheet.draw_contact_sheet(decoded).save(args.contact_sheet, optimize=False)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
