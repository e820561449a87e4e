#!/usr/bin/python3
"""Writes the APEv2-tagged files of the tool's tests as mutagen writes them
(Debian's python3-mutagen): three silent MPEG frames, then an APEv2 tag with
a header whose last 128 bytes start with "TAG" (ape_mutagen.mp3); and an ID3v2
tag, the frames, an APEv2 tag and an ID3v1 tag (ape_id3v1_mutagen.mp3), the
tags written in that order.

    /usr/bin/python3 make_ape_tails.py OUTPUT_FOLDER
"""
import os
import sys

from mutagen.apev2 import APEv2
from mutagen.id3 import ID3, TIT2

FRAME = b"\xff\xfb\x90\x64" + bytes(413)  # 128 kbit/s, 44.1 kHz, silent


def tag_with(path, comment):
    with open(path, "wb") as out:
        out.write(FRAME * 3)
    tag = APEv2()
    tag["Title"] = "Quiet Morning"
    tag["Artist"] = "The Zero Bytes"
    tag["Comment"] = comment
    tag.save(path)


def main():
    folder = sys.argv[1]
    path = os.path.join(folder, "ape_mutagen.mp3")
    # A first tag shows where the last 128 bytes start; "TAG" goes there in a
    # comment of the same length, so the second tag has the same layout.
    comment = "x" * 200
    tag_with(path, comment)
    data = open(path, "rb").read()
    start = data.rindex(comment.encode())
    at = len(data) - 128 - start
    assert 0 <= at <= len(comment) - 3
    tag_with(path, comment[:at] + "TAG" + comment[at + 3:])
    data = open(path, "rb").read()
    assert data[-128:-125] == b"TAG" and data[-32:-24] == b"APETAGEX"

    # The APEv2 tag first, then ID3v2 at the start and ID3v1 at the end (v1=2),
    # which mutagen appends after the APE tag.
    both = os.path.join(folder, "ape_id3v1_mutagen.mp3")
    tag_with(both, "An APE comment")
    id3 = ID3()
    id3.add(TIT2(encoding=3, text="Real Title"))
    id3.save(both, v1=2)
    data = open(both, "rb").read()
    assert data[-128:-125] == b"TAG" and data[-160:-152] == b"APETAGEX"

if __name__ == "__main__":
    main()
