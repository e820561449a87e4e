"""The inflected forms that make_set.py adds to the training text of the
languages whose dictionaries list stems: made from a hunspell affix file's
suffix rules, one per stem."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "lib", "code_page_detect", "model"))
import make_set  # noqa: E402


class StemForms(unittest.TestCase):
    def forms(self, affix, entries, encoding="utf-8"):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "xx")
            with open(path + ".aff", "w", encoding=encoding) as f:
                f.write(affix)
            return dict(make_set.stem_forms(path, encoding, entries))

    def test_rules_strip_add_and_condition(self):
        affix = "\n".join([
            "SET UTF-8",
            "PFX P Y 1", "PFX P 0 ne .",          # prefixes make no form
            "SFX A Y 2", "SFX A as ą [^k]as", "SFX A as ų [^k]as",
            "SFX B Y 1", "SFX B ė 0 ė",           # "0": nothing added
            "SFX C Y 1", "SFX C 0 ui/XY .",       # the flags after "/" are not text
            "SFX D Y 1", "SFX D 0 s [aeiou]",     # the condition is on the stem's end
            "SFX E Y 1", "SFX E as ai .",         # a stem that does not end in the strip
        ]) + "\n"
        rows = [
            ("namas", "AP", {"namą", "namų"}),   # one of the forms the flags name
            ("kas", "A", None),                   # the condition does not hold
            ("vardas", "P", None),                # a prefix only
            ("gėlė", "B", {"gėl"}),
            ("vyras", "C", {"vyrasui"}),
            ("tas", "D", None),
            ("kava", "D", {"kavas"}),
            ("gerti", "E", None),
            ("laikas", "E", {"laikai"}),
            ("ir", "", None),                     # no flags
        ]
        got = self.forms(affix, [(stem, flags) for stem, flags, _ in rows])
        for stem, _, expected in rows:
            with self.subTest(stem=stem):
                if expected is None:
                    self.assertNotIn(stem, got)
                else:
                    self.assertIn(got.get(stem), expected)
        # The choice depends on the forms alone: the same with the rows reversed.
        self.assertEqual(got, self.forms(affix, [(s, f) for s, f, _ in reversed(rows)]))

    def test_flag_types(self):
        rows = [
            ("FLAG num\nSFX 12 Y 1\nSFX 12 0 ları .\nSFX 1 Y 1\nSFX 1 0 yı .\n", "kitap", "12",
             "kitapları"),
            ("FLAG long\nSFX Aa Y 1\nSFX Aa 0 je .\nSFX a Y 1\nSFX a 0 x .\n", "vārds", "Aa",
             "vārdsje"),
            ("SFX a Y 1\nSFX a 0 n .\n", "kedi", "a", "kedin"),
        ]
        for affix, stem, flags, expected in rows:
            with self.subTest(affix=affix.split("\n")[0]):
                self.assertEqual(self.forms(affix, [(stem, flags)]), {stem: expected})

    def test_legacy_encoding(self):
        affix = "SET ISO8859-13\nSFX A Y 1\nSFX A as ą as\n"
        self.assertEqual(self.forms(affix, [("namas", "A")], encoding="iso8859-13"),
                         {"namas": "namą"})


if __name__ == "__main__":
    unittest.main()
