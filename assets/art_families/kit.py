"""The shared drawing kit of Handhold's art scripts: where the files go, the sprite table,
emit() and the rendering with rsvg-convert, the SVG shape helpers and the palette every family
uses (one outline colour, 128 pixels per world unit)."""

import math
import os
import shutil
import subprocess
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ART_DIR = os.path.join(HERE, "art")
SVG_DIR = os.path.join(ART_DIR, "svg")
PNG_DIR = os.path.join(ART_DIR, "png")

PPU = 128            # pixels per world unit
OUT = "#2b2140"      # the one outline colour used by every sprite
SW = 4               # outline width of world sprites, in pixels

# name -> {"w", "h", "pivot": [x, y] in pixels from the top-left, "ppu", ...extras}
SPRITES = {}
_JOBS = []           # (svg path, png path, w, h) rendered at the end


def emit(name, w, h, body, pivot=None, defs="", ppu=PPU, **extra):
    """Writes one SVG document and queues its PNG rendering."""
    doc = (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
        f'viewBox="0 0 {w} {h}">\n'
        + (f"<defs>{defs}</defs>\n" if defs else "")
        + body
        + "\n</svg>\n"
    )
    svg_path = os.path.join(SVG_DIR, name + ".svg")
    with open(svg_path, "w", encoding="utf-8") as f:
        f.write(doc)
    _JOBS.append((svg_path, os.path.join(PNG_DIR, name + ".png"), w, h))
    px, py = pivot if pivot else (w / 2, h / 2)
    entry = {"w": w, "h": h, "pivot": [int(v) if float(v).is_integer() else v
                                       for v in (px, py)]}
    if ppu:
        entry["ppu"] = ppu
    entry.update(extra)
    SPRITES[name] = entry


def emit_copy(name, source, w, h):
    """Queues a PNG of an SVG drawn elsewhere in the repository (the desktop icon, whose
    source lives with the packaging), so the game carries one picture of it."""
    svg_path = os.path.join(SVG_DIR, name + ".svg")
    shutil.copyfile(source, svg_path)
    _JOBS.append((svg_path, os.path.join(PNG_DIR, name + ".png"), w, h))
    SPRITES[name] = {"w": w, "h": h, "pivot": [w // 2, h // 2]}


def render_all():
    def one(job):
        svg, png, w, h = job
        subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-o", png, svg],
                       check=True)
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        list(pool.map(one, _JOBS))



# ---------------------------------------------------------------------------
# small SVG helpers

def f(v):
    """Number formatting that keeps the SVG short and stable."""
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s == "-0" else s


def circle(cx, cy, r, fill, stroke=OUT, sw=SW, extra=""):
    st = f' stroke="{stroke}" stroke-width="{f(sw)}"' if stroke else ""
    return f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" fill="{fill}"{st}{extra}/>'


def ellipse(cx, cy, rx, ry, fill, stroke=OUT, sw=SW, extra=""):
    st = f' stroke="{stroke}" stroke-width="{f(sw)}"' if stroke else ""
    return (f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}" '
            f'fill="{fill}"{st}{extra}/>')


def rect(x, y, w, h, fill, rx=0, stroke=OUT, sw=SW, extra=""):
    st = f' stroke="{stroke}" stroke-width="{f(sw)}"' if stroke else ""
    r = f' rx="{f(rx)}"' if rx else ""
    return (f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}"{r} '
            f'fill="{fill}"{st}{extra}/>')


def path(d, fill, stroke=OUT, sw=SW, extra=""):
    st = (f' stroke="{stroke}" stroke-width="{f(sw)}" stroke-linejoin="round" '
          f'stroke-linecap="round"') if stroke else ""
    return f'<path d="{d}" fill="{fill}"{st}{extra}/>'


def line(d, stroke=OUT, sw=SW, extra=""):
    return (f'<path d="{d}" fill="none" stroke="{stroke}" stroke-width="{f(sw)}" '
            f'stroke-linecap="round" stroke-linejoin="round"{extra}/>')


def poly(pts, fill, stroke=OUT, sw=SW, extra=""):
    d = "M" + " L".join(f"{f(x)},{f(y)}" for x, y in pts) + " Z"
    return path(d, fill, stroke, sw, extra)


def g(content, transform=None, extra=""):
    t = f' transform="{transform}"' if transform else ""
    return f"<g{t}{extra}>{content}</g>"


def smooth_closed(pts):
    """Closed Catmull-Rom curve through pts, as a cubic Bezier path."""
    n = len(pts)
    d = f"M{f(pts[0][0])},{f(pts[0][1])}"
    for i in range(n):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += f" C{f(c1[0])},{f(c1[1])} {f(c2[0])},{f(c2[1])} {f(p2[0])},{f(p2[1])}"
    return d + " Z"


def star_pts(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def shade(hex_colour, k):
    """Darkens (k < 0) or lightens (k > 0) a #rrggbb colour by fraction |k|."""
    h = hex_colour.lstrip("#")
    rgb = [int(h[i:i + 2], 16) for i in (0, 2, 4)]
    if k < 0:
        rgb = [round(c * (1 + k)) for c in rgb]
    else:
        rgb = [round(c + (255 - c) * k) for c in rgb]
    return "#" + "".join(f"{max(0, min(255, c)):02x}" for c in rgb)




# Digit glyphs as centre lines in a 56 x 80 box; drawn as a thick white stroke over a
# thicker dark one, so each digit reads as a sticker on any background.
DIGIT_PATHS = {
    "0": "M28,12 C10,12 14,68 28,68 C42,68 46,12 28,12 Z",
    "1": "M18,22 L30,12 L30,68",
    "2": "M15,24 C15,8 43,8 42,25 C41,38 22,50 14,68 L43,68",
    "3": "M15,17 C24,8 42,10 41,24 C40,34 32,37 25,38 C34,38 43,42 42,54 C41,70 20,72 14,62",
    "4": "M35,68 L35,12 L13,50 L45,50",
    "5": "M41,12 L18,12 L16,36 C22,32 42,30 42,50 C42,68 22,72 14,62",
    "6": "M39,14 C25,8 15,24 15,44 C15,62 23,68 29,68 C38,68 43,60 43,52 "
         "C43,42 36,37 29,37 C22,37 17,41 15,47",
    "7": "M14,12 L43,12 L24,68",
    "8": "M28,39 C14,39 15,12 28,12 C41,12 42,39 28,39 C12,39 12,68 28,68 "
         "C44,68 44,39 28,39 Z",
    "9": "M17,66 C31,72 42,56 42,36 C42,18 34,12 28,12 C19,12 14,20 14,28 "
         "C14,38 21,43 28,43 C34,43 39,40 41,34",
    "m": "M10,68 L10,40 M10,50 C10,34 28,34 28,48 L28,68 M28,48 C28,34 46,34 46,48 L46,68",
}


def digit_glyph(ch, fill="#ffffff", width=13, outline=OUT, ow=9):
    d = DIGIT_PATHS[ch]
    return (line(d, outline, width + ow) + line(d, fill, width))


# Colours more than one family uses.
WHITE = "#ffffff"
BLACK = "#2f2a36"
