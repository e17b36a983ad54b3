#!/usr/bin/env python3
"""Writes the digit picture the viewer draws hex numbers with: 8 x 128 pixels, 1 bit per pixel,
palette index 0 white and 1 black, the digits 0-F from top to bottom in 8 x 8 cells.

    tools/make_hexdigits.py [OUT.png]      write the picture (default src/resources/hexdigits.png)
    tools/make_hexdigits.py --check FILE   decode FILE and compare it with the glyph table
"""
import struct
import sys
import zlib

# One byte per glyph row, leftmost pixel in the top bit, 1 = black; the eighth row stays empty.
GLYPHS = [
    [0x7C, 0xC6, 0xC6, 0xC6, 0xC6, 0xC6, 0x7C, 0x00],  # 0
    [0x38, 0x78, 0x18, 0x18, 0x18, 0x18, 0x7E, 0x00],  # 1
    [0x3C, 0x66, 0x06, 0x1C, 0x30, 0x66, 0x7E, 0x00],  # 2
    [0x7C, 0xC6, 0x06, 0x3C, 0x06, 0xC6, 0x7C, 0x00],  # 3
    [0x1C, 0x3C, 0x6C, 0xCC, 0xFE, 0x0C, 0x0C, 0x00],  # 4
    [0x7E, 0x60, 0x7C, 0x06, 0x06, 0x66, 0x3C, 0x00],  # 5
    [0x38, 0x60, 0xC0, 0xF8, 0xCC, 0xCC, 0x78, 0x00],  # 6
    [0xFE, 0xC6, 0x0C, 0x18, 0x30, 0x30, 0x30, 0x00],  # 7
    [0x7C, 0xC6, 0xC6, 0x7C, 0xC6, 0xC6, 0x7C, 0x00],  # 8
    [0x78, 0xCC, 0xCC, 0x7C, 0x0C, 0x18, 0x70, 0x00],  # 9
    [0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0x00],  # A
    [0xFC, 0xC6, 0xC6, 0xFC, 0xC6, 0xC6, 0xFC, 0x00],  # B
    [0x7C, 0xC6, 0xC6, 0xC0, 0xC0, 0xC6, 0x7C, 0x00],  # C
    [0xF8, 0xCC, 0xC6, 0xC6, 0xC6, 0xCC, 0xF8, 0x00],  # D
    [0xFE, 0xC0, 0xC0, 0xFC, 0xC0, 0xC0, 0xFE, 0x00],  # E
    [0xFE, 0xC0, 0xC0, 0xFC, 0xC0, 0xC0, 0xC0, 0x00],  # F
]
WIDTH, HEIGHT = 8, 128
PALETTE = bytes([255, 255, 255, 0, 0, 0])


def rows():
    return [row for glyph in GLYPHS for row in glyph]


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def encode():
    # A 1-bit row of 8 pixels is exactly one byte; every row uses filter type 0.
    raw = b"".join(bytes([0, r]) for r in rows())
    ihdr = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 1, 3, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"PLTE", PALETTE) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def check(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return "not a PNG file"
    pos, chunks = 8, {}
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 4:pos + 8 + length]
        crc = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])[0]
        if zlib.crc32(body) & 0xFFFFFFFF != crc:
            return "bad CRC in chunk %r" % kind
        chunks[kind] = chunks.get(kind, b"") + data[pos + 8:pos + 8 + length]
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunks[b"IHDR"])
    if (width, height, depth, colour, interlace) != (WIDTH, HEIGHT, 1, 3, 0):
        return "header is %dx%d depth %d colour type %d interlace %d" % (width, height, depth, colour,
                                                                         interlace)
    if chunks.get(b"PLTE") != PALETTE:
        return "palette is not white, black"
    raw = zlib.decompress(chunks[b"IDAT"])
    if len(raw) != HEIGHT * 2 or any(raw[i * 2] != 0 for i in range(HEIGHT)):
        return "unexpected image data layout"
    got = [raw[i * 2 + 1] for i in range(HEIGHT)]
    for i, (g, want) in enumerate(zip(got, rows())):
        if g != want:
            return "digit %X row %d is %02X, expected %02X" % (i // 8, i % 8 + 1, g, want)
    return None


def main(argv):
    if len(argv) == 3 and argv[1] == "--check":
        problem = check(argv[2])
        if problem:
            print("%s: %s" % (argv[2], problem), file=sys.stderr)
            return 1
        print("%s: 8 x 128, 1 bit, all 16 digits match" % argv[2])
        return 0
    out = argv[1] if len(argv) > 1 else "src/resources/hexdigits.png"
    png = encode()
    with open(out, "wb") as f:
        f.write(png)
    print("wrote %s (%d bytes)" % (out, len(png)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
