#!/usr/bin/env python3
"""A strict reader of ipuz crosswords, for the publishing tests.

Usage: ipuz_check.py FILE. Checks the file and prints its clues, one line
each: "A|D NUMBER ANSWER<TAB>CLUE" with the answer read off the solution
grid along the clue's run. Any fault: a message on stderr and status 1.
"""
import json
import re
import sys

CAPITAL = re.compile(r"^[А-ЯЁ]$")


def fail(message):
    print("ipuz: " + message, file=sys.stderr)
    sys.exit(1)


def main():
    raw = open(sys.argv[1], "rb").read()
    try:
        text = raw.decode("utf-8", errors="strict")
    except UnicodeDecodeError as e:
        fail("not UTF-8: %s" % e)
    try:
        doc = json.loads(text)
    except json.JSONDecodeError as e:
        fail("not JSON: %s" % e)
    for field in ("version", "kind", "dimensions", "puzzle", "solution", "clues", "title"):
        if field not in doc:
            fail("no field " + field)
    if doc["version"] != "http://ipuz.org/v2":
        fail("version " + repr(doc["version"]))
    if "http://ipuz.org/crossword#1" not in doc["kind"]:
        fail("kind " + repr(doc["kind"]))
    block = doc.get("block", "#")
    w, h = doc["dimensions"]["width"], doc["dimensions"]["height"]
    if not (isinstance(w, int) and isinstance(h, int) and w > 0 and h > 0):
        fail("dimensions")
    puzzle, solution = doc["puzzle"], doc["solution"]
    for name, grid in (("puzzle", puzzle), ("solution", solution)):
        if len(grid) != h or any(len(row) != w for row in grid):
            fail(name + " is not %d x %d" % (w, h))

    def letter(x, y):
        return 0 <= x < w and 0 <= y < h and puzzle[y][x] is not None and puzzle[y][x] != block

    for y in range(h):
        for x in range(w):
            p, s = puzzle[y][x], solution[y][x]
            if (p is None) != (s is None) or (p == block) != (s == block):
                fail("puzzle and solution differ in kind at (%d, %d)" % (x, y))
            if letter(x, y):
                if not isinstance(p, int) or isinstance(p, bool) or p < 0:
                    fail("puzzle cell (%d, %d) is %r" % (x, y, p))
                if not (isinstance(s, str) and CAPITAL.match(s)):
                    fail("solution cell (%d, %d) is %r" % (x, y, s))

    # Runs of at least three letter cells take a word; their start cells are
    # numbered 1, 2, ... in reading order, and no other cell is.
    runs = {"Across": {}, "Down": {}}
    expected = 0
    for y in range(h):
        for x in range(w):
            starts = False
            for name, dx, dy in (("Across", 1, 0), ("Down", 0, 1)):
                if not letter(x, y) or letter(x - dx, y - dy):
                    continue
                cells = []
                while letter(x + dx * len(cells), y + dy * len(cells)):
                    cells.append((x + dx * len(cells), y + dy * len(cells)))
                if len(cells) >= 3:
                    runs[name][(x, y)] = cells
                    starts = True
            number = puzzle[y][x] if letter(x, y) else 0
            if starts:
                expected += 1
                if number != expected:
                    fail("cell (%d, %d) starts a run but has number %r, not %d"
                         % (x, y, number, expected))
            elif number:
                fail("cell (%d, %d) has number %d but starts no run" % (x, y, number))

    where = {puzzle[y][x]: (x, y) for y in range(h) for x in range(w)
             if letter(x, y) and puzzle[y][x]}
    if set(doc["clues"]) != {"Across", "Down"}:
        fail("clue lists " + repr(sorted(doc["clues"])))
    out = []
    for name in ("Across", "Down"):
        seen = []
        for clue in doc["clues"][name]:
            if isinstance(clue, list) and len(clue) == 2:
                number, text_ = clue
            elif isinstance(clue, dict):
                number, text_ = clue.get("number"), clue.get("clue")
            else:
                fail("clue %r" % (clue,))
            if not isinstance(text_, str):
                fail("clue text %r" % (text_,))
            start = where.get(number)
            if start is None or start not in runs[name]:
                fail("%s %r starts no run" % (name, number))
            if seen and number <= seen[-1]:
                fail("%s numbers do not ascend at %r" % (name, number))
            seen.append(number)
            answer = "".join(solution[y][x] for x, y in runs[name][start])
            out.append("%s %d %s\t%s" % (name[0], number, answer, text_))
        if len(seen) != len(runs[name]):
            fail("%s: %d clues for %d runs" % (name, len(seen), len(runs[name])))
    print("\n".join(out))


main()
