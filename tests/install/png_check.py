#!/usr/bin/env python3
"""PNG checks for the install test, standard library only.

    png_check.py size FILE...           prints "WxH FILE" for each file
    png_check.py wall SHOT TILE         fails unless SHOT shows TILE's wood: a fair share of its
                                        pixels near the tile's main colour, and many colours
"""

import struct
import sys
import zlib


def decode(path):
    """(width, height, rows of (r, g, b) tuples) of an 8-bit RGB or RGBA, non-interlaced PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    w, h, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"{path}: only 8-bit RGB/RGBA without interlacing is read here")
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(w)
                     if bpp == 3 or line[x * bpp + 3] > 0])
        prev = line
    return w, h, rows


def main(argv):
    if len(argv) >= 3 and argv[1] == "size":
        for path in argv[2:]:
            w, h, _ = decode(path)
            print(f"{w}x{h} {path}")
        return 0
    if len(argv) == 4 and argv[1] == "wall":
        _, _, shot = decode(argv[2])
        _, _, tile = decode(argv[3])
        counts = {}
        for row in tile:
            for px in row:
                counts[px] = counts.get(px, 0) + 1
        wood = max(counts, key=counts.get)
        pixels = [px for row in shot for px in row]
        near = sum(1 for px in pixels if sum(abs(p - q) for p, q in zip(px, wood)) <= 30)
        share = near / len(pixels)
        colours = len(set(pixels))
        print(f"wall colour #{wood[0]:02x}{wood[1]:02x}{wood[2]:02x}: {share:.0%} of the screenshot; "
              f"{colours} colours")
        return 0 if share >= 0.15 and colours >= 64 else 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
