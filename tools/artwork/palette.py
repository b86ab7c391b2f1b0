"""A fixed 256-colour palette for one picture, chosen by weighted median cut: the same picture
always gives the same palette and the same indices, whatever library version draws it."""

MAX_COLOURS = 256


class _Box:
    def __init__(self, entries):
        self.entries = entries  # list of ((r, g, b), count)
        total = sum(count for _, count in entries)
        sums = [0, 0, 0]
        squares = [0, 0, 0]
        for colour, count in entries:
            for c in range(3):
                sums[c] += colour[c] * count
                squares[c] += colour[c] * colour[c] * count
        self.total = total
        self.mean = tuple(s / total for s in sums)
        self.spread = [squares[c] - sums[c] * sums[c] / total for c in range(3)]
        self.error = sum(self.spread)

    def split(self):
        channel = max(range(3), key=lambda c: (self.spread[c], -c))
        order = sorted(self.entries, key=lambda e: (e[0][channel], e[0]))
        half = self.total / 2
        running = 0
        cut = 1
        for i, (_, count) in enumerate(order[:-1]):
            running += count
            cut = i + 1
            if running >= half:
                break
        return _Box(order[:cut]), _Box(order[cut:])

    def colour(self):
        return tuple(int(m + 0.5) for m in self.mean)


REFINE_PASSES = 3


def _nearest(colour, palette):
    r, g, b = colour
    best, best_distance = 0, None
    for i, (pr, pg, pb) in enumerate(palette):
        distance = (r - pr) ** 2 + (g - pg) ** 2 + (b - pb) ** 2
        if best_distance is None or distance < best_distance:
            best, best_distance = i, distance
    return best


def _refine(palette, histogram):
    """A few rounds of moving each entry to the mean of the colours nearest to it."""
    for _ in range(REFINE_PASSES):
        sums = [[0, 0, 0, 0] for _ in palette]
        for colour, count in histogram:
            total = sums[_nearest(colour, palette)]
            for c in range(3):
                total[c] += colour[c] * count
            total[3] += count
        palette = [tuple(int(t[c] / t[3] + 0.5) for c in range(3)) if t[3] else old
                   for t, old in zip(sums, palette)]
    return palette


def quantise(image, reserved=()):
    """image: PIL RGB image. reserved: colours that get their own entries, first in the palette,
    and that only pixels of exactly that colour use (the transparent colour of a strip).
    Returns (palette, indices) with the indices top row first."""
    width, height = image.size
    counted = image.getcolors(width * height)
    histogram = sorted((colour, count) for count, colour in counted)
    reserved = list(reserved)
    free = [(colour, count) for colour, count in histogram if colour not in reserved]
    budget = MAX_COLOURS - len(reserved)

    if len(free) <= budget:
        palette = reserved + [colour for colour, _ in free]
        lookup = {colour: i for i, colour in enumerate(palette)}
    else:
        boxes = [_Box(free)]
        while len(boxes) < budget:
            candidates = [b for b in boxes if len(b.entries) > 1]
            if not candidates:
                break
            worst = max(candidates, key=lambda b: b.error)
            position = boxes.index(worst)
            boxes[position:position + 1] = list(worst.split())
        chosen = _refine(sorted(box.colour() for box in boxes), free)
        chosen = [c if c not in reserved else (c[0], c[1], c[2] ^ 1) for c in chosen]
        palette = list(reserved) + chosen
        lookup = {colour: i for i, colour in enumerate(reserved)}
        for colour, _ in free:
            lookup[colour] = len(reserved) + _nearest(colour, chosen)

    indices = bytes(lookup[colour] for colour in image.getdata())
    return palette, indices
