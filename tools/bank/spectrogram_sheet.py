"""A contact sheet of spectrograms: one tile per program, with its number and name."""
import numpy as np
from scipy import signal

from phrases import PHRASES, SAMPLE_RATE

# Rows of a tile: log-spaced frequencies from 30 Hz to 16 kHz.
TILE_FREQUENCIES = np.geomspace(30.0, 16000.0, 96)
LEVEL_RANGE_DB = (-100.0, -10.0)


def tile(renders):
    """The spectrogram of the mono sum of the three phrases, one after the other (each cut 1.5 s
    after its last note-off), in dB on TILE_FREQUENCIES rows."""
    pieces = [renders[p.name][: int((p.end() + 1.5) * SAMPLE_RATE)].mean(axis=1) for p in PHRASES]
    mono = np.concatenate(pieces)
    frequencies, _, power = signal.spectrogram(mono, SAMPLE_RATE, nperseg=2048, noverlap=2048 - 512,
                                               scaling="spectrum")
    power = np.maximum(power, 1e-14)
    levels = 10.0 * np.log10(power)
    rows = np.empty((len(TILE_FREQUENCIES), levels.shape[1]))
    for column in range(levels.shape[1]):
        rows[:, column] = np.interp(TILE_FREQUENCIES, frequencies, levels[:, column])
    return rows.astype(np.float32)


def draw_sheet(tiles, names, path, columns=8):
    """tiles and names: dicts program -> tile / name. Writes a PNG."""
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    programs = sorted(tiles)
    rows = (len(programs) + columns - 1) // columns
    figure, axes = plt.subplots(rows, columns, figsize=(columns * 2.3, rows * 1.55), squeeze=False, dpi=80)
    for axis in axes.flat:
        axis.set_axis_off()
    for axis, program in zip(axes.flat, programs):
        axis.imshow(tiles[program], origin="lower", aspect="auto", cmap="magma",
                    vmin=LEVEL_RANGE_DB[0], vmax=LEVEL_RANGE_DB[1], interpolation="nearest")
        axis.set_title(f"{program} {names[program]}", fontsize=7, loc="left", pad=2)
    figure.suptitle("Gorak factory bank: staccato bass, legato phrase and held note (mono sum, "
                    "30 Hz to 16 kHz, log frequency)", fontsize=9)
    figure.subplots_adjust(left=0.005, right=0.995, bottom=0.005, top=0.95, wspace=0.04, hspace=0.3)
    figure.canvas.draw()
    pixels = np.asarray(figure.canvas.buffer_rgba())[:, :, :3]
    plt.close(figure)
    # A palette of 128 colours keeps the picture small enough to live in the repository.
    from PIL import Image
    Image.fromarray(pixels).quantize(colors=128).save(path, optimize=True)
