#!/usr/bin/env python3
"""Makes the held-out set of ID3v1 tags on which code-page detection is
measured: running text that the detector's statistics never saw, in the same
columns as make_set.py's set (lib/code_page_detect/model/make_set.py).

The text is the translated messages of Debian's installed packages (the
gettext catalogues /usr/share/locale/LANG/LC_MESSAGES/*.mo: program messages,
dialogs, documentation strings), the English originals of those messages for
plain ASCII; the catalogues of iso-codes (names of countries, languages and
scripts, the kind of list the statistics are trained on) are left out. The
statistics are counted from word lists and names only (hunspell, CLDR,
mecab-ipadic, opencc), so no sentence of this set reaches training or tuning.

Fields are shaped as people's tags are: runs of neighbouring words of one
message (one word for some titles), now and then mixed with ASCII ("Live
2003", "feat.", a Latin name next to the text), all in capitals for one folder
in ten where the script has capitals, cut to 30 bytes (28 for the comment, 4
for the year) at a character boundary. The set is made once and committed
(heldout.tsv.gz beside this file); making it again needs the same packages:

  make_heldout.py OUTPUT.tsv [--seed N]
"""
import argparse
import glob
import gettext
import os
import random
import re
import sys
import unicodedata

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "lib", "code_page_detect", "model"))
from make_set import encode_cut  # noqa: E402  (one home for the writers' cut)

LOCALE = "/usr/share/locale"

# (code page, Python's codec, [(language, catalogue folder, folders)]).
CLASSES = [
    (20127, "ascii", [("en", None, 30)]),
    (1252, "cp1252", [("de", "de", 8), ("fr", "fr", 8), ("es", "es", 8), ("it", "it", 8),
                      ("pt", "pt", 6), ("nl", "nl", 6), ("sv", "sv", 6), ("da", "da", 6),
                      ("nb", "nb", 6), ("fi", "fi", 6), ("is", "is", 4), ("ca", "ca", 4)]),
    (1250, "cp1250", [("pl", "pl", 6), ("cs", "cs", 6), ("sk", "sk", 6), ("hu", "hu", 6),
                      ("sl", "sl", 6), ("hr", "hr", 6), ("ro", "ro", 6)]),
    (1251, "cp1251", [("ru", "ru", 8), ("uk", "uk", 8), ("be", "be", 6), ("bg", "bg", 6),
                      ("sr", "sr", 6), ("mk", "mk", 6)]),
    (20866, "koi8_r", [("ru", "ru", 30)]),
    (21866, "koi8_u", [("uk", "uk", 30)]),
    (866, "cp866", [("ru", "ru", 24)]),
    (1253, "cp1253", [("el", "el", 30)]),
    (1254, "cp1254", [("tr", "tr", 30)]),
    (1255, "cp1255", [("he", "he", 30)]),
    (1256, "cp1256", [("ar", "ar", 30)]),
    (1257, "cp1257", [("lt", "lt", 10), ("lv", "lv", 10), ("et", "et", 10)]),
    (874, "cp874", [("th", "th", 30)]),
    (932, "cp932", [("ja", "ja", 30)]),
    (936, "gbk", [("zh-hans", "zh_CN", 30)]),
    (950, "cp950", [("zh-hant", "zh_TW", 30)]),
    (949, "cp949", [("ko", "ko", 30)]),
]

UNSPACED = {"ja", "zh-hans", "zh-hant", "th"}
UNICAMERAL = {"he", "ar", "th", "ja", "zh-hans", "zh-hant", "ko"}

# What is not running text in a message: format directives, markup, options,
# paths, addresses, accelerator marks.
NOISE = re.compile(r"%[-+ #0'I]*(\d+\$)?\*?\d*(\.\d+)?(hh|h|ll|l|L|q|j|z|t)?[a-zA-Z%]|"
                   r"\$\{[^}]*\}|\{[^}]*\}|<[^>]*>|&[a-z]+;|\S*[/\\@=_]\S*|--?[a-zA-Z][\w-]*|"
                   r"[`'\"«»„“”‘’()\[\]<>|*#~^]")
SENTENCE = re.compile(r"[.!?;:\n\t。！？；：、，,…]+")


def catalogue_texts(folder, original):
    """The messages of the catalogues in folder (their English originals when
    original), as running text."""
    texts = []
    for path in sorted(glob.glob(os.path.join(LOCALE, folder, "LC_MESSAGES", "*.mo"))):
        if os.path.basename(path).startswith("iso_"):
            continue
        try:
            with open(path, "rb") as f:
                catalogue = gettext.GNUTranslations(f)._catalog
        except Exception:  # a catalogue Python cannot parse is left out
            continue
        for key, value in catalogue.items():
            source = key[0] if isinstance(key, tuple) else key
            text = source if original else value
            if not isinstance(text, str) or not text or (not original and text == source):
                continue
            texts.append(unicodedata.normalize("NFC", text.replace("&", "").replace("_", "")))
    return texts


def phrases(texts, codec, spaced):
    """Word runs of the texts, each a list of words (of characters where the
    script has no spaces) that all encode in codec."""
    out = []
    for text in texts:
        for part in SENTENCE.split(NOISE.sub(" ", text)):
            words = [w for w in re.split(r"\s+", part.strip()) if w and re.search(r"\w", w)]
            if not spaced:
                words = [c for w in words for c in w]
            if not words:
                continue
            try:
                " ".join(words).encode(codec)
            except UnicodeEncodeError:
                continue
            out.append(words)
    return out


class Writer:
    """Field texts in one language from the runs of its messages."""

    def __init__(self, language, runs, english, rng):
        self.language = language
        self.runs = runs
        self.english = english
        self.rng = rng
        self.join = "" if language in UNSPACED else " "

    def text(self, low, high):
        run = self.rng.choice(self.runs)
        length = self.rng.randint(low, high) * (3 if self.join == "" else 1)
        start = self.rng.randint(0, max(0, len(run) - length))
        if self.join == "" and self.rng.random() < 0.5:
            start = 0  # without spaces, half of the runs start where a phrase starts
        # A run of characters starts on a letter, not on a mark that goes with the one before.
        while start > 0 and unicodedata.category(run[start][0]) == "Mn":
            start -= 1
        return self.join.join(run[start:start + length])

    def latin_name(self):
        return self.rng.choice(self.english).capitalize()

    def title(self):
        r = self.rng.random()
        if r < 0.15:
            return self.text(1, 1)
        text = self.text(1, 5)
        if r < 0.22:
            return f"{text} (Live {self.rng.randint(1965, 2023)})"
        if r < 0.28:
            return f"{text} feat. {self.latin_name()}"
        if r < 0.32:
            return f"{self.rng.randint(1, 20):02d} {text}"
        if r < 0.36:
            return f"{text} (Remix)"
        return text

    def artist(self):
        r = self.rng.random()
        if r < 0.12:
            return f"{self.latin_name()} {self.text(1, 1)}"
        if r < 0.18:
            return f"DJ {self.text(1, 1)}"
        return self.text(1, 2)

    def album(self):
        text = self.text(1, 4)
        if self.rng.random() < 0.08:
            return f"{text} Vol. {self.rng.randint(1, 5)}"
        return text

    def comment(self):
        r = self.rng.random()
        if r < 0.4:
            return ""
        if r < 0.6:
            return " ".join(self.rng.choice(self.english) for _ in range(self.rng.randint(1, 3)))
        return self.text(1, 4)


def capitals(text, language):
    if language == "tr":
        text = text.replace("i", "İ").replace("ı", "I")
    return text.upper()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("output")
    parser.add_argument("--seed", type=int, default=7)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    english_runs = phrases(catalogue_texts("de", True), "ascii", True)
    english = sorted({w for run in english_runs for w in run if re.fullmatch(r"[A-Za-z]{3,}", w)})
    folder = 0
    with open(args.output, "w", encoding="ascii") as out:
        for code_page, codec, languages in CLASSES:
            for language, catalogue, folders in languages:
                runs = english_runs if catalogue is None else phrases(
                    catalogue_texts(catalogue, False), codec, language not in UNSPACED)
                runs = [r for r in runs if not all(w.isascii() for w in r)] if catalogue else runs
                writer = Writer(language, runs, english, rng)
                for _ in range(folders):
                    folder += 1
                    caps = language not in UNICAMERAL and rng.random() < 0.1
                    artist, album = writer.artist(), writer.album()
                    year = str(rng.randint(1965, 2023)) if rng.random() < 0.9 else ""
                    for _ in range(rng.randint(8, 12)):
                        fields = [writer.title(), artist, album, year, writer.comment()]
                        if caps:
                            fields = [capitals(f, language) for f in fields]
                        widths = [30, 30, 30, 4, 28]
                        hexes = [encode_cut(f, codec, w).hex() for f, w in zip(fields, widths)]
                        out.write("\t".join([str(folder), str(code_page), language] + hexes) + "\n")


if __name__ == "__main__":
    main()
