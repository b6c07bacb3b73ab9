#!/usr/bin/env python3
"""Builds the default word list: one "word<TAB>clue" line per answer, UTF-8.

Sources, all Debian packages:
  mythes-ru      Russian thesaurus: a headword and its synonym lines;
  mueller7-dict  English-Russian dictionary: the Russian translations of one
                 sense of an English noun are near synonyms of each other,
                 and a bracketed word after a translation often names its kind;
  hunspell-ru    Russian word list with inflection flags: tells nouns in the
                 nominative singular from other forms, and spells Ё.

Answers are common nouns of 3..13 letters; a clue is one or two synonyms or
a short definition that never repeats the answer or its root. The output is
sorted, so the same packages always give the same list.

Then the editorial files (data/clues/*.tsv, in the order of their names) are
applied: a line "word<TAB>clue" gives the word that clue, adding the word when
the list lacks it; "word<TAB>-" drops the word; lines starting with "#" and
empty lines are skipped. Words are matched with Ё read as Е.
"""

import argparse
import collections
import glob
import gzip
import os
import re
import sys

MYTHES = "/usr/share/mythes/th_ru_RU_v2.dat"
MUELLER = "/usr/share/dictd/mueller7.dict.dz"
HUNSPELL = "/usr/share/hunspell/ru_RU.dic"

MIN_LEN, MAX_LEN, MAX_CLUE = 3, 13, 63

# hunspell-ru inflection classes of nouns; the other flags are adjectives and verbs.
NOUN_FLAGS = set("FGHIJKNO")

WORD_RE = re.compile(r"[а-яё]+")
PHRASE_RE = re.compile(r"[а-яё]+(?:-[а-яё]+)*(?: [а-яё]+(?:-[а-яё]+)*)*")
LATIN_RE = re.compile(r"[A-Za-z]")

PREPOSITIONS = set("о об в во на для у по при с со из от к ко за под над без до как и или".split())
ADJ_ENDINGS = ("ый", "ий", "ой", "ая", "яя", "ое", "ее")

# Subject labels of the English-Russian dictionary, as a last-resort clue for
# a translation that has no synonym.
SUBJECTS = {
    "бот.": "Ботанический термин",
    "зоол.": "Зоологический термин",
    "хим.": "Химический термин",
    "мед.": "Медицинский термин",
    "муз.": "Музыкальный термин",
    "мин.": "Минералогический термин",
    "мор.": "Морской термин",
    "воен.": "Военный термин",
    "спорт.": "Спортивный термин",
    "физ.": "Физический термин",
    "филос.": "Философский термин",
    "анат.": "Анатомический термин",
    "лингв.": "Лингвистический термин",
    "геол.": "Геологический термин",
    "мат.": "Математический термин",
    "архит.": "Архитектурный термин",
    "юр.": "Юридический термин",
    "биол.": "Биологический термин",
    "эк.": "Экономический термин",
    "грам.": "Грамматический термин",
    "театр.": "Театральный термин",
    "церк.": "Церковный термин",
    "ав.": "Авиационный термин",
    "астр.": "Астрономический термин",
    "текст.": "Текстильный термин",
    "полигр.": "Типографский термин",
    "ж-д.": "Железнодорожный термин",
    "с-х.": "Сельскохозяйственный термин",
    "эл.": "Электротехнический термин",
    "тех.": "Технический термин",
}


# Words left out of a family crossword, as answers and in clues.
COARSE = set("шлюха дерьмо жопа сука блядь говно срака мудак пидор ублюдок".split())


def fold(word):
    return word.replace("ё", "е")


# --- hunspell ---------------------------------------------------------------


class Lexicon:
    """Lower-case hunspell entries: which are nouns, and how Ё is spelt."""

    def __init__(self, path):
        self.flags = {}
        with open(path, encoding="utf-8") as f:
            next(f)  # entry count
            for line in f:
                word, _, flags = line.strip().partition("/")
                if WORD_RE.fullmatch(word):
                    self.flags[word] = self.flags.get(word, "") + flags
        self.spellings = collections.defaultdict(set)
        for word in self.flags:
            self.spellings[fold(word)].add(word)

    def is_noun(self, word):
        """A noun in its dictionary form, singular."""
        flags = self.flags.get(word)
        if not flags or not NOUN_FLAGS & set(flags):
            return False
        # Plural-only nouns (сани, ножницы) are listed in the plural.
        return not ("O" in flags and word[-1] in "ыи")

    def is_other_part_of_speech(self, word):
        """Unknown to hunspell, or an adjective or verb and no noun."""
        flags = self.flags.get(word)
        if flags is None:
            return True
        return flags != "" and not NOUN_FLAGS & set(flags)

    def is_plain(self, word):
        """Listed without inflection flags: indeclinable and irregular words,
        but also each form of them, so a noun only with other evidence."""
        return self.flags.get(word) == ""

    def noun_spellings(self, word, plain_ok):
        """The ways hunspell spells the noun (with and without Ё)."""
        options = [w for w in self.spellings.get(fold(word), ()) if self.is_noun(w)]
        if not options and plain_ok:
            options = [w for w in self.spellings.get(fold(word), ()) if self.is_plain(w)]
        return options


# --- mythes ------------------------------------------------------------------


def read_mythes(path):
    """{headword: [(relation, [items])]}, relation 'syn', 'near' or 'rel'."""
    relations = {"(синоним)": "syn", "(сходный термин)": "near", "(связанный термин)": "rel"}
    entries = {}
    with open(path, encoding="utf-8-sig") as f:
        next(f)  # encoding line
        head = None
        for line in f:
            line = line.rstrip("\n")
            if not line.startswith("("):
                head = line.split("|")[0].strip().lower()
                entries.setdefault(head, [])
                continue
            parts = line.split("|")
            kind = relations.get(parts[0])
            if kind and head:
                entries[head].append((kind, [p.strip() for p in parts[1:] if p.strip()]))
    return entries


# --- mueller -----------------------------------------------------------------

LABEL_RE = re.compile(r"_([^\s.]+\.)")
POS_RE = re.compile(
    r"(?:^|\s)(?:\d+\.\s+)?_(n|a|v|adv|prep|cj|conj|pron|int|interj|attr|predic|p-p|pres-p|p|num|n-card|n-ord)\.(?=\s|$)"
)
SENSE_RE = re.compile(r"(?:^|\s)(?:\d+\)|[абвгде]\))")


class Sense:
    """One sense of an English noun: its Russian groups (split at ';'), each
    a list of (item, gloss) pairs, and the subject labels that precede it."""

    def __init__(self, groups, labels):
        self.groups = groups
        self.labels = labels


def read_mueller(path):
    """The noun senses, and how often each Russian word occurs in the text
    (the dictionary always prints Ё, so this tells ёлка from небо)."""
    with gzip.open(path, "rt", encoding="utf-8", errors="replace") as f:
        text = f.read()
    tokens = collections.Counter(WORD_RE.findall(text))
    return list(senses_of(text.split("\n"))), tokens


def senses_of(lines):
    body = []
    for line in lines:
        if line and not line[0].isspace():
            if body:
                yield from noun_senses(join_lines(body))
            body = []
        else:
            body.append(line.strip())
    if body:
        yield from noun_senses(join_lines(body))


def join_lines(lines):
    text = ""
    for line in lines:
        # A word broken at its hyphen goes on on the next line.
        text += line if text.endswith("-") else " " + line
    return text


def noun_senses(body):
    body = re.sub(r"\[[^\]]*\]", " ", body)  # pronunciation
    marks = list(POS_RE.finditer(body))
    for k, m in enumerate(marks):
        if m.group(1) != "n":
            continue
        end = marks[k + 1].start() if k + 1 < len(marks) else len(body)
        part = body[m.end():end]
        # Labels before the first numbered sense apply to every sense.
        pieces = SENSE_RE.split(part)
        common = labels_at_start(pieces[0]) if len(pieces) > 1 else []
        for piece in pieces:
            sense = parse_sense(piece, common)
            if sense:
                yield sense


def labels_at_start(text):
    labels = []
    m = re.match(r"(?:\s*_[^\s.]+\.)+", text)
    if m:
        labels = re.findall(r"_([^\s.]+\.)", m.group(0))
    return labels


def split_top(text, sep):
    """Splits at sep outside brackets."""
    parts, depth, cur = [], 0, ""
    for ch in text:
        if ch == "(":
            depth += 1
        elif ch == ")":
            depth = max(0, depth - 1)
        if ch == sep and depth == 0:
            parts.append(cur)
            cur = ""
        else:
            cur += ch
    parts.append(cur)
    return parts


def parse_sense(text, common):
    text = text.strip()
    labels = common + labels_at_start(text)
    if "груб." in labels:
        return None
    text = LABEL_RE.sub(lambda m: " " if m.group(1) not in ("pl.", "attr.") else " @PL ", text).strip()
    if not text or text.startswith("=") or text.startswith("@PL") or text.startswith("см."):
        return None
    groups = []
    for segment in split_top(text, ";"):
        if LATIN_RE.search(segment) or "@PL" in segment:
            break  # an English example starts here; what follows translates it
        items = []
        for item in split_top(segment, ","):
            gloss = None
            m = re.search(r"\(([^()]*)\)", item)
            if m:
                gloss = " ".join(m.group(1).split())
                item = item[: m.start()] + " " + item[m.end():]
            item = " ".join(item.replace("(", " ").replace(")", " ").split()).strip(" .!?-")
            if item:
                items.append((item, gloss))
        if items:
            groups.append(items)
    return Sense(groups, labels) if groups else None


# --- clues -------------------------------------------------------------------


def common_run(a, b):
    """Length of the longest common run of letters of a and b."""
    best = 0
    prev = [0] * (len(b) + 1)
    for i in range(len(a)):
        cur = [0] * (len(b) + 1)
        for j in range(len(b)):
            if a[i] == b[j]:
                cur[j + 1] = prev[j] + 1
                best = max(best, cur[j + 1])
        prev = cur
    return best


# Endings and prefixes that many unrelated words share; a common run of
# letters inside them says nothing about the root.
SUFFIXES = sorted(
    """ость ность ество ство тельство ение ание яние ение ание ация яция иция ция
    ция изм ист истка тель тельница щик щица чик чица ник ница ка ок ек ец ица
    ие ье ия ья ина ия ор ер ура тор атор ант ент ота ета ика ология логия
    ый ий ой ая яя ое ее ые ие а я о е ь й ы и""".split(),
    key=len,
    reverse=True,
)
PREFIXES = sorted(
    """не без бес пере пред при про раз рас под над от об вы за на по со вз воз
    вос из ис анти само полу контр сверх""".split(),
    key=len,
    reverse=True,
)


def stem(word):
    for suffix in SUFFIXES:
        if word.endswith(suffix) and len(word) - len(suffix) >= 3:
            word = word[: -len(suffix)]
            break
    for prefix in PREFIXES:
        if word.startswith(prefix) and len(word) - len(prefix) >= 3:
            return word[len(prefix):]
    return word


def shares_root(answer, text):
    """True when a word of text gives the answer away: it contains the
    answer, or the two share a run of letters of their roots."""
    a = fold(answer)
    ra = stem(a)
    for w in WORD_RE.findall(fold(text)):
        if a in w or (len(w) >= 3 and w in a):
            return True
        rw = stem(w)
        n = min(4, len(ra), len(rw))
        if n >= 3 and common_run(ra, rw) >= n:
            return True
    return False


def usable_item(answer, item):
    if not PHRASE_RE.fullmatch(item) or len(item) > MAX_CLUE:
        return False
    words = item.split()
    if len(words) > 6 or fold(item) == fold(answer):
        return False
    if words[0] in PREPOSITIONS or words[-1] in PREPOSITIONS:
        return False
    return not shares_root(answer, item)


def usable_gloss(lex, gloss):
    """A bracketed gloss that names a kind of thing: "рыба", "отец жены",
    "большое парусное судно"; not a context such as "о лошади"."""
    if not gloss or not PHRASE_RE.fullmatch(gloss):
        return False
    words = gloss.split()
    if len(words) > 6 or words[0] in PREPOSITIONS or "тж" in words:
        return False
    k = 0
    while k < len(words) and words[k].endswith(ADJ_ENDINGS) and not lex.is_noun(words[k]):
        k += 1
    return k < len(words) and lex.is_noun(words[k])


def make_clue(lex, answer, ranked):
    """ranked: (item, kind, score) best first; kind 'word' for a synonym,
    'def' for a definition, which stands alone. A second synonym is added
    only when the sources agree on it about as well as on the first."""
    chosen = []
    first_score = 0.0
    for item, kind, score in ranked:
        if not usable_item(answer, item) or any(w in COARSE for w in item.split()):
            continue
        if " " not in item and lex.is_other_part_of_speech(item):
            continue
        if any(fold(item) == fold(c) or shares_root(c, item) for c in chosen):
            continue
        single = kind == "word" and " " not in item
        if chosen:
            if not single:
                continue
            if score < 2.5 or score < first_score / 2:
                break
            if len(chosen[0]) + 2 + len(item) > MAX_CLUE:
                continue
            chosen.append(item)
            break
        chosen.append(item)
        first_score = score
        if not single:
            break
    if not chosen:
        return None
    text = ", ".join(chosen)
    return text[0].upper() + text[1:]


# --- the list ------------------------------------------------------------------


class Evidence:
    """Clue candidates of one answer with their scores."""

    def __init__(self):
        self.score = collections.defaultdict(float)
        self.kind = {}
        self.order = {}

    def add(self, item, points, kind="word"):
        if item not in self.order:
            self.order[item] = len(self.order)
            self.kind[item] = kind
        self.score[item] += points
        if kind == "word":
            self.kind[item] = "word"

    def ranked(self, lex):
        def bonus(item):
            return 0.5 if lex.is_noun(item) else 0.0

        items = sorted(self.order, key=lambda it: (-(self.score[it] + bonus(it)), self.order[it]))
        return [(it, self.kind[it], self.score[it]) for it in items]


def build(lex, mythes, mueller):
    senses, tokens = mueller
    evidence = collections.defaultdict(Evidence)
    in_noun_sense = collections.Counter()
    subject_clue = {}

    for sense in senses:
        all_items = [(gi, it, gl) for gi, g in enumerate(sense.groups) for it, gl in g]
        for gi, item, gloss in all_items:
            if not WORD_RE.fullmatch(item):
                continue
            in_noun_sense[item] += 1
            ev = evidence[item]
            for gj, other, _ in all_items:
                if other != item:
                    ev.add(other, 3.0 if gj == gi else 1.5)
            if usable_gloss(lex, gloss):
                ev.add(gloss, 2.5, "def")
            if len(all_items) == 1:
                for label in sense.labels:
                    if label in SUBJECTS and item not in subject_clue:
                        subject_clue[item] = SUBJECTS[label]

    for head, lines in mythes.items():
        for li, (kind, items) in enumerate(lines):
            for pos, item in enumerate(items):
                if WORD_RE.fullmatch(head):
                    if kind == "syn":
                        points = (2.5 if li == 0 else 1.5) - 0.1 * min(pos, 10)
                    else:
                        points = 1.0 if kind == "near" else 0.5
                    evidence[head].add(item, points)
                if kind == "syn" and WORD_RE.fullmatch(item):
                    evidence[item].add(head, 1.5 if pos < 3 else 0.5)

    answers = collections.defaultdict(lambda: (set(), set()))
    for word in evidence:
        if not MIN_LEN <= len(word) <= MAX_LEN or word in COARSE:
            continue
        spellings = lex.noun_spellings(word, in_noun_sense[word] >= 2)
        if spellings:
            forms, words = answers[fold(word)]
            forms.update(spellings)
            words.add(word)

    result = []
    for key in sorted(answers):
        forms, words = answers[key]
        # Hunspell takes both елка and ёлка; where the English-Russian
        # dictionary has neither, the form with Ё is the right one.
        spelt = max(sorted(forms), key=lambda w: (tokens[w], "ё" in w))
        merged = Evidence()
        for word in sorted(words):
            ev = evidence[word]
            for item in ev.order:
                merged.add(item, ev.score[item], ev.kind[item])
        clue = make_clue(lex, spelt, merged.ranked(lex))
        if not clue:
            for word in sorted(words):
                if word in subject_clue:
                    clue = subject_clue[word]
                    break
        if clue:
            result.append((spelt, clue))
    return result


# --- the editorial files --------------------------------------------------------

CLUES_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "clues")
EDIT_WORD_RE = re.compile(r"[а-яё]{%d,%d}" % (MIN_LEN, MAX_LEN))
DROP = "-"


class EditError(Exception):
    pass


def read_edits(paths):
    """[(path, line number, word, clue or DROP)] of the editorial files."""
    edits = []
    for path in paths:
        with open(path, encoding="utf-8-sig") as f:
            for number, line in enumerate(f, 1):
                line = line.rstrip("\r\n")
                if not line.strip() or line.startswith("#"):
                    continue
                word, tab, clue = line.partition("\t")
                word, clue = word.strip().lower(), clue.strip()
                where = f"{path}:{number}"
                if not tab or not clue or "\t" in clue:
                    raise EditError(f"{where}: a line is word<TAB>clue, or word<TAB>- to drop it")
                if not EDIT_WORD_RE.fullmatch(word):
                    raise EditError(f"{where}: {word!r} is not {MIN_LEN}..{MAX_LEN} Russian letters")
                edits.append((where, word, clue))
    return edits


def apply_edits(pairs, edits):
    """The list with the edits made, sorted as the list is; and what changed."""
    entries = {fold(w): (w, c) for w, c in pairs}
    counts = collections.Counter()
    for where, word, clue in edits:
        key = fold(word)
        old = entries.get(key)
        if clue == DROP:
            counts["dropped" if entries.pop(key, None) else "drop of a word not in the list"] += 1
            continue
        # The list's spelling of Ё stays unless the editor spelt Ё.
        spelt = word if old is None or "ё" in word else old[0]
        entries[key] = (spelt, clue)
        counts["added" if old is None else "clue given" if old[1] != clue else "unchanged"] += 1
    return [entries[k] for k in sorted(entries)], counts


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("output", help="the word list to write")
    ap.add_argument("--mythes", default=MYTHES)
    ap.add_argument("--mueller", default=MUELLER)
    ap.add_argument("--hunspell", default=HUNSPELL)
    ap.add_argument("--clues", default=CLUES_DIR, help="folder of the editorial files (*.tsv)")
    args = ap.parse_args()
    pairs = build(Lexicon(args.hunspell), read_mythes(args.mythes), read_mueller(args.mueller))
    paths = sorted(glob.glob(os.path.join(args.clues, "*.tsv")))
    try:
        pairs, changes = apply_edits(pairs, read_edits(paths))
    except EditError as e:
        sys.exit(f"make_dictionary: {e}")
    if paths:
        print(f"{len(paths)} editorial files:", ", ".join(f"{n} {k}" for k, n in sorted(changes.items())),
              file=sys.stderr)
    with open(args.output, "w", encoding="utf-8") as f:
        for word, clue in pairs:
            f.write(f"{word}\t{clue}\n")
    counts = collections.Counter(len(w) for w, _ in pairs)
    print(f"{len(pairs)} words;", " ".join(f"{n}:{counts[n]}" for n in sorted(counts)), file=sys.stderr)


if __name__ == "__main__":
    main()
