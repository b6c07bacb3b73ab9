#!/usr/bin/env python3
"""Makes the grid library GRATING.NET from the designs below.

The grids are in the classic Russian style: letters on a lattice, so that
words cross at every other letter and blocks stand where lattice lines do
not meet; every word crosses two others at least. A design is a figure
of lattice points (square, diamond, octagon, cross, frame) thinned by a
seeded random choice of points left out and of places where lines are cut
into words, always mirrored left to right and top to bottom; words that
would cross fewer than two others are taken out. The script checks what the program needs of every grid (slot
lengths 3..13, at most 62 slots, a number at each word start, a letter in
every row) and writes the catalogue and the grids.

    data/make_grids.py data/GRATING.NET
"""

import random
import sys

MAX_COLUMNS, MAX_ROWS, MAX_SLOTS = 25, 23, 62
MIN_LEN, MAX_LEN = 3, 13


class Lattice:
    """Points (i, j) at cell (2i, 2j); an across edge joins (i, j) and
    (i+1, j) through cell (2i+1, 2j), a down edge (i, j) and (i, j+1)
    through cell (2i, 2j+1)."""

    def __init__(self, width, height, inside):
        self.w, self.h = width, height  # in points
        self.points = {(i, j) for i in range(width) for j in range(height) if inside(i, j)}
        self.across = {(i, j) for (i, j) in self.points if (i + 1, j) in self.points}
        self.down = {(i, j) for (i, j) in self.points if (i, j + 1) in self.points}

    def mirror(self, i, j):
        return [(i, j), (self.w - 1 - i, j), (i, self.h - 1 - j), (self.w - 1 - i, self.h - 1 - j)]

    def remove_point(self, i, j):
        for p in self.mirror(i, j):
            self.points.discard(p)
        self.across = {e for e in self.across if e in self.points and (e[0] + 1, e[1]) in self.points}
        self.down = {e for e in self.down if e in self.points and (e[0], e[1] + 1) in self.points}

    def cut_across(self, i, j):
        """Cuts the across edge from (i, j) to (i+1, j) and its mirrors."""
        for (a, b) in [(i, j), (self.w - 2 - i, j), (i, self.h - 1 - j), (self.w - 2 - i, self.h - 1 - j)]:
            self.across.discard((a, b))

    def cut_down(self, i, j):
        for (a, b) in [(i, j), (self.w - 1 - i, j), (i, self.h - 2 - j), (self.w - 1 - i, self.h - 2 - j)]:
            self.down.discard((a, b))

    def cells(self):
        """Rows of cell codes: 'N', 'O', '.', ' '."""
        cw, ch = 2 * self.w - 1, 2 * self.h - 1
        letter = [[False] * cw for _ in range(ch)]
        for (i, j) in self.across:
            for k in range(3):
                letter[2 * j][2 * i + k] = True
        for (i, j) in self.down:
            for k in range(3):
                letter[2 * j + k][2 * i] = True

        def is_letter(x, y):
            return 0 <= y < ch and 0 <= x < cw and letter[y][x]

        rows = []
        for y in range(ch):
            row = []
            for x in range(cw):
                if letter[y][x]:
                    starts_across = not is_letter(x - 1, y) and is_letter(x + 1, y)
                    starts_down = not is_letter(x, y - 1) and is_letter(x, y + 1)
                    row.append("N" if starts_across or starts_down else "O")
                else:
                    # Inside the figure when letters lie on both sides in its row or column.
                    inside = (any(letter[y][:x]) and any(letter[y][x + 1:])) or (
                        any(letter[v][x] for v in range(y)) and any(letter[v][x] for v in range(y + 1, ch))
                    )
                    row.append("." if inside else " ")
            rows.append("".join(row).rstrip())
        return rows


def lines_of(lat):
    """Runs of open edges: (direction, first point, edge count)."""
    runs = []
    for direction, edges, outer, inner, point in (
            ("across", lat.across, lat.h, lat.w, lambda a, b: (b, a)),
            ("down", lat.down, lat.w, lat.h, lambda a, b: (a, b))):
        for a in range(outer):
            b = 0
            while b < inner:
                if point(a, b) in edges:
                    k = b
                    while point(a, k) in edges:
                        k += 1
                    runs.append((direction, point(a, b), k - b))
                    b = k
                else:
                    b += 1
    return runs


def run_points(run):
    d, (i, j), e = run
    return [(i + k, j) if d == "across" else (i, j + k) for k in range(e + 1)]


def cut(lat, d, point):
    if d == "across":
        lat.cut_across(*point)
    else:
        lat.cut_down(*point)


def thin(lat, rng, hole_p, cut_p, max_edges, short_p):
    """Random mirrored holes and cuts, then words at most max_edges long,
    then words that cross fewer than two others taken out."""
    for i in range((lat.w + 1) // 2):
        for j in range((lat.h + 1) // 2):
            if rng.random() < hole_p:
                lat.remove_point(i, j)

    def cut_run(run, at):
        d, (i, j), e = run
        cut(lat, d, (i + at, j) if d == "across" else (i, j + at))

    def allowed(left, right):
        # Pieces of one edge make three-letter words; few of those.
        return all(n != 1 or rng.random() < short_p for n in (left, right))

    for run in lines_of(lat):
        d, _, e = run
        if e >= 5 and rng.random() < cut_p:
            at = 2 + int(rng.random() * (e - 4))
            if allowed(at, e - at - 1):
                cut_run(run, at)
    for _ in range(50):
        long_runs = [r for r in lines_of(lat) if r[2] > max_edges]
        if not long_runs:
            break
        for run in long_runs:
            d, p, e = run
            for _ in range(20):
                at = int(rng.random() * e)
                if at <= max_edges and e - at - 1 <= max_edges and allowed(at, e - at - 1):
                    cut_run(run, at)
                    break
    while True:
        runs = lines_of(lat)
        on = {}
        for r in runs:
            for pnt in run_points(r):
                on.setdefault(pnt, set()).add(r[0])
        weak = [r for r in runs if sum(1 for pnt in run_points(r) if len(on[pnt]) == 2) < 2]
        if not weak:
            break
        for r in weak:
            for at in range(r[2]):
                cut_run(r, at)
    used = set()
    for r in lines_of(lat):
        used.update(run_points(r))
    lat.points &= used


def words_of(rows):
    """(direction, x, y, length) of every run of two or more letters."""
    found = []
    h = len(rows)

    def at(x, y):
        return 0 <= y < h and 0 <= x < len(rows[y]) and rows[y][x] in "NO"

    for y in range(h):
        for x in range(len(rows[y])):
            if not at(x, y):
                continue
            if not at(x - 1, y) and at(x + 1, y):
                n = 0
                while at(x + n, y):
                    n += 1
                found.append(("across", x, y, n))
            if not at(x, y - 1) and at(x, y + 1):
                n = 0
                while at(x, y + n):
                    n += 1
                found.append(("down", x, y, n))
    return found


def check(number, rows):
    """The problems of a grid, as texts."""
    problems = []
    h = len(rows)
    w = max(len(r) for r in rows)
    if w > MAX_COLUMNS or h > MAX_ROWS:
        problems.append(f"size {w} x {h}")
    for y, r in enumerate(rows):
        if "N" not in r and "O" not in r:
            problems.append(f"row {y} has no letter")
    words = words_of(rows)
    if len(words) > MAX_SLOTS:
        problems.append(f"{len(words)} slots")
    for d, x, y, n in words:
        if not MIN_LEN <= n <= MAX_LEN:
            problems.append(f"{d} word at {x},{y} of {n} letters")
        if rows[y][x] != "N":
            problems.append(f"{d} word at {x},{y} starts at an unnumbered cell")
    shape = [r.ljust(w).replace("N", "O") for r in rows]
    if shape != [r[::-1] for r in shape] or shape != shape[::-1]:
        problems.append("not symmetric")
    # Every word crosses two others at least, and all hang together.
    cover = {}
    for k, (d, x, y, n) in enumerate(words):
        for e in range(n):
            cover.setdefault((x + e, y) if d == "across" else (x, y + e), []).append(k)
    crossings = [0] * len(words)
    links = {k: set() for k in range(len(words))}
    for ks in cover.values():
        if len(ks) == 2:
            a, b = ks
            crossings[a] += 1
            crossings[b] += 1
            links[a].add(b)
            links[b].add(a)
    for k, c in enumerate(crossings):
        if c < 2:
            problems.append(f"word {words[k]} crosses {c}")
    if not words:
        return [f"grid {number}: no words"]
    seen, todo = {0}, [0]
    while todo:
        for b in links[todo.pop()]:
            if b not in seen:
                seen.add(b)
                todo.append(b)
    if words and len(seen) != len(words):
        problems.append("not connected")
    return [f"grid {number}: {p}" for p in problems]


# --- designs -------------------------------------------------------------------


def rect(w, h):
    return lambda i, j: True


def diamond(w, h, slack=0):
    ci, cj = (w - 1) / 2, (h - 1) / 2

    def inside(i, j):
        return abs(i - ci) / (ci + 0.5 + slack) + abs(j - cj) / (cj + 0.5 + slack) <= 1.0 + 1e-9

    return inside


def octagon(w, h, corner):
    def inside(i, j):
        a, b = min(i, w - 1 - i), min(j, h - 1 - j)
        return a + b >= corner

    return inside


def cross(w, h, arm_i, arm_j):
    """A plus sign: the middle band of each direction."""

    def inside(i, j):
        return min(i, w - 1 - i) >= arm_i or min(j, h - 1 - j) >= arm_j

    return inside


def ring(w, h, hole_i, hole_j):
    """A frame around a square hole in the middle."""
    ci, cj = (w - 1) / 2, (h - 1) / 2

    def inside(i, j):
        return abs(i - ci) > hole_i or abs(j - cj) > hole_j

    return inside


SHAPES = {"rect": rect, "diamond": diamond, "octagon": octagon, "cross": cross, "ring": ring}


def make(points_w, points_h, shape, cuts_across=(), cuts_down=(), holes=(), thinning=None):
    lat = Lattice(points_w, points_h, shape)
    for p in holes:
        lat.remove_point(*p)
    for c in cuts_across:
        lat.cut_across(*c)
    for c in cuts_down:
        lat.cut_down(*c)
    if thinning:
        seed, hole_p, cut_p, max_edges, short_p = thinning
        thin(lat, random.Random(seed), hole_p, cut_p, max_edges, short_p)
    return lat.cells()


def make_design(design):
    """design: (points across, points down, shape name, shape arguments,
    thinning: (seed, hole chance, cut chance, longest word in edges,
    chance of a three-letter piece))."""
    pw, ph, name, args, thinning = design[:5]
    return make(pw, ph, SHAPES[name](pw, ph, *args), thinning=thinning)


# Catalogue texts are stored as the program's texts are: typed on a Latin
# keyboard in the Russian layout. Each is given with its reading.
SHAPE_TEXTS = {
    "square": "rdflhfn",  # квадрат
    "rect": "ghzvjeujkmybr",  # прямоугольник
    "diamond": "hjv,",  # ромб
    "octagon": "djcmvbeujkmybr",  # восьмиугольник
    "cross": "rhtcn",  # крест
    "ring": "hfvrf",  # рамка
}
WORD_FORMS = ("ckjdj", "ckjdf", "ckjd")  # слово, слова, слов


def words_text(n):
    """"n слов" with the noun in the form that goes with n."""
    if n % 10 == 1 and n % 100 != 11:
        form = WORD_FORMS[0]
    elif 2 <= n % 10 <= 4 and not 12 <= n % 100 <= 14:
        form = WORD_FORMS[1]
    else:
        form = WORD_FORMS[2]
    return f"{n} {form}"


def character(design, rows):
    """What the catalogue says of a grid: its figure and its size in words."""
    pw, ph, name = design[:3]
    if name == "rect":
        name = "square" if pw == ph else "rect"
    return SHAPE_TEXTS[name] + "^ " + words_text(len(words_of(rows)))  # "^" is the comma key


# The designs, smallest first: (points across, points down, shape, shape
# arguments, thinning). The thinning seeds were chosen by filling each
# candidate with the default dictionary under the program's fill rules for
# several seeds and keeping, per figure, the densest grid that filled fast.
DESIGNS = [
    (5, 5, 'diamond', (0.6,), (13, 0.15, 0.9, 6, 0.1)),  # 8 words, simulated fill 3.0 ms
    (6, 5, 'rect', (), (14, 0.15, 0.9, 6, 0.1)),  # 14 words, simulated fill 6.8 ms
    (6, 6, 'rect', (), (14, 0.15, 0.5, 5, 0.1)),  # 16 words, simulated fill 9.4 ms
    (7, 6, 'rect', (), (2, 0.05, 0.5, 6, 0.1)),  # 21 words, simulated fill 11.2 ms
    (7, 7, 'diamond', (-0.5,), (1, 0.0, 0.3, 6, 0.1)),  # 11 words, a true rhombus; fill 4.8 ms (bench)
    (7, 7, 'octagon', (2,), (6, 0.0, 0.5, 6, 0.1)),  # 18 words, simulated fill 0.9 ms
    (7, 7, 'rect', (), (11, 0.0, 0.5, 6, 0.1)),  # 22 words, simulated fill 6.3 ms
    (8, 7, 'rect', (), (14, 0.0, 0.5, 6, 0.1)),  # 29 words, simulated fill 8.1 ms
    (8, 8, 'cross', (2, 2), (14, 0.05, 0.5, 5, 0.1)),  # 26 words, simulated fill 2.7 ms
    (8, 8, 'octagon', (2,), (15, 0.0, 0.5, 5, 0.1)),  # 30 words, simulated fill 1.2 ms
    (8, 8, 'rect', (), (15, 0.1, 0.9, 6, 0.1)),  # 24 words, simulated fill 0.3 ms
    (9, 8, 'rect', (), (9, 0.0, 0.5, 5, 0.1)),  # 40 words, simulated fill 0.6 ms
    (9, 9, 'diamond', (0.6,), (9, 0.0, 0.5, 6, 0.1)),  # 33 words, simulated fill 0.7 ms
    (9, 9, 'rect', (), (4, 0.1, 0.5, 5, 0.1)),  # 46 words, simulated fill 2.2 ms
    (9, 9, 'ring', (1, 1), (1, 0.0, 0.6, 6, 0.1)),  # 40 words, simulated fill 1.7 ms
    (10, 9, 'rect', (), (2, 0.0, 0.5, 4, 0.1)),  # 45 words, simulated fill 11.7 ms
    (10, 10, 'cross', (3, 3), (2, 0.0, 0.5, 5, 0.1)),  # 32 words, simulated fill 17.6 ms
    (10, 10, 'octagon', (3,), (15, 0.05, 0.5, 5, 0.1)),  # 40 words, simulated fill 3.7 ms
    (10, 10, 'rect', (), (15, 0.15, 0.5, 4, 0.1)),  # 48 words, simulated fill 17.5 ms
    (11, 10, 'rect', (), (0, 0.1, 0.5, 6, 0.1)),  # 53 words, simulated fill 13.9 ms
    (11, 11, 'cross', (3, 3), (23, 0.1, 0.6, 6, 0.1)),  # 37 words, simulated fill 1.1 ms
    (11, 11, 'diamond', (0.6,), (5, 0.0, 0.5, 6, 0.1)),  # 41 words, simulated fill 6.6 ms
    (11, 11, 'rect', (), (5, 0.0, 0.5, 6, 0.1)),  # 61 words, simulated fill 18.4 ms
    (11, 11, 'ring', (2, 2), (19, 0.0, 0.6, 5, 0.1)),  # 52 words, simulated fill 8.3 ms
    (12, 11, 'rect', (), (7, 0.1, 0.5, 5, 0.1)),  # 40 words, simulated fill 1.9 ms
    (13, 11, 'rect', (), (3, 0.15, 0.5, 6, 0.1)),  # 59 words, simulated fill 8.8 ms
    (12, 12, 'octagon', (3,), (17, 0.1, 0.6, 5, 0.1)),  # 52 words, simulated fill 5.8 ms
    (13, 12, 'cross', (4, 3), (4, 0.2, 0.9, 5, 0.1)),  # 43 words, simulated fill 3.8 ms
    (13, 12, 'diamond', (0.8,), (1, 0.0, 0.5, 6, 0.1)),  # 45 words, simulated fill 21.5 ms
    (13, 12, 'octagon', (3,), (2, 0.0, 0.9, 5, 0.1)),  # 61 words, simulated fill 25.4 ms
    (13, 12, 'rect', (), (1, 0.1, 0.9, 4, 0.1)),  # 40 words, simulated fill 11.1 ms
]


def catalogue_line(number, rows, text):
    w, h = max(len(r) for r in rows), len(rows)
    return f"{number:4d}  - {w:2d} && {h:2d}   {text}"


def grid_text(number, rows):
    w, h = max(len(r) for r in rows), len(rows)
    lines = [f"{number} - {w} && {h}", "-" * (2 * w)]
    for r in rows:
        lines.append("".join(" " + c for c in r))
    lines.append("")
    return "\n".join(lines) + "\n"


def build(designs):
    grids = []
    for n, d in enumerate(designs, 1):
        rows = make_design(d)
        grids.append((n, rows, character(d, rows)))
    return grids


def write_library(path, grids):
    out = []
    out.append("Rfnfkju hti/njr")  # Каталог решёток
    out.append("")
    for n, rows, text in grids:
        out.append(catalogue_line(n, rows, text))
    out.append("")
    out.append("+++++++++++++++++++++++++++++++++++++++++++++++++")
    out.append("")
    text = "\n".join(out) + "\n"
    for n, rows, _ in grids:
        text += grid_text(n, rows)
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write(text)


def main():
    grids = build(DESIGNS)
    problems = [p for n, rows, _ in grids for p in check(n, rows)]
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        sys.exit(1)
    write_library(sys.argv[1], grids)
    for n, rows, _ in grids:
        words = words_of(rows)
        short = sum(1 for w in words if w[3] == 3)
        print(f"grid {n}: {max(len(r) for r in rows)} x {len(rows)}, {len(words)} words, {short} of 3 letters")


if __name__ == "__main__":
    main()
