#!/usr/bin/env python3
"""Makes the labelled set of ID3v1 tags on which code-page detection is
measured, and the training text of the detector's character statistics, from
words and names in Debian's packaged data:

  hunspell dictionaries   (their stems; for Lithuanian, Latvian and Turkish
                          also an inflected form of each, by the dictionary's
                          suffix rules) en_US (plain ASCII); de_DE, fr, es_ES, it_IT, pt_PT,
                          pt_BR, nl, sv_SE, da_DK, nb_NO, is_IS, ca; pl_PL,
                          cs_CZ, sk_SK, hu_HU, sl_SI, hr_HR, ro_RO; ru_RU,
                          uk_UA, be_BY, bg_BG, sr_RS; el_GR; tr_TR; he_IL; ar;
                          lt_LT, lv_LV, et_EE; th_TH; ko
  unicode-cldr-core       the Finnish, Macedonian, Japanese, Korean and Chinese
                          locale data and annotations (names of places,
                          languages, things)
  mecab-ipadic            Japanese nouns, person and place names
  opencc                  the phrase table STPhrases (simplified -> traditional)
  stopwords-iso (npm)     lists of each language's commonest words ("à", "på",
                          "że", "και"), which running text and titles are full
                          of and a dictionary holds once among thousands; only
                          those whose letters CLDR counts as the language's
                          own, as some lists hold words read in the wrong
                          code page ("altmýþ" for "altmış")

Every word goes to one side only, by a hash of its text (of the simplified
form for Chinese, of its stem for an inflected form): the evaluation set
takes words of one side, the training text the other, so that no word of the
set was seen in training. The
function words, a closed class, are on both sides.

The set is a table of tags, one per line, in album folders of 8 to 12 tracks
whose artist and album are shared; fields are cut to their width (30 bytes,
28 for the comment beside the track number, 4 for the year) at a character
boundary, as tag writers cut them. Columns, tab-separated:

  folder  code_page  language  title  artist  album  year  comment

with code_page the page the tag was written in and the fields as hex bytes.

  make_set.py --set SET.tsv [--training DIR] [--seed N] [--hold-out] [--marked SHARE]

With --hold-out the evaluation words are left out altogether: the set is made
of one half of the training side's words and the training text of the other,
for tuning the detector without looking at the evaluation set.
"""
import argparse
import collections
import hashlib
import itertools
import os
import random
import re
import unicodedata
import xml.etree.ElementTree as ElementTree

HUNSPELL = "/usr/share/hunspell"
CLDR = "/usr/share/unicode/cldr/common"
IPADIC = "/usr/share/mecab/dic/ipadic"
OPENCC = "/usr/share/opencc"
# stopwords-iso 1.1.0 from npm's registry (MIT), fetched once into build/ and
# checked against its digest.
FUNCTION_WORDS_URL = "https://registry.npmjs.org/stopwords-iso/-/stopwords-iso-1.1.0.tgz"
FUNCTION_WORDS_SHA256 = "e09c4b231be8c26eba98cf22468d0c2bcc0fd564b57b5b6304537373c24d1130"
FUNCTION_WORDS_CACHE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                    "build", "train-data", "stopwords-iso-1.1.0.tgz")
# The languages whose function words are drawn (stopwords-iso's names where
# they differ); the others have no list there, or tell their page by their
# characters alone.
FUNCTION_WORD_LISTS = {"de": "de", "fr": "fr", "es": "es", "it": "it", "pt": "pt", "nl": "nl",
                       "sv": "sv", "da": "da", "nb": "no", "fi": "fi", "ca": "ca", "en": "en",
                       "pl": "pl", "cs": "cs", "sk": "sk", "hu": "hu", "sl": "sl", "hr": "hr",
                       "ro": "ro", "ru": "ru", "uk": "uk", "bg": "bg", "el": "el", "tr": "tr",
                       "he": "he", "ar": "ar", "lt": "lt", "lv": "lv", "et": "et"}
# Share of the words of a field drawn from its language's function words.
FUNCTION_WORD_SHARE = 0.3

# Folders per class: (code page, [(language, folders)]), 572 folders in all.
CLASSES = [
    (20127, [("en", 30)]),
    (1252, [("de", 8), ("fr", 8), ("es", 8), ("it", 8), ("pt", 6), ("nl", 6), ("sv", 6),
            ("da", 6), ("nb", 6), ("fi", 6), ("is", 4), ("ca", 4)]),
    (1250, [("pl", 6), ("cs", 6), ("sk", 6), ("hu", 6), ("sl", 6), ("hr", 6), ("ro", 6)]),
    (1251, [("ru", 8), ("uk", 8), ("be", 6), ("bg", 6), ("sr", 6), ("mk", 6)]),
    (20866, [("ru", 30)]),
    (21866, [("uk", 30)]),
    (866, [("ru", 24)]),
    (1253, [("el", 30)]),
    (1254, [("tr", 30)]),
    (1255, [("he", 30)]),
    (1256, [("ar", 30)]),
    (1257, [("lt", 10), ("lv", 10), ("et", 10)]),
    (874, [("th", 30)]),
    (932, [("ja", 30)]),
    (936, [("zh-hans", 30)]),
    (950, [("zh-hant", 30)]),
    (949, [("ko", 30)]),
]

# Python's names of the code pages, for encoding only (the measurement decodes
# with the platform's conversions).
CODECS = {20127: "ascii", 1252: "cp1252", 1251: "cp1251", 20866: "koi8_r", 21866: "koi8_u",
          866: "cp866", 1250: "cp1250", 1253: "cp1253", 1254: "cp1254", 1255: "cp1255",
          1256: "cp1256", 1257: "cp1257", 874: "cp874", 932: "cp932", 936: "gbk", 950: "cp950",
          949: "cp949"}

# The character statistics the detector keeps, and the languages of each; the
# code page whose characters a model's text is limited to. A page of many
# languages has a model per group of alike ones rather than one for all, in
# which the letters of a language few others share (Icelandic "ð", "þ",
# Lithuanian "ų") would weigh little beside another page's commoner ones.
# Icelandic is a group by itself: its "ð", "þ" and "ý" are the letters that
# Lithuanian "š", "ž" and Turkish "ı" become in 1252, which a Nordic model
# holding Icelandic found likely in every Scandinavian word.
MODELS = {
    "western_romance": ["fr", "es", "it", "pt", "ca"],
    "western_germanic": ["de", "nl", "en"],
    "western_nordic": ["sv", "da", "nb", "fi"],
    "western_icelandic": ["is"],
    "central_polish": ["pl"],
    "central_czech_slovak": ["cs", "sk"],
    "central_hungarian": ["hu"],
    "central_south_slavic": ["sl", "hr"],
    "central_romanian": ["ro"],
    "cyrillic_east": ["ru", "uk", "be"],
    "cyrillic_south": ["bg", "sr", "mk"],
    "greek": ["el"],
    "turkish": ["tr"],
    "hebrew": ["he"],
    "arabic": ["ar"],
    "baltic_lithuanian": ["lt"],
    "baltic_latvian": ["lv"],
    "baltic_estonian": ["et"],
    "thai": ["th"],
    "japanese": ["ja"],
    "simplified": ["zh-hans"],
    "traditional": ["zh-hant"],
    "korean": ["ko"],
}
PAGE_CODECS = {"western": "cp1252", "central": "cp1250", "cyrillic": "cp1251", "greek": "cp1253",
               "turkish": "cp1254", "hebrew": "cp1255", "arabic": "cp1256", "baltic": "cp1257",
               "thai": "cp874", "japanese": "cp932", "simplified": "gbk", "traditional": "cp950",
               "korean": "cp949"}
MODEL_CODEC = {model: PAGE_CODECS[model.split("_")[0]] for model in MODELS}

# Shares of the fields written in title case and in sentence case; the rest
# keep their words' own case.
TITLE_CASE, SENTENCE_CASE = 0.4, 0.45

SPACED = {"ja": False, "zh-hans": False, "zh-hant": False, "th": False}
UNICAMERAL = {"he", "ar", "th", "ja", "zh-hans", "zh-hant", "ko"}
HUNSPELL_DICTIONARIES = [
    ("en", "en_US"), ("de", "de_DE"), ("fr", "fr"), ("es", "es_ES"), ("it", "it_IT"),
    ("pt", "pt_PT"), ("pt", "pt_BR"), ("nl", "nl"), ("sv", "sv_SE"), ("da", "da_DK"),
    ("nb", "nb_NO"), ("is", "is_IS"), ("ca", "ca"), ("pl", "pl_PL"), ("cs", "cs_CZ"),
    ("sk", "sk_SK"), ("hu", "hu_HU"), ("sl", "sl_SI"), ("hr", "hr_HR"), ("ro", "ro_RO"),
    ("ru", "ru_RU"), ("uk", "uk_UA"), ("be", "be_BY"), ("bg", "bg_BG"), ("sr", "sr_RS"),
    ("el", "el_GR"), ("tr", "tr_TR"), ("he", "he_IL"), ("ar", "ar"), ("lt", "lt_LT"),
    ("lv", "lv_LV"), ("et", "et_EE"), ("th", "th_TH"), ("ko", "ko"),
]
# The languages whose dictionaries are lists of stems while running text is
# mostly other forms, whose endings carry the letters that tell their code
# page (Lithuanian "-ą", "-ų", "-į", "-ę"; Latvian "-ņu", "-ļ"; Turkish "-ı",
# "-ını", "-ları"): their statistics learn from an inflected form of every
# stem as well.
INFLECTED = {"lt", "lv", "tr"}


def capitals(text, language, tonos=False):
    """The text in capitals as its language writes them (Turkish i: İ, ı: I;
    Greek capitals without the tonos: "σύννεφα" is "ΣΥΝΝΕΦΑ"), or with
    tonos as well, as programs make them ("ΣΎΝΝΕΦΑ")."""
    if language == "tr":
        text = text.replace("i", "İ").replace("ı", "I")
    if language == "el" and not tonos:
        text = unicodedata.normalize("NFC", unicodedata.normalize("NFD", text).replace("\u0301", ""))
    return text.upper()


def initial_capital(word, language):
    """The word with its first letter a capital (Greek keeps the tonos there: "Άνοιξη")."""
    first = word[:1]
    return (first.replace("i", "İ") if language == "tr" else first).upper() + word[1:]


def side(key, hold_out):
    """0: evaluation, 1: training; with hold_out, the training side's words
    only, split again in the same way (0: tuning, 1: training)."""
    digest = hashlib.md5(key.encode("utf-8")).digest()
    if not hold_out:
        return digest[0] & 1
    return None if digest[0] & 1 == 0 else digest[1] & 1


def is_word(word):
    # Letters with their marks (Thai vowels and tones, Hebrew and Arabic points);
    # inside, an apostrophe, a hyphen, or Catalan's middle dot ("col·lecció").
    letters = "".join(c for c in word if unicodedata.category(c) != "Mn")
    return re.fullmatch(r"[^\W\d_](?:(?:[^\W\d_]|['·-])*[^\W\d_])?", letters) is not None


def suffix_rules(path, encoding):
    """The suffix rules of a hunspell affix file: flag -> [(strip, add,
    condition)], and how its flags are written (FLAG)."""
    rules, flag_type = collections.defaultdict(list), "char"
    with open(path + ".aff", "rb") as f:
        for raw in f:
            parts = raw.decode(encoding, "replace").split()
            if len(parts) >= 2 and parts[0] == "FLAG":
                flag_type = parts[1]
            elif len(parts) >= 5 and parts[0] == "SFX":
                strip = "" if parts[2] == "0" else parts[2]
                add = parts[3].split("/")[0]
                add = "" if add == "0" else add
                rules[parts[1]].append((strip, add, re.compile("(?:" + parts[4] + ")$")))
    return rules, flag_type


def split_flags(flags, flag_type):
    if flag_type == "num":
        return flags.split(",")
    if flag_type == "long":
        return [flags[i:i + 2] for i in range(0, len(flags), 2)]
    return list(flags)


def stem_forms(path, encoding, entries):
    """(stem, form): one inflected form of each stem of a hunspell dictionary,
    made by one of the suffix rules its flags name (endings only; prefixes,
    such as Lithuanian "ne-" and "tebe-", are left out): of the forms, the
    one of lowest digest, a choice that depends on no other word."""
    rules, flag_type = suffix_rules(path, encoding)
    pairs = []
    for stem, flags in entries:
        forms = set()
        for flag in split_flags(flags, flag_type):
            for strip, add, condition in rules.get(flag, ()):
                if stem.endswith(strip) and condition.search(stem):
                    forms.add(stem[:len(stem) - len(strip)] + add)
        forms = [unicodedata.normalize("NFC", f) for f in forms if f != stem]
        forms = [f for f in forms if is_word(f)]
        if forms:
            form = min(forms, key=lambda f: hashlib.sha1(f.encode("utf-8")).digest())
            pairs.append((unicodedata.normalize("NFC", stem), form))
    return pairs


def hunspell_entries(name, language):
    """(key, word) of a hunspell dictionary: its stems and, for the languages
    of INFLECTED, an inflected form of each, keyed by its stem so that both go
    to the same side of the split."""
    path = os.path.join(HUNSPELL, name)
    encoding = "utf-8"
    with open(path + ".aff", "rb") as f:
        for line in f:
            if line.startswith(b"SET "):
                encoding = line.split()[1].decode("ascii").lower()
                break
    with open(path + ".dic", "rb") as f:
        next(f)
        # stem/flags, then a tab or a space before any morphological fields
        stems = [raw.decode(encoding, "replace").strip().split("\t")[0].split(" ")[0].partition("/")
                 for raw in f]
    entries = [(w, w) for w in (unicodedata.normalize("NFC", stem) for stem, _, _ in stems)
               if is_word(w)]
    if language in INFLECTED:
        entries += stem_forms(path, encoding, [(stem, flags) for stem, _, flags in stems])
    return entries


def cldr_texts(locale):
    texts = []
    for folder in ("main", "annotations"):
        path = os.path.join(CLDR, folder, locale + ".xml")
        if not os.path.exists(path):
            continue
        for element in ElementTree.parse(path).iter():
            for part in (element.text or "").split("|"):
                part = part.strip()
                if 1 < len(part) <= 24 and not re.search(r"[{}\d%#@¤'\"()\[\]/;:,.]", part):
                    texts.append(unicodedata.normalize("NFC", part))
    return texts


def ipadic_words():
    words = []
    for name in ("Noun.csv", "Noun.name.csv", "Noun.place.csv", "Noun.proper.csv",
                 "Noun.org.csv", "Noun.adjv.csv", "Verb.csv", "Adj.csv"):
        with open(os.path.join(IPADIC, name), encoding="euc-jp", errors="replace") as f:
            for line in f:
                surface = line.split(",", 1)[0]
                if len(surface) > 1 and not re.search(r"[\x00-\x7f\ufffd]", surface):
                    words.append(surface)
    return words


def opencc_phrases():
    """(simplified, traditional) pairs of the phrase table."""
    import subprocess
    import tempfile
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "phrases.txt")
        subprocess.run(["opencc_dict", "-i", os.path.join(OPENCC, "STPhrases.ocd2"), "-o", out,
                        "-f", "ocd2", "-t", "text"], check=True)
        pairs = []
        with open(out, encoding="utf-8") as f:
            for line in f:
                parts = line.rstrip("\n").split("\t")
                if len(parts) == 2:
                    pairs.append((parts[0], parts[1].split(" ")[0]))
    return pairs


def exemplar_letters(language, auxiliary=True):
    """The letters CLDR gives as the language's, main and (with auxiliary)
    auxiliary, in lower case."""
    letters = set()
    root = ElementTree.parse(os.path.join(CLDR, "main", language + ".xml")).getroot()
    for element in root.iter("exemplarCharacters"):
        if element.get("type") is None or (auxiliary and element.get("type") == "auxiliary"):
            text = re.sub(r"\{[^}]*\}", " ", element.text or "")
            letters.update(c.lower() for c in text if c.isalpha())
    return letters


def fetch_pinned(url, path, sha256):
    """The bytes of the file at url, fetched into path once; refused unless
    their SHA-256 digest is sha256."""
    import urllib.request
    path = os.path.normpath(path)
    if not os.path.exists(path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with urllib.request.urlopen(url, timeout=120) as response:
            data = response.read()
        with open(path + ".part", "wb") as f:
            f.write(data)
        os.replace(path + ".part", path)
    with open(path, "rb") as f:
        data = f.read()
    if hashlib.sha256(data).hexdigest() != sha256:
        raise SystemExit(f"{path}: not the file it was pinned as (digest differs)")
    return data


def function_words():
    """language -> the function words of stopwords-iso whose letters are the language's own."""
    import io
    import json
    import tarfile
    data = fetch_pinned(FUNCTION_WORDS_URL, FUNCTION_WORDS_CACHE, FUNCTION_WORDS_SHA256)
    with tarfile.open(fileobj=io.BytesIO(data)) as archive:
        lists = json.load(archive.extractfile("package/stopwords-iso.json"))
    words = {}
    for language, name in FUNCTION_WORD_LISTS.items():
        own = exemplar_letters(language) | set("abcdefghijklmnopqrstuvwxyz")
        words[language] = [unicodedata.normalize("NFC", w) for w in lists.get(name, [])
                           if is_word(w) and all(c in own for c in w.lower() if c.isalpha())]
    return words


# Letters legacy pages lack, written as their writers wrote them there:
# Romanian s and t with a comma below as the ones with a cedilla (cp1250).
SUBSTITUTES = {"ro": str.maketrans("șțȘȚ", "şţŞŢ")}


def split_sides(entries, hold_out):
    """(evaluation words, training words) of (key, word) entries, each word once."""
    split = ([], [])
    seen = set()
    for key, word in entries:
        where = side(key, hold_out)
        if word in seen or where is None:
            continue
        seen.add(word)
        split[where].append(word)
    return sorted(split[0]), sorted(split[1])


def load_words(hold_out):
    """language -> (evaluation words, training words), and language -> the
    same of its function words."""
    raw = collections.defaultdict(list)
    for language, dictionary in HUNSPELL_DICTIONARIES:
        raw[language] += hunspell_entries(dictionary, language)
    raw["fi"] = [(w, w) for t in cldr_texts("fi") for w in t.split()]
    raw["mk"] = [(w, w) for t in cldr_texts("mk") for w in t.split()]
    raw["ko"] += [(t, t) for t in cldr_texts("ko")]
    raw["ja"] = [(w, w) for w in ipadic_words()] + [(t, t) for t in cldr_texts("ja")]
    pairs = opencc_phrases()
    raw["zh-hans"] = [(s, s) for s, _ in pairs] + [(t, t) for t in cldr_texts("zh")]
    raw["zh-hant"] = [(s, t) for s, t in pairs] + [(t, t) for t in cldr_texts("zh_Hant")]
    for language, table in SUBSTITUTES.items():
        raw[language] = [(key.translate(table), word.translate(table)) for key, word in raw[language]]
    words = {language: split_sides(entries, hold_out) for language, entries in raw.items()}
    # Function words are a closed class that all of a language's text is full
    # of ("è", "και", "ve"), not vocabulary to hold out: both sides have all.
    function = {language: (sorted(set(entries)),) * 2
                for language, entries in function_words().items()}
    return words, function


class Writer:
    """Makes field texts in one language from a list of words."""

    def __init__(self, language, words, function, english, rng, marked=0.5):
        self.language = language
        self.function = function
        # Shorter function words are the commoner ones ("è", "e", "di" before
        # "affinché"): each is drawn in proportion to 1 / its length squared.
        self.function_weights = list(itertools.accumulate(1 / len(w) ** 2 for w in function))
        self.marked_share = marked
        self.rng = rng
        self.english = english
        self.lower = [w for w in words if not w[:1].isupper()] or words
        self.proper = [w for w in words if w[:1].isupper()] or words
        # Half of the picks (marked) from words with letters beyond ASCII, so
        # that most tags hold some text that tells the code page.
        self.marked = [w for w in words if not w.isascii()] or words
        # One pick in six from the short words (up to three letters), which
        # running text and titles are full of ("à", "è", "på", "и").
        self.short = [w for w in self.lower if len(w) <= 3] or self.lower

    def word(self, proper=False):
        if self.function and not proper and self.rng.random() < FUNCTION_WORD_SHARE:
            return self.rng.choices(self.function, cum_weights=self.function_weights)[0]
        r = self.rng.random()
        if r < self.marked_share:
            return self.rng.choice(self.marked)
        if r < self.marked_share + 1 / 6:
            return self.rng.choice(self.short)
        return self.rng.choice(self.proper if proper else self.lower)

    def phrase(self, low, high, proper=False):
        parts = [self.word(proper) for _ in range(self.rng.randint(low, high))]
        if self.language not in UNICAMERAL:
            # Titles are written in title case ("Le Temps Des Cerises"), in
            # sentence case, as most languages other than English write them
            # ("Le temps des cerises"), or with the words as they are.
            style = self.rng.random()
            if style < TITLE_CASE:
                parts = [initial_capital(p, self.language) for p in parts]
            elif style < TITLE_CASE + SENTENCE_CASE:
                parts[0] = initial_capital(parts[0], self.language)
        return (" " if SPACED.get(self.language, True) else "").join(parts)

    def comment(self):
        r = self.rng.random()
        if r < 0.4:
            return ""
        if r < 0.6:
            return " ".join(self.rng.choice(self.english) for _ in range(self.rng.randint(1, 3)))
        return self.phrase(1, 4)


def encode_cut(text, codec, width):
    """The bytes of the longest start of text that encodes within width bytes."""
    out = b""
    for c in text:
        try:
            b = c.encode(codec)
        except UnicodeEncodeError:
            continue
        if len(out) + len(b) > width:
            break
        out += b
    return out


def usable(words, codec):
    ok = []
    for w in words:
        try:
            w.encode(codec)
            ok.append(w)
        except UnicodeEncodeError:
            pass
    return ok


def make_set(words, function, rng, path, marked):
    english = usable(words["en"][0], "ascii")
    folder = 0
    with open(path, "w", encoding="ascii") as out:
        for code_page, languages in CLASSES:
            codec = CODECS[code_page]
            for language, folders in languages:
                writer = Writer(language, usable(words[language][0], codec),
                                usable(function.get(language, ([], []))[0], codec), english, rng,
                                marked)
                for _ in range(folders):
                    folder += 1
                    caps = language not in UNICAMERAL and rng.random() < 0.1
                    artist = writer.phrase(1, 2, proper=True)
                    album = writer.phrase(1, 4)
                    year = str(rng.randint(1965, 2023)) if rng.random() < 0.9 else ""
                    for _ in range(rng.randint(8, 12)):
                        fields = [writer.phrase(1, 5), artist, album, year, writer.comment()]
                        if caps:
                            fields = [capitals(f, language) for f in fields]
                        widths = [30, 30, 30, 4, 28]
                        hexes = [encode_cut(f, codec, w).hex() for f, w in zip(fields, widths)]
                        out.write("\t".join([str(folder), str(code_page), language] + hexes) + "\n")


def make_training(words, function, seed, folder):
    """Field texts of the training side, UTF-8, one per line, per model; each
    language's from a random stream of its own, so that moving a language to
    another group changes no other language's text."""
    os.makedirs(folder, exist_ok=True)
    english = usable(words["en"][1], "ascii")
    for model, languages in MODELS.items():
        with open(os.path.join(folder, model + ".txt"), "w", encoding="utf-8") as out:
            for language in languages:
                rng = random.Random(f"{seed}:{language}")
                codec = MODEL_CODEC[model]
                writer = Writer(language, usable(words[language][1], codec),
                                usable(function.get(language, ([], []))[1], codec),
                                english, rng)
                for i in range(12000):
                    text = writer.phrase(1, 5) if i % 3 else writer.comment() or writer.phrase(1, 2)
                    if rng.random() < 0.1:
                        # Greek capitals half as Greek writes them, half as programs make them.
                        text = capitals(text, language, language == "el" and rng.random() < 0.5)
                    out.write(text + "\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--set", required=True)
    parser.add_argument("--training")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--hold-out", action="store_true",
                        help="split the training side's words once more, into a set to tune "
                             "the detector on and the training text")
    parser.add_argument("--marked", type=float, default=0.5,
                        help="share of the set's words drawn from those with letters beyond "
                             "ASCII (the rest from all words): lower makes harder tags")
    args = parser.parse_args()
    words, function = load_words(args.hold_out)
    make_set(words, function, random.Random(args.seed), args.set, args.marked)
    if args.training:
        make_training(words, function, args.seed + 1, args.training)


if __name__ == "__main__":
    main()
