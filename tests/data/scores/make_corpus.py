#!/usr/bin/env python3
"""Writes the score-file corpus next to this script.

Each case is one file; README lists what each holds and how it must load.
The bytes are built here by hand, independently of the game's writer, so the
files also serve as the reference for what a saved table looks like.
Run again after changing a case; the output is deterministic.
"""
import os
import random
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

DEFAULTS = [("OXU", 240), ("PLOMA", 270), ("RIVAD", 280), ("VAP", 290),
            ("WOQ", 300), ("BRUX", 310), ("LUNEP", 320), ("SOTAV", 330),
            ("FENO", 340), ("HOWK", 350)]


def version(v=1):
    return struct.pack("<i", v)


def record(name, score):
    raw = name if isinstance(name, bytes) else name.encode("latin-1")
    assert len(raw) <= 7
    return raw.ljust(7, b"\0") + struct.pack("<i", score)


def table(rows):
    return b"".join(record(n, s) for n, s in rows)


def main():
    rng = random.Random(20240511)
    full = version() + table(DEFAULTS)
    assert len(full) == 114
    cases = {
        "defaults.dat": full,
        "empty.dat": b"",
        "short_version.dat": b"\x01\x00",
        "version_only.dat": version(),
        "wrong_version.dat": version(2) + table(DEFAULTS),
        "version_big_endian.dat": struct.pack(">i", 1) + table(DEFAULTS),
        "cut_mid_record.dat": version() + table(DEFAULTS[:3]) + record("VAP", 290)[:5],
        "cut_after_nine.dat": version() + table(DEFAULTS[:9]),
        "longer.dat": full + b"\x01\x02\x03junk-after-the-table",
        "descending.dat": version() + table(reversed(DEFAULTS)),
        "trailing_spaces.dat": version() + table([("BOB   ", 100)] + DEFAULTS[1:]),
        "latin1_high.dat": version() + table(
            [(b"\xe9t\xe9", 100), (b"\xff\xfe\x80\x81\xa0\xc0", 200)] + DEFAULTS[2:]),
        "no_terminator.dat": version() + table(
            [(b"ABCDEFG", 100), (b"\xff" * 7, 200)] + DEFAULTS[2:]),
        "inner_zero.dat": version() + table([(b"AB\0CD", 100)] + DEFAULTS[1:]),
        "empty_names.dat": version() + table([(b"", s) for _, s in DEFAULTS]),
        "extreme_scores.dat": version() + table(
            [("MAX", 2**31 - 1), ("MIN", -2**31), ("ZERO", 0), ("NEG", -1),
             ("MAX", 2**31 - 1)] + DEFAULTS[5:]),
        "random_whole.dat": bytes(rng.randrange(256) for _ in range(114)),
        "random_records.dat": version() + bytes(rng.randrange(256) for _ in range(110)),
    }
    for name, data in cases.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
