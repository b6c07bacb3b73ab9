#!/usr/bin/env python3
"""The editorial files as the dictionary build applies them to its list."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data"))
import make_dictionary as md  # noqa: E402


def edits_of(*files):
    """The edits of files given as texts, named in order."""
    folder = tempfile.mkdtemp()
    paths = []
    for k, text in enumerate(files):
        path = os.path.join(folder, f"batch-{k:02d}.tsv")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        paths.append(path)
    return md.read_edits(paths)


LIST = [("абажур", "Экран"), ("ёлка", "Ель"), ("тля", "Брак"), ("кофе", "Аптекарский магазин")]


class EditorialFiles(unittest.TestCase):
    def test_clues_new_words_and_drops(self):
        pairs, counts = md.apply_edits(LIST, edits_of(
            "# first batch\n"
            "абажур\tКолпак лампы\n"
            "елка\tНовогоднее дерево\n"   # Ё read as Е; the list's spelling stays
            "тля\t-\n"
            "\n"
            "осоед\tХищная птица\n",
            "кофе\tБодрящий напиток\n"
            "осоед\tПтица, разоряющая осиные гнёзда\n"))  # a later file wins
        self.assertEqual(pairs, [
            ("абажур", "Колпак лампы"),
            ("ёлка", "Новогоднее дерево"),
            ("кофе", "Бодрящий напиток"),
            ("осоед", "Птица, разоряющая осиные гнёзда"),
        ])
        self.assertEqual(counts["dropped"], 1)
        self.assertEqual(counts["added"], 1)

    def test_the_editor_may_spell_yo(self):
        pairs, _ = md.apply_edits([("еж", "x"), ("актер", "Лицедей")], edits_of("актёр\tИсполнитель ролей\n"))
        self.assertIn(("актёр", "Исполнитель ролей"), pairs)

    def test_bad_lines_stop_the_build_with_their_place(self):
        for text in ("абажур Колпак\n", "абажур\t\n", "ёж\tЗверёк\n", "cat\tКот\n",
                     "абажур\tКолпак\tлампы\n", "переосвидетельствование\tДлинно\n"):
            with self.subTest(text=text):
                with self.assertRaisesRegex(md.EditError, r"batch-00\.tsv:1:"):
                    edits_of(text)


if __name__ == "__main__":
    unittest.main()
