"""A contact sheet of spectrograms: one tile per program, titled with its number and name, with a
frequency axis in Hz and the phrases marked along the time axis."""
import numpy as np
from scipy import signal

from phrases import PHRASES, SAMPLE_RATE

# Rows of a tile: log-spaced frequencies from 30 Hz to 16 kHz.
TILE_FREQUENCIES = np.geomspace(30.0, 16000.0, 96)
LEVEL_RANGE_DB = (-100.0, -10.0)
SECONDS_AFTER_LAST_NOTE = 1.5
SEGMENT, HOP = 2048, 512
FREQUENCY_MARKS = ((100.0, "100 Hz"), (1000.0, "1 kHz"), (10000.0, "10 kHz"))


def _piece_lengths():
    """The samples of each phrase in a tile: each cut SECONDS_AFTER_LAST_NOTE after its last note-off."""
    return [int((p.end() + SECONDS_AFTER_LAST_NOTE) * SAMPLE_RATE) for p in PHRASES]


def tile(renders):
    """The spectrogram of the mono sum of the phrases, one after the other (each cut
    SECONDS_AFTER_LAST_NOTE after its last note-off), in dB on TILE_FREQUENCIES rows."""
    pieces = [renders[p.name][:length].mean(axis=1) for p, length in zip(PHRASES, _piece_lengths())]
    mono = np.concatenate(pieces)
    frequencies, _, power = signal.spectrogram(mono, SAMPLE_RATE, nperseg=SEGMENT, noverlap=SEGMENT - HOP,
                                               scaling="spectrum")
    power = np.maximum(power, 1e-14)
    levels = 10.0 * np.log10(power)
    rows = np.empty((len(TILE_FREQUENCIES), levels.shape[1]))
    for column in range(levels.shape[1]):
        rows[:, column] = np.interp(TILE_FREQUENCIES, frequencies, levels[:, column])
    return rows.astype(np.float32)


def phrase_spans():
    """(name, first column, end column) of each phrase in a tile's columns."""
    spans, start = [], 0
    for phrase, length in zip(PHRASES, _piece_lengths()):
        # Column c of the spectrogram is centred on sample SEGMENT / 2 + c x HOP.
        spans.append((phrase.name, (start - SEGMENT / 2) / HOP, (start + length - SEGMENT / 2) / HOP))
        start += length
    return spans


def draw_sheet(tiles, names, path, columns=4):
    """tiles and names: dicts program -> tile / name. Writes a PNG."""
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    programs = sorted(tiles)
    rows = (len(programs) + columns - 1) // columns
    tile_height, header_height = 1.75, 1.0  # inches: a row of tiles, and the title with the colour scale
    height = rows * tile_height + header_height
    figure, axes = plt.subplots(rows, columns, figsize=(columns * 3.4, height), squeeze=False, dpi=80)
    spans = phrase_spans()
    row_marks = [np.interp(np.log(f), np.log(TILE_FREQUENCIES), np.arange(len(TILE_FREQUENCIES)))
                 for f, _ in FREQUENCY_MARKS]
    for axis in axes.flat:
        axis.set_axis_off()
    image = None
    for number, (axis, program) in enumerate(zip(axes.flat, programs)):
        axis.set_axis_on()
        image = axis.imshow(tiles[program], origin="lower", aspect="auto", cmap="magma",
                            vmin=LEVEL_RANGE_DB[0], vmax=LEVEL_RANGE_DB[1], interpolation="nearest")
        axis.set_title(f"{program} {names[program]}", fontsize=11, loc="left", pad=3, fontweight="bold")
        for _, _, end in spans[:-1]:
            axis.axvline(end, color="white", linewidth=1.2)
        axis.set_xticks([(first + end) / 2 for _, first, end in spans])
        axis.set_xticklabels([name for name, _, _ in spans], fontsize=8)
        axis.tick_params(axis="x", length=0, pad=2)
        axis.set_yticks(row_marks)
        axis.set_yticklabels([label for _, label in FREQUENCY_MARKS] if number % columns == 0 else [], fontsize=8)
        axis.tick_params(axis="y", length=2, pad=1)
    phrase_names = ", ".join(name for name, _, _ in spans)
    figure.text(0.5, 1 - 0.3 / height, f"Gorak's factory programs, each played on {len(spans)} phrases "
                f"({phrase_names}): the mono sum's spectrum over time, 30 Hz to 16 kHz",
                fontsize=13, ha="center", va="center")
    figure.subplots_adjust(left=0.05, right=0.995, bottom=0.25 / height, top=1 - header_height / height,
                           wspace=0.05, hspace=0.45)
    if image is not None:
        scale = figure.add_axes((0.35, 1 - 0.68 / height, 0.3, 0.12 / height))
        bar = figure.colorbar(image, cax=scale, orientation="horizontal")
        bar.ax.tick_params(labelsize=8, length=2, pad=1)
        scale.set_title("level (dB)", fontsize=8, pad=2)
    figure.canvas.draw()
    pixels = np.asarray(figure.canvas.buffer_rgba())[:, :, :3]
    plt.close(figure)
    # A palette of 128 colours keeps the picture small enough to live in the repository.
    from PIL import Image
    Image.fromarray(pixels).quantize(colors=128).save(path, optimize=True)
