#!/usr/bin/env python3
"""Checks word lists ("word<TAB>clue" lines, UTF-8) against the editorial gates
of the default dictionary; prints each fault and exits 1 when a gate fails.

  check_clues.py LIST [LIST ...]

Lines whose clue is "-" (a word dropped by the editorial pass) and lines
starting with "#" are skipped. The gates:
  - a clue starts with a capital and has at most 63 characters, all of them
    ones the program can show and a printed clue may have (Cyrillic letters,
    digits, space and ! - = + * , ? / " № : % ;) - no brackets, full stops or
    underscores, which are the marks of labels and abbreviations;
  - the clue never holds the answer, not even inside another word (Ё as Е);
  - at most 0.5 % of the clues are a subject label only ("Химический термин");
  - no clue text is shared by more than three answers;
  - no word of a clue starts with the answer's first five letters (Ё as Е);
  - every word of every clue is known to hunspell-ru (needs the hunspell
    program and its ru_RU dictionary).
"""

import collections
import re
import shutil
import subprocess
import sys

MAX_CLUE = 63
MAX_SHARED = 3
MAX_LABEL_SHARE = 0.005

LETTERS = "абвгдеёжзийклмнопрстуфхцчшщъыьэюя"
ALLOWED = set(LETTERS + LETTERS.upper() + "0123456789 !-=+*,?/\"№:%;")
WORD_RE = re.compile(r"[а-яёА-ЯЁ]+(?:-[а-яёА-ЯЁ]+)*")
ANSWER_RE = re.compile(r"[а-яё]{3,13}")
# A clue that names only the field a word belongs to.
LABEL_RE = re.compile(r"^(?:[А-ЯЁ][а-яё]+(?:ский|ной|ный|ий|ой) )?(?:термин|понятие|слово)$", re.IGNORECASE)


def fold(text):
    return text.replace("ё", "е").replace("Ё", "Е")


def read_lists(paths):
    entries = []
    for path in paths:
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                line = line.rstrip("\n").rstrip("\r")
                if not line or line.startswith("#"):
                    continue
                word, tab, clue = line.partition("\t")
                entries.append((path, number, word, clue if tab else None))
    return entries


def is_label(clue):
    return bool(LABEL_RE.match(clue.strip()))


def unknown_words(words):
    """The words hunspell-ru does not know."""
    if not shutil.which("hunspell"):
        sys.exit("check_clues: the hunspell program is needed (Debian package hunspell)")
    out = subprocess.run(
        ["hunspell", "-d", "ru_RU", "-l", "-i", "utf-8"],
        input="\n".join(sorted(words)) + "\n",
        capture_output=True,
        text=True,
        check=True,
    ).stdout
    return set(out.split())


def check(entries):
    faults = []
    texts = collections.defaultdict(list)
    labels = 0
    clue_words = set()
    kept = []
    for path, number, word, clue in entries:
        where = f"{path}:{number}: {word}"
        if clue is None:
            faults.append(f"{where}: no clue (a line is word<TAB>clue, or word<TAB>- to drop it)")
            continue
        if not ANSWER_RE.fullmatch(word):
            faults.append(f"{where}: an answer is 3 to 13 lower-case Russian letters")
            continue
        if clue == "-":
            continue
        kept.append((where, word, clue))
        if not clue or not clue[0].isupper():
            faults.append(f"{where}: the clue does not start with a capital: {clue!r}")
        if len(clue) > MAX_CLUE:
            faults.append(f"{where}: the clue has {len(clue)} characters, at most {MAX_CLUE}: {clue}")
        bad = sorted(set(clue) - ALLOWED)
        if bad:
            faults.append(f"{where}: characters a printed clue may not have: {''.join(bad)!r} in {clue}")
        if clue != clue.strip() or "  " in clue:
            faults.append(f"{where}: extra spaces in {clue!r}")
        if is_label(clue):
            labels += 1
        if fold(word) in fold(clue.lower()):
            faults.append(f"{where}: the clue holds the answer: {clue}")
        texts[fold(clue.lower()).strip(" .")].append(word)
        prefix = fold(word)[:5]
        for w in WORD_RE.findall(clue):
            clue_words.add(w)
            for part in [w] + w.split("-"):
                if fold(part.lower()).startswith(prefix):
                    faults.append(f"{where}: the clue word {part!r} gives the answer away")
                    break
    for text, words in sorted(texts.items()):
        if len(words) > MAX_SHARED:
            faults.append(f"clue {text!r} is shared by {len(words)} answers: {', '.join(words)}")
    if kept and labels > MAX_LABEL_SHARE * len(kept):
        faults.append(f"{labels} of {len(kept)} clues are a subject label only (at most {MAX_LABEL_SHARE:.1%})")
    unknown = unknown_words(clue_words) if clue_words else set()
    if unknown:
        for where, word, clue in kept:
            bad = [w for w in WORD_RE.findall(clue) if w in unknown]
            if bad:
                faults.append(f"{where}: words unknown to hunspell-ru: {', '.join(bad)} in {clue}")
    return faults, len(kept), labels


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    entries = read_lists(sys.argv[1:])
    faults, count, labels = check(entries)
    for fault in faults:
        print(fault)
    print(f"{count} clues checked, {labels} subject labels, {len(faults)} faults", file=sys.stderr)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
