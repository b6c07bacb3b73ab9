#!/usr/bin/env python3
"""Makes the grid library GRATING.NET from the designs below.

Two styles. The first grids are in the classic Russian style: letters on a
lattice, so that words cross at every other letter and blocks stand where
lattice lines do not meet; every word crosses two others at least. A design
is a figure of lattice points (square, diamond, octagon, cross, frame)
thinned by a seeded random choice of points left out and of places where
lines are cut into words, always mirrored left to right and top to bottom;
words that would cross fewer than two others are taken out. Their words all
have odd lengths.

The grids after them are in the free style: words of any length from 3 to
13 laid one mirrored group at a time, each crossing the words it meets and
never touching a parallel one, in a rectangle or another figure; so they use
the even lengths too.

The script checks what the program needs of every grid (slot lengths 3..13,
at most 62 slots, a number at each word start, a letter in every row, every
word crossing two others, one connected figure) and writes the catalogue and
the grids.

    data/make_grids.py data/GRATING.NET
    data/make_grids.py --check data/GRATING.NET   (exit 1 when it differs)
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
        return cell_rows(letter)


def cell_rows(letter):
    """Rows of cell codes of a matrix of letter cells: 'N' where a word
    starts, 'O' another letter, '.' a block inside the figure, ' ' outside."""
    ch, cw = len(letter), len(letter[0])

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


# --- the free style --------------------------------------------------------------


class FreeGrid:
    """Words of any length laid one mirrored group at a time, each crossing
    the others where it meets them: no lattice, so a word may have any
    length and its crossings fall anywhere. A word never touches a parallel
    one side by side or end to end, so the runs of letters are the words."""

    def __init__(self, w, h, inside):
        self.w, self.h, self.inside = w, h, inside
        self.words = set()  # (direction, x, y, length)
        self.across, self.down = {}, {}  # cell: the word through it

    def orbit(self, word):
        d, x, y, n = word
        w, h = self.w, self.h
        if d == "across":
            return {(d, x, y, n), (d, w - x - n, y, n), (d, x, h - 1 - y, n), (d, w - x - n, h - 1 - y, n)}
        return {(d, x, y, n), (d, w - 1 - x, y, n), (d, x, h - y - n, n), (d, w - 1 - x, h - y - n, n)}

    @staticmethod
    def cells_of(word):
        d, x, y, n = word
        return [(x + k, y) if d == "across" else (x, y + k) for k in range(n)]

    def letter(self, c):
        return c in self.across or c in self.down

    def fits(self, word):
        """Crossings of the word with the ones laid, or None when it cannot lie there."""
        d, x, y, n = word
        same, other = (self.across, self.down) if d == "across" else (self.down, self.across)
        step = (1, 0) if d == "across" else (0, 1)
        side = (0, 1) if d == "across" else (1, 0)
        before, after = (x - step[0], y - step[1]), (x + n * step[0], y + n * step[1])
        if self.letter(before) or self.letter(after):
            return None
        crossings = 0
        for c in self.cells_of(word):
            if not (0 <= c[0] < self.w and 0 <= c[1] < self.h and self.inside(*c)) or c in same:
                return None
            if c in other:
                crossings += 1
            elif self.letter((c[0] - side[0], c[1] - side[1])) or self.letter((c[0] + side[0], c[1] + side[1])):
                return None
        return crossings

    def add(self, word):
        cells = self.across if word[0] == "across" else self.down
        for c in self.cells_of(word):
            cells[c] = word
        self.words.add(word)

    def remove(self, word):
        cells = self.across if word[0] == "across" else self.down
        for c in self.cells_of(word):
            del cells[c]
        self.words.discard(word)

    def try_orbit(self, word):
        """Lays the word and its mirror images if all fit; false if one does not."""
        laid = []
        for member in sorted(self.orbit(word)):
            if self.fits(member) is None:
                for m in laid:
                    self.remove(m)
                return False
            self.add(member)
            laid.append(member)
        return True

    def crossings(self, word):
        other = self.down if word[0] == "across" else self.across
        return sum(1 for c in self.cells_of(word) if c in other)

    def cells(self):
        letter = [[(x, y) in self.across or (x, y) in self.down for x in range(self.w)] for y in range(self.h)]
        return cell_rows(letter)


# Lengths 3..13 equally likely but for three letters; a new word crosses
# at most three laid ones, which keeps the fill easy.
FREE_WEIGHTS = [0.3] + [1] * 10
FREE_MOST_CROSSINGS = 3


def grow_free(w, h, inside, rng, max_words, weights, most_crossings):
    """Lays mirrored groups of words while there is room. After the first
    groups each new word crosses two laid ones at least and most_crossings
    at most; its length is drawn by weights (a weight for each length from 3),
    among the lengths that fit somewhere. At the end the words that cross
    fewer than two others go."""
    g = FreeGrid(w, h, inside)
    failures = 0
    while len(g.words) < max_words and failures < 20:
        need = 0 if not g.words else 2
        by_length = {}
        for _ in range(2):
            for n in range(MIN_LEN, MAX_LEN + 1):
                for d, xs, ys in (("across", w - n + 1, h), ("down", w, h - n + 1)):
                    for x in range(max(0, xs)):
                        for y in range(max(0, ys)):
                            word = (d, x, y, n)
                            k = g.fits(word)
                            if k is not None and need <= k <= most_crossings:
                                by_length.setdefault(n, []).append(word)
            if by_length or need != 2:
                break
            need = 1
        lengths = [n for n in sorted(by_length) if weights[n - MIN_LEN] > 0]
        if not lengths:
            break
        n = rng.choices(lengths, [weights[k - MIN_LEN] for k in lengths])[0]
        options = [wd for wd in by_length[n] if len(g.words | g.orbit(wd)) <= max_words]
        if not options:
            break
        if not g.try_orbit(rng.choice(options)):
            failures += 1  # the word meets one of its mirror images
    while True:
        weak = [wd for wd in sorted(g.words) if g.crossings(wd) < 2]
        if not weak:
            break
        for wd in sorted(g.orbit(weak[0])):
            if wd in g.words:
                g.remove(wd)
    return g


def trimmed(rows):
    """The rows without empty rows above and below and empty columns at the left."""
    while rows and not rows[0].strip(" ."):
        rows = rows[1:]
    while rows and not rows[-1].strip(" ."):
        rows = rows[:-1]
    left = min((len(r) - len(r.lstrip(" ")) for r in rows if r.strip()), default=0)
    return [r[left:] for r in rows]


def make_free(w, h, shape, seed):
    g = grow_free(w, h, shape, random.Random(seed), MAX_SLOTS, FREE_WEIGHTS, FREE_MOST_CROSSINGS)
    # The blocks and numbers again, from the trimmed figure.
    rows = trimmed(g.cells())
    if not rows:
        return [""]
    letter = [[c in "NO" for c in r.ljust(max(len(x) for x in rows))] for r in rows]
    return cell_rows(letter)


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


# The free style's word: свободный, свободная (рамка is feminine).
FREE_TEXTS = ("cdj,jlysq", "cdj,jlyfz")


def character(design, rows, free=False):
    """What the catalogue says of a grid: its figure (and style) and its size in words."""
    pw, ph, name = design[:3]
    if name == "rect":
        name = "square" if pw == ph else "rect"
    text = SHAPE_TEXTS[name]
    if free:
        text = FREE_TEXTS[name == "ring"] + " " + text
    return text + "^ " + words_text(len(words_of(rows)))  # "^" is the comma key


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


# The free designs, after the lattice ones and smallest first: (columns,
# rows, figure, figure arguments, seed), in cells. Each seed was kept after
# the grid filled under the program's classic fill for seeds 1..10 with the
# default dictionary, with three copies of it that lack a random 6 % of the
# words, and with one that has the editors' clue files of the time applied;
# every fill took at most a tenth of the tests' step limit (the comments give
# the most steps any of these fills took).
FREE_DESIGNS = [
    (9, 9, 'rect', (), 24),  # 14 words, at most 260 steps
    (10, 10, 'rect', (), 102),  # 22 words, at most 116 steps
    (11, 9, 'rect', (), 10),  # 12 words, at most 2050 steps
    (11, 11, 'rect', (), 26),  # 24 words, at most 3758 steps
    (12, 11, 'rect', (), 97),  # 21 words, at most 5550 steps
    (12, 12, 'rect', (), 159),  # 18 words, at most 598 steps
    (13, 11, 'rect', (), 57),  # 17 words, at most 4989 steps
    (14, 13, 'rect', (), 10),  # 20 words, at most 5760 steps
    (15, 13, 'rect', (), 29),  # 27 words, at most 2151 steps
    (15, 15, 'rect', (), 34),  # 34 words, at most 17601 steps
    (16, 15, 'rect', (), 4),  # 24 words, at most 4682 steps
    (17, 13, 'rect', (), 8),  # 37 words, at most 5345 steps
    (17, 15, 'rect', (), 11),  # 38 words, at most 2607 steps
    (17, 17, 'rect', (), 4),  # 40 words, at most 4357 steps
    (17, 17, 'ring', (3, 3), 9),  # 36 words, at most 1559 steps
    (18, 15, 'rect', (), 12),  # 43 words, at most 1897 steps
    (18, 17, 'rect', (), 36),  # 44 words, at most 3652 steps
    (19, 15, 'rect', (), 34),  # 32 words, at most 290 steps
    (19, 17, 'rect', (), 31),  # 42 words, at most 894 steps
    (19, 19, 'rect', (), 13),  # 37 words, at most 1453 steps
    (20, 17, 'rect', (), 28),  # 41 words, at most 1677 steps
    (21, 17, 'rect', (), 30),  # 42 words, at most 3732 steps
    (21, 19, 'rect', (), 14),  # 58 words, at most 3391 steps
    (21, 21, 'cross', (5, 5), 22),  # 38 words, at most 17022 steps
    (23, 19, 'rect', (), 8),  # 60 words, at most 8000 steps
    (23, 21, 'octagon', (4,), 4),  # 56 words, at most 18872 steps
    (23, 21, 'rect', (), 20),  # 48 words, at most 4644 steps
    (23, 23, 'rect', (), 0),  # 39 words, at most 2466 steps
    (24, 21, 'rect', (), 13),  # 60 words, at most 9913 steps
    (25, 19, 'rect', (), 28),  # 59 words, at most 3143 steps
    (25, 21, 'rect', (), 2),  # 43 words, at most 3789 steps
    (25, 23, 'octagon', (5,), 7),  # 55 words, at most 19973 steps
    (25, 23, 'rect', (), 18),  # 62 words, at most 1445 steps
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


def build(designs, free_designs=()):
    grids = []
    for n, d in enumerate(designs, 1):
        rows = make_design(d)
        grids.append((n, rows, character(d, rows)))
    for n, d in enumerate(free_designs, len(designs) + 1):
        w, h, name, args, seed = d
        rows = make_free(w, h, SHAPES[name](w, h, *args), seed)
        grids.append((n, rows, character(d, rows, free=True)))
    return grids


def library_text(grids):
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
    return text


def write_library(path, grids):
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write(library_text(grids))


def main():
    grids = build(DESIGNS, FREE_DESIGNS)
    problems = [p for n, rows, _ in grids for p in check(n, rows)]
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        sys.exit(1)
    if sys.argv[1] == "--check":
        # The library in the source tree is what the designs make, byte for byte.
        with open(sys.argv[2], encoding="ascii", newline="") as f:
            if f.read() != library_text(grids):
                sys.exit(f"{sys.argv[2]} is not what data/make_grids.py makes")
        return
    write_library(sys.argv[1], grids)
    for n, rows, _ in grids:
        words = words_of(rows)
        short = sum(1 for w in words if w[3] == 3)
        print(f"grid {n}: {max(len(r) for r in rows)} x {len(rows)}, {len(words)} words, {short} of 3 letters")


if __name__ == "__main__":
    main()
