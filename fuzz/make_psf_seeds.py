#!/usr/bin/env python3
"""Writes the seed fonts of fuzz_psf to corpus/psf: small PSF1 and PSF2 fonts, 8x14 with a
Unicode table (sequences included), without one, of another size, and truncated ones."""
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "psf")


def glyph(index, height=14, bytes_per_row=1):
    # A recognisable pattern per glyph: its index in every row, shifted per row.
    return bytes(((index + row) * 37) & 0xFF for row in range(height * bytes_per_row))


def psf1(with_table=True, glyphs=256):
    mode = (0x01 if glyphs == 512 else 0) | (0x02 if with_table else 0)
    data = bytes([0x36, 0x04, mode, 14]) + b"".join(glyph(i) for i in range(glyphs))
    if with_table:
        for i in range(glyphs):
            entry = struct.pack("<H", ord(bytes([i % 256]).decode("cp437")))
            if i == ord("e"):  # e followed by a combining acute: a sequence, not a mapping
                entry += struct.pack("<HHH", 0xFFFE, ord("e"), 0x0301)
            data += entry + struct.pack("<H", 0xFFFF)
    return data


def psf2(table, width=8, height=14):
    bytes_per_row = (width + 7) // 8
    count = len(table) if table is not None else 40
    header = struct.pack("<4sIIIIIII", b"\x72\xb5\x4a\x86", 0, 32, 1 if table is not None else 0,
                         count, bytes_per_row * height, height, width)
    data = header + b"".join(glyph(i, height, bytes_per_row) for i in range(count))
    if table is not None:
        for chars, sequences in table:
            data += chars.encode("utf-8")
            for sequence in sequences:
                data += b"\xfe" + sequence.encode("utf-8")
            data += b"\xff"
    return data


TABLE = [("A", []), ("\u2591", []), ("\u00e9", ["e\u0301"]), ("\u25b6\u25ba", []), ("\u263a", [])]


def main():
    os.makedirs(OUT, exist_ok=True)
    seeds = {
        "psf1_8x14_table": psf1(),
        "psf1_8x14_plain": psf1(with_table=False),
        "psf2_8x14_table": psf2(TABLE),
        "psf2_8x14_plain_40": psf2(None),
        "psf2_16x16_table": psf2(TABLE, width=16, height=16),
        "psf2_truncated_glyphs": psf2(TABLE)[:32 + 3 * 14 + 5],
        "psf2_truncated_table": psf2(TABLE)[:-3],
        "psf1_truncated_table": psf1()[:-1],
        "psf1_header_only": psf1()[:4],
    }
    for name, data in seeds.items():
        with open(os.path.join(OUT, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
