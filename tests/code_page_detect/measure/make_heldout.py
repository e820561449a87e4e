#!/usr/bin/env python3
"""Makes the held-out sets of ID3v1 tags on which code-page detection is
measured: running text that the detector's statistics never saw, in the same
columns as make_set.py's set (lib/code_page_detect/model/make_set.py). The
statistics are counted from word lists and names only (hunspell, CLDR,
mecab-ipadic, opencc), so no sentence of these sets reaches training or tuning.

Three sources of text, a set each:
- catalogues (heldout.tsv.gz): the translated messages of Debian's installed
  packages (the gettext catalogues /usr/share/locale/LANG/LC_MESSAGES/*.mo:
  program messages, dialogs, documentation strings), the English originals
  of those messages for plain ASCII; the catalogues of iso-codes (names of
  countries, languages and scripts, the kind of list the statistics are
  trained on) are left out.
- descriptions (heldout-descriptions.tsv.gz): Debian 12's translated package
  descriptions (the Translation-LANG files of its main component, short and
  long descriptions), the English originals for plain ASCII. Debian has none
  in Slovenian, Icelandic, Belarusian, Bulgarian, Macedonian, Hebrew, Arabic,
  the Baltic languages or Thai: 1255, 1256, 1257 and 874 are left out. The
  files are fetched once into build/ddtp/ and checked against their SHA-256
  digests below; a file that differs is refused.
- manpages (heldout-manpages.tsv.gz): Debian 12's translated manual pages
  (the packages of MANPAGE_PACKAGES below, at the versions the set was made
  from; another version is refused), rendered by man and taken a paragraph
  at a time where it ends a sentence, after each page's name section; the
  English pages of the manpages package for plain ASCII. There are none in
  Hebrew, Arabic, Korean, Thai or the Baltic languages: 1255, 1256, 949,
  874 and 1257 are left out.

One more source makes a set to tune on, which no measurement uses and
which is not committed:
- help: GNOME's help (gnome-user-docs 43.0-2, the package fetched once into
  build/gnome-help/ and checked against its SHA-256), the paragraphs, titles
  and items of its pages; the English pages for plain ASCII. Running text of
  another family than the three above, for choices that word lists cannot
  show (how a French "è" standing alone or an album's repeated field weigh).

Fields are shaped as people's tags are: runs of neighbouring words of one
message or paragraph (one word for some titles), now and then mixed with ASCII ("Live
2003", "feat.", a Latin name next to the text), all in capitals for one folder
in ten where the script has capitals, cut to 30 bytes (28 for the comment, 4
for the year) at a character boundary. Each set is made once and committed
beside this file; making the first or the third again needs the same
packages installed:

  make_heldout.py heldout.tsv
  make_heldout.py heldout-descriptions.tsv --source descriptions
  make_heldout.py heldout-manpages.tsv --source manpages
  make_heldout.py /tmp/tuning-help.tsv --source help [--seed 19]
"""
import argparse
import bz2
import functools
import glob
import gettext
import lzma
import os
import random
import re
import subprocess
import sys
import unicodedata
from concurrent.futures import ThreadPoolExecutor
from xml.etree import ElementTree

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "lib", "code_page_detect", "model"))
from make_set import encode_cut, exemplar_letters, fetch_pinned  # noqa: E402  (one home for the writers' cut, the letters and the pinned downloads)

LOCALE = "/usr/share/locale"

# (code page, Python's codec, [(language, source, folders)]): the source is
# the catalogue folder or the language of the description file; None for the
# English originals.
CATALOGUE_CLASSES = [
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

# The same classes where Debian has descriptions in one of their languages.
# A language has at most a folder per 100 words of its runs beyond ASCII (a
# folder draws about 50), so that thin files are not drawn over and over:
# Norwegian (111 words), Catalan (534), Greek (450) and Turkish (1,324) have
# fewer folders than in the catalogue set, Romanian (49) none; the folders of
# the languages Debian lacks or has too little of go to the others of their
# class.
DESCRIPTION_CLASSES = [
    (20127, "ascii", [("en", None, 30)]),
    (1252, "cp1252", [("de", "de", 10), ("fr", "fr", 10), ("es", "es", 8), ("it", "it", 10),
                      ("pt", "pt", 6), ("nl", "nl", 6), ("sv", "sv", 6), ("da", "da", 8),
                      ("nb", "nb", 1), ("fi", "fi", 6), ("ca", "ca", 5)]),
    (1250, "cp1250", [("pl", "pl", 9), ("cs", "cs", 8), ("sk", "sk", 9), ("hu", "hu", 8),
                      ("hr", "hr", 8)]),
    (1251, "cp1251", [("ru", "ru", 14), ("uk", "uk", 14), ("sr", "sr", 12)]),
    (20866, "koi8_r", [("ru", "ru", 30)]),
    (21866, "koi8_u", [("uk", "uk", 30)]),
    (866, "cp866", [("ru", "ru", 24)]),
    (1253, "cp1253", [("el", "el", 4)]),
    (1254, "cp1254", [("tr", "tr", 13)]),
    (932, "cp932", [("ja", "ja", 30)]),
    (936, "gbk", [("zh-hans", "zh_CN", 30)]),
    (950, "cp950", [("zh-hant", "zh_TW", 30)]),
    (949, "cp949", [("ko", "ko", 30)]),
]

DESCRIPTIONS_URL = "http://deb.debian.org/debian/dists/bookworm/main/i18n/"
DESCRIPTIONS_CACHE = os.path.join(ROOT, "build", "ddtp")
# The description files as they were when the set was made (Debian 12.15).
DESCRIPTION_FILES_SHA256 = {
    "Translation-ca.bz2": "ed06627194c667d774188bcf0d9b859625ec60d2098238ee3c1cd5e1c147c4f7",
    "Translation-cs.bz2": "af8d54fc9af9c3a72dfc9b937e33a38c977903f76ad33629860ac4493000b9c8",
    "Translation-da.bz2": "2e721d886e2830ab7dfd2c57142bbcbdcca936a17f06c8354cdbcb1bd38c479d",
    "Translation-de.bz2": "2cc65c7f8b85d8a2964c3735bbf86be79bfd3342ef8908150e268137fe5dac7f",
    "Translation-el.bz2": "807de361285151534654b83681415016d443e4abd1a7ba36e1e78b4ac337b973",
    "Translation-en.xz": "a3d4a0bfd8e9242810b0885eda7c1a6e05dac15b333ddbaab03ba56f2dfa4bf0",
    "Translation-es.bz2": "b093780b45057500d70ffaa61aaf2ec4ccb7cca2f7af7a678e79e0a5f49ab81f",
    "Translation-fi.bz2": "23f2a61f5da227d03d933da0a6d73dc539a5e8d183be6de4e25f12f7db74286b",
    "Translation-fr.bz2": "3248f0206d704300067e35cc2d4380dc1f1b418b5b9f446c3d42424b98d0abad",
    "Translation-hr.bz2": "f2fceb262ed27330b0d4e54d568a9353108ab587e975018bfb47a94e74344f72",
    "Translation-hu.bz2": "06197f72562e2e6019f0ae8945392b4cd0192607ab4585929657985c977b4c24",
    "Translation-it.bz2": "f01a5f14992838ff8140da6e025c514c900c4f55d3169d5ef1710ed2deee2bde",
    "Translation-ja.bz2": "faae0d44702fdb794a53aa689e1334d9b1ecd96f9d042b89bd67fa97a86e7c6c",
    "Translation-ko.bz2": "154cb892046314435ce8e427debe4fb7176f18a0f215ba188581b428e0c0a1e1",
    "Translation-nb.bz2": "fdec5fc00fe2d0e3c7730462f95273492d278eb8a6957c1b437969833366c217",
    "Translation-nl.bz2": "c001ec9f798715e29e19c836bf93fdf85dc5134e5eb1367c343d99d2369ddf98",
    "Translation-pl.bz2": "99eef280a61a345b59c4958f9ecd680d157084b165d62392a30d94eca3bae86a",
    "Translation-pt.bz2": "994e35532f0615db3aa0dfb211c6b6d4b0e825c78f3ba58ce8833cd72fa8aeaa",
    "Translation-ru.bz2": "ab6fafa41c806fc3189dd41767dfa4202bd8e80e9d0286f85b00bafadb620ec7",
    "Translation-sk.bz2": "b02acd2e6e41f25dd108507cdf9f5411b8dfe7ce5bd67c7bbe46358bc5b86ae2",
    "Translation-sr.bz2": "75aedbfd8991aed259a95f1230696e4f6edf2be5bf25e3ee8c2f98d84eea462e",
    "Translation-sv.bz2": "fb8f1133612c16903eafded2adab93a2a58ab18935794a40c1dccd56e70129dd",
    "Translation-tr.bz2": "4bb5ce73221b7ff974d32a57d2308ea6d4aa9efadca0c47a34e24c0ce12974d5",
    "Translation-uk.bz2": "38cae54127841ee549148a76d84db30ce134590bee0622acdf778ebd4eab00d7",
    "Translation-zh_CN.bz2": "00b02957001a5061887e3af4a6800e2ac6739e6a04b55e54db90cf2c5c2539e3",
    "Translation-zh_TW.bz2": "e50718442f33ec6efe9acfa2aa07803fbd3727040e6118ae6dff90af536c32e0",
}

# The same classes where Debian has translated manual pages; the source is
# the folder under /usr/share/man. A language has at most a folder per 100
# words of its runs beyond ASCII, as for the descriptions: Greek's five pages
# (731 words) give 7 folders; Slovak, Croatian, Catalan, Belarusian and
# Bulgarian have no pages, their folders go to the others of their class.
MANPAGE_CLASSES = [
    (20127, "ascii", [("en", None, 30)]),
    (1252, "cp1252", [("de", "de", 10), ("fr", "fr", 10), ("es", "es", 10), ("it", "it", 8),
                      ("nl", "nl", 8), ("pt", "pt_BR", 6), ("da", "da", 6), ("fi", "fi", 6),
                      ("nb", "nb", 6), ("sv", "sv", 6)]),
    (1250, "cp1250", [("pl", "pl", 12), ("cs", "cs", 10), ("hu", "hu", 10), ("ro", "ro", 10)]),
    (1251, "cp1251", [("ru", "ru", 10), ("uk", "uk", 10), ("mk", "mk", 10), ("sr", "sr", 10)]),
    (20866, "koi8_r", [("ru", "ru", 30)]),
    (21866, "koi8_u", [("uk", "uk", 30)]),
    (866, "cp866", [("ru", "ru", 24)]),
    (1253, "cp1253", [("el", "el", 7)]),
    (1254, "cp1254", [("tr", "tr", 30)]),
    (932, "cp932", [("ja", "ja", 30)]),
    (936, "gbk", [("zh-hans", "zh_CN", 30)]),
    (950, "cp950", [("zh-hant", "zh_TW", 30)]),
]

MAN = "/usr/share/man"
# The package of each folder's pages (None: the English ones) and its version
# when the set was made (Debian 12.11).
MANPAGE_PACKAGES = {
    None: ("manpages", "6.03-2"),
    "cs": ("manpages-cs", "4.18.1-1"), "da": ("manpages-da", "4.18.1-1"),
    "de": ("manpages-de", "4.18.1-1"), "el": ("manpages-el", "4.18.1-1"),
    "es": ("manpages-es", "4.18.1-1"), "fi": ("manpages-fi", "4.18.1-1"),
    "fr": ("manpages-fr", "4.18.1-1"), "hu": ("manpages-hu", "1:4.18.1-1"),
    "it": ("manpages-it", "4.18.1-1"), "mk": ("manpages-mk", "4.18.1-1"),
    "nb": ("manpages-nb", "4.18.1-1"), "nl": ("manpages-nl", "4.18.1-1"),
    "pl": ("manpages-pl", "1:4.18.1-1"), "pt_BR": ("manpages-pt-br", "4.18.1-1"),
    "ro": ("manpages-ro", "4.18.1-1"), "ru": ("manpages-ru", "4.18.1-1"),
    "sr": ("manpages-sr", "4.18.1-1"), "sv": ("manpages-sv", "4.18.1-1"),
    "uk": ("manpages-uk", "4.18.1-1"), "ja": ("manpages-ja", "0.5.0.0.20221215+dfsg-1"),
    "zh_CN": ("manpages-zh", "1.6.4.0-1"), "zh_TW": ("manpages-zh", "1.6.4.0-1"),
    "tr": ("manpages-tr", "2.0.6-2"),
}

UNSPACED = {"ja", "zh-hans", "zh-hant", "th"}
UNICAMERAL = {"he", "ar", "th", "ja", "zh-hans", "zh-hant", "ko"}

# What is not running text in a message: format directives, markup, options,
# paths, addresses, accelerator marks.
NOISE = re.compile(r"%[-+ #0'I]*(\d+\$)?\*?\d*(\.\d+)?(hh|h|ll|l|L|q|j|z|t)?[a-zA-Z%]|"
                   r"\$\{[^}]*\}|\{[^}]*\}|<[^>]*>|&[a-z]+;|\S*[/\\@=_]\S*|--?[a-zA-Z][\w-]*|"
                   r"[`'\"«»„“”‘’()\[\]<>|*#~^]")
# Package names (libfoo-dev, apt-get) in descriptions, beyond what NOISE drops.
PACKAGE_NAME = re.compile(r"\b[a-z0-9][a-z0-9+.]*(-[a-z0-9+.]+)+\b")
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


def description_file(language):
    """The text of the description file in language ("en": the English
    originals), fetched into the cache when it is not there yet."""
    name = f"Translation-{language}.{'xz' if language == 'en' else 'bz2'}"
    data = fetch_pinned(DESCRIPTIONS_URL + name, os.path.join(DESCRIPTIONS_CACHE, name),
                        DESCRIPTION_FILES_SHA256[name])
    return (lzma if language == "en" else bz2).decompress(data).decode("utf-8")


def description_texts(language):
    """The short and long descriptions of the file in language, as running
    text: the short one, each paragraph of the long one (its lines joined),
    each item of a list and each line shown as it stands."""
    texts = []
    piece = []

    def end_piece():
        if piece:
            texts.append(" ".join(piece))
            piece.clear()

    for line in description_file(language).splitlines():
        if line.startswith(f"Description-{language}: "):
            end_piece()
            texts.append(line.partition(": ")[2])
        elif line.startswith(" ") and line.strip() != ".":
            if line.startswith("  ") or re.match(r" [-*+o] ", line):
                end_piece()
            piece.append(line.strip())
        else:
            end_piece()
    end_piece()
    return [unicodedata.normalize("NFC", PACKAGE_NAME.sub(" ", t)) for t in texts]


def manpage_files(folder):
    """The pages the package of folder installs there (None: the English
    pages of the manpages package), refused when its version is not the one
    the set was made from."""
    package, version = MANPAGE_PACKAGES[folder]
    installed = subprocess.run(["dpkg-query", "-W", "-f", "${Version}", package],
                               capture_output=True, text=True).stdout
    if installed != version:
        raise SystemExit(f"{package}: {installed or 'not installed'}, the set was made from {version}")
    listed = subprocess.run(["dpkg", "-L", package], capture_output=True, text=True,
                            check=True).stdout.splitlines()
    prefix = os.path.join(MAN, folder or "man")
    return sorted(p for p in listed if p.startswith(prefix) and p.endswith(".gz")
                  and os.path.isfile(p) and not os.path.islink(p))


def rendered_page(path):
    """The page as plain text, one line per paragraph."""
    env = dict(os.environ, MANWIDTH="2000", LC_ALL="C.UTF-8")
    man = subprocess.run(["man", "-l", "-E", "UTF-8", path], capture_output=True, env=env)
    return subprocess.run(["col", "-b", "-x"], input=man.stdout, capture_output=True,
                          env=env).stdout.decode("utf-8", "replace")


@functools.lru_cache(maxsize=None)
def manpage_texts(folder):
    """The paragraphs of the pages of folder that end a sentence, after each
    page's header and name sections (the headings are the lines at the left
    margin): synopses, option lists and examples seldom end one."""
    with ThreadPoolExecutor(8) as pool:
        pages = list(pool.map(rendered_page, manpage_files(folder)))
    texts = []
    for page in pages:
        margin_lines = 0
        for line in page.splitlines():
            if line and not line[0].isspace():
                margin_lines += 1
                continue
            text = line.strip()
            if margin_lines >= 3 and "\ufffd" not in text and re.search(r"[.!?。！？]$", text):
                texts.append(text)
    return [unicodedata.normalize("NFC", PACKAGE_NAME.sub(" ", t)) for t in texts]


# The classes GNOME's help has pages in (its languages' folders).
HELP_CLASSES = [
    (20127, "ascii", [("en", None, 30)]),
    (1252, "cp1252", [("de", "de", 10), ("fr", "fr", 10), ("es", "es", 10), ("it", "it", 8),
                      ("pt", "pt_BR", 8), ("nl", "nl", 8), ("sv", "sv", 8), ("da", "da", 6),
                      ("fi", "fi", 6), ("ca", "ca", 6)]),
    (1250, "cp1250", [("pl", "pl", 9), ("cs", "cs", 9), ("hu", "hu", 8), ("sl", "sl", 8),
                      ("hr", "hr", 8)]),
    (1251, "cp1251", [("ru", "ru", 14), ("uk", "uk", 14), ("sr", "sr", 12)]),
    (20866, "koi8_r", [("ru", "ru", 30)]),
    (21866, "koi8_u", [("uk", "uk", 30)]),
    (866, "cp866", [("ru", "ru", 24)]),
    (1253, "cp1253", [("el", "el", 30)]),
    (1254, "cp1254", [("tr", "tr", 30)]),
    (1255, "cp1255", [("he", "he", 30)]),
    (1257, "cp1257", [("lt", "lt", 15), ("lv", "lv", 15)]),
    (932, "cp932", [("ja", "ja", 30)]),
    (936, "gbk", [("zh-hans", "zh_CN", 30)]),
    (949, "cp949", [("ko", "ko", 30)]),
]

HELP_URL = "http://deb.debian.org/debian/pool/main/g/gnome-user-docs/gnome-user-docs_43.0-2_all.deb"
HELP_SHA256 = "0d635a840747958ca84da778b40d341f1155603851f922c9a171f5a181d6a39f"
HELP_CACHE = os.path.join(ROOT, "build", "gnome-help")


@functools.lru_cache(maxsize=None)
def help_folder():
    """GNOME's help pages, unpacked once from the pinned package into the cache."""
    package = os.path.join(HELP_CACHE, os.path.basename(HELP_URL))
    fetch_pinned(HELP_URL, package, HELP_SHA256)
    unpacked = os.path.join(HELP_CACHE, "unpacked")
    if not os.path.isdir(unpacked):
        subprocess.run(["dpkg-deb", "-x", package, unpacked + ".part"], check=True)
        os.rename(unpacked + ".part", unpacked)
    return os.path.join(unpacked, "usr", "share", "help")


@functools.lru_cache(maxsize=None)
def help_texts(folder):
    """The paragraphs, titles and list items of the help in folder ("C": the
    English originals), without those that hold letters the language does
    not write: the translators leave examples such as "é" in English text."""
    own = None if folder in ("C", "ja", "zh_CN", "ko") else exemplar_letters(folder.split("_")[0], False)
    texts = []
    for path in sorted(glob.glob(os.path.join(help_folder(), folder, "gnome-help", "*.page"))):
        for element in ElementTree.parse(path).getroot().iter():
            if element.tag.rpartition("}")[2] not in ("p", "title", "desc", "item"):
                continue
            text = " ".join("".join(element.itertext()).split())
            if text and (own is None or all(c.isascii() or c.lower() in own
                                            for c in text if c.isalpha())):
                texts.append(unicodedata.normalize("NFC", text))
    return texts


# source -> (classes, texts of a source, English originals, seed).
SOURCES = {
    "catalogues": (CATALOGUE_CLASSES, lambda folder: catalogue_texts(folder, False),
                   lambda: catalogue_texts("de", True), 7),
    "descriptions": (DESCRIPTION_CLASSES, description_texts, lambda: description_texts("en"), 11),
    "manpages": (MANPAGE_CLASSES, manpage_texts, lambda: manpage_texts(None), 13),
    "help": (HELP_CLASSES, help_texts, lambda: help_texts("C"), 17),
}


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
    parser.add_argument("--source", choices=sorted(SOURCES), default="catalogues")
    parser.add_argument("--seed", type=int, help="7 for the catalogues, 11 for the descriptions, 13 for the "
                        "manual pages, 17 for the help")
    args = parser.parse_args()
    classes, texts, originals, seed = SOURCES[args.source]
    rng = random.Random(seed if args.seed is None else args.seed)
    english_runs = phrases(originals(), "ascii", True)
    english = sorted({w for run in english_runs for w in run if re.fullmatch(r"[A-Za-z]{3,}", w)})
    folder = 0
    with open(args.output, "w", encoding="ascii") as out:
        for code_page, codec, languages in classes:
            for language, source, folders in languages:
                runs = english_runs if source is None else phrases(
                    texts(source), codec, language not in UNSPACED)
                runs = [r for r in runs if not all(w.isascii() for w in r)] if source else runs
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
