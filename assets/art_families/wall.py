"""The wall and scenery of the climb: wall panels, backdrop, side posts, floor, goal, clouds,
the grip highlight, the holds, and the digits of the height markers (glyphs in the kit)."""

import math
import random

from .kit import (
    circle, digit_glyph, ellipse, emit, f, line, OUT, path, poly, rect, shade, smooth_closed,
    SW, WHITE)

# ---------------------------------------------------------------------------
# Wall and scenery

def make_wall():
    rnd = random.Random(11)
    W = H = 256                  # 2 x 2 units; tiles seamlessly both ways
    ply = "#eec38a"
    s = rect(0, 0, W, H, ply, stroke=None)
    # wood grain: gentle horizontal waves whose ends meet across the tile edge
    for k in range(9):
        y = 14 + k * 28 + rnd.uniform(-4, 4)
        amp = rnd.uniform(2, 5)
        d = f"M-2,{f(y)}"
        for x in range(0, W + 32, 32):
            d += f" Q{x + 16},{f(y + (amp if (x // 32) % 2 == 0 else -amp))} {x + 32},{f(y)}"
        s += line(d, "#dba872", rnd.uniform(1.5, 3), ' opacity="0.8"')
    # knots, kept away from the edges so they never get cut
    for (x, y) in ((70, 100), (190, 40), (150, 200)):
        s += ellipse(x, y, 9, 5, "#d39a5c", "#c98c4e", 2)
    # chalk smudges
    for (x, y, r) in ((100, 60, 12), (200, 150, 10), (50, 200, 9)):
        s += ellipse(x, y, r, r * 0.7, "#ffffff", None, 0, ' opacity="0.25"')
    # panel seams on all four edges: half of each seam on either side of a tile join
    for (x0, y0, x1, y1) in ((0, 0, W, 0), (0, H, W, H), (0, 0, 0, H), (W, 0, W, H)):
        s += line(f"M{x0},{y0} L{x1},{y1}", "#a77a4a", 6)
    # bolt holes (T-nuts) every 64 px, odd rows shifted by half a step
    for j in range(4):
        for i in range(5):
            x = i * 64 + (32 if j % 2 else 0)
            y = 32 + j * 64
            for dx in ((0, W) if x in (0, W) else (0,)):
                xx = x - dx if x == W else x + dx
                s += circle(xx, y, 7, "#c9a06c", None) + circle(xx, y, 4, "#3b2f2f", None)
    emit("wall_tile", W, H, s, tiles="xy")

    # Backdrop behind the wall: a steel frame, drawn 1.5 x 1 units with no vertical
    # detail, so it survives being scaled to (6, w) like the wall.
    s = rect(0, 0, 192, 128, "#56657a", stroke=None)
    s += rect(0, 0, 16, 128, "#3e4a5c", stroke=None) + rect(176, 0, 16, 128, "#3e4a5c",
                                                            stroke=None)
    s += rect(16, 0, 4, 128, "#7b8aa0", stroke=None) + rect(172, 0, 4, 128, "#7b8aa0",
                                                            stroke=None)
    s += rect(24, 0, 144, 128, "#4b5869", stroke=None)
    for x in (48, 96, 144):
        s += rect(x - 1, 0, 2, 128, "#3e4a5c", stroke=None)
    emit("backdrop", 192, 128, s, stretch="xy")

    # Side wall: a painted steel post, 0.75 x 2 units, tiles vertically.
    s = rect(0, 0, 96, 256, "#e8553f", stroke=None)
    s += rect(0, 0, 14, 256, "#b83a2a", stroke=None) + rect(82, 0, 14, 256, "#b83a2a",
                                                            stroke=None)
    s += rect(22, 0, 8, 256, "#f48b75", stroke=None)
    s += line("M14,0 L14,256 M82,0 L82,256", OUT, 4)
    for y in (0, 128, 256):
        s += rect(0, y - 8, 96, 16, "#9c2f22", stroke=None)
        s += line(f"M0,{y - 8} L96,{y - 8} M0,{y + 8} L96,{y + 8}", OUT, 3)
    for y in (64, 192):
        for x in (34, 62):
            s += circle(x, y, 6, "#ffd2c8", OUT, 3)
    emit("side_wall", 96, 256, s, tiles="y")

    # Floor: a padded crash mat on the ground, 6 x 1.5 units, tiles horizontally.
    W, H = 768, 192
    s = rect(0, 0, W, H, "none", stroke=None)
    s += rect(0, 150, W, 42, "#8c7a66", stroke=None) + line(f"M0,150 L{W},150", OUT, 4)
    for i in range(4):
        x = i * 192
        s += path(f"M{x + 4},150 L{x + 4},36 Q{x + 4},14 {x + 26},14 L{x + 166},14 "
                  f"Q{x + 188},14 {x + 188},36 L{x + 188},150 Z", "#2f80ed", OUT, 5)
        s += path(f"M{x + 16},40 Q{x + 16},26 {x + 30},26 L{x + 120},26", "none",
                  "#7fb5ff", 6)
        s += line(f"M{x + 18},60 L{x + 174},60 M{x + 18},128 L{x + 174},128", "#1c5fbf", 3,
                  ' stroke-dasharray="10 7"')
        s += rect(x + 70, 84, 52, 22, "#ffd23f", 6, OUT, 3)
    emit("floor", W, H, s, tiles="x", pivot=(W / 2, 14))

    # Clouds
    for n, (w, h, bumps) in enumerate(((384, 176, 5), (320, 150, 4), (256, 128, 3)), 1):
        rnd = random.Random(100 + n)
        base_y = h - 34
        pts = [(24, base_y)]
        for k in range(bumps):
            cx = 40 + (w - 80) * (k + 0.5) / bumps
            top = 26 + rnd.uniform(0, h * 0.28) if k not in (bumps // 2,) else 18
            pts.append((cx, top))
        pts.append((w - 24, base_y))
        d = f"M24,{base_y}"
        for k in range(1, len(pts)):
            px, py = pts[k - 1]
            qx, qy = pts[k]
            d += f" C{f(px - 8)},{f(py - 40)} {f(qx - 30)},{f(qy - 30)} {f((px + qx) / 2 + 20)},{f(qy)}"
        blob = ""
        r0 = (h - 50) / 2
        for k in range(bumps):
            cx = 30 + r0 + (w - 60 - 2 * r0) * k / max(1, bumps - 1)
            rr = r0 * (1.0 if k == bumps // 2 else 0.78 - 0.05 * (k % 2))
            blob += f'<circle cx="{f(cx)}" cy="{f(base_y - rr * 0.6)}" r="{f(rr)}"/>'
        blob += f'<rect x="30" y="{f(base_y - r0)}" width="{w - 60}" height="{f(r0)}" rx="{f(r0 / 2)}"/>'
        s = (f'<g fill="#c9dcf2" transform="translate(0,8)">{blob}</g>'
             f'<g fill="none" stroke="#9fb8d8" stroke-width="10">{blob}</g>'
             f'<g fill="#ffffff">{blob}</g>')
        emit(f"cloud_{n}", w, h, s)

    # Goal: a chequered finish banner with pennants and a bell, 6 x 1.5 units.
    W, H = 768, 192
    s = ""
    s += line("M24,20 L24,190 M744,20 L744,190", OUT, 14) + line(
        "M24,20 L24,190 M744,20 L744,190", "#c3ccd4", 8)
    s += circle(24, 18, 10, "#ffd23f") + circle(744, 18, 10, "#ffd23f")
    clip = ('<clipPath id="bannerclip"><path d="M40,30 Q384,50 728,30 L728,94 Q384,114 40,94 Z"/>'
            '</clipPath>')
    checks = ""
    for i in range(0, 44):
        for j in range(5):
            if (i + j) % 2 == 0:
                checks += rect(40 + i * 16, 24 + j * 16, 16, 16, "#2f2a36", stroke=None)
    s += clip + f'<g clip-path="url(#bannerclip)">{rect(0, 0, W, H, WHITE, stroke=None)}{checks}</g>'
    s += path("M40,30 Q384,50 728,30 L728,94 Q384,114 40,94 Z", "none", OUT, 6)
    cols = ["#e03131", "#ffd23f", "#2ecc71", "#2f80ed", "#9b59d0", "#ff8c1a"]
    for k in range(14):
        if k in (6, 7):
            continue
        x0 = 56 + k * 48
        yb = 96 + 20 * math.sin(math.pi * (x0 + 20 - 40) / 688)
        s += poly([(x0, yb), (x0 + 40, yb), (x0 + 20, yb + 40)], cols[k % 6], OUT, 4)
    s += line("M384,100 L384,112", OUT, 5)
    s += path("M358,146 C358,104 410,104 410,146 L416,166 L352,166 Z", "#ffd23f", OUT, 5)
    s += rect(346, 162, 76, 11, "#f2a900", 5, OUT, 4) + circle(384, 178, 8, "#f2a900", OUT, 4)
    s += path("M368,136 C370,124 376,118 384,117", "none", WHITE, 4, ' opacity="0.7"')
    emit("goal", W, H, s)

    # Highlight on the held grip: a soft glow ring.
    defs = ('<radialGradient id="glow" cx="50%" cy="50%" r="50%">'
            '<stop offset="0" stop-color="#fff6b0" stop-opacity="0"/>'
            '<stop offset="0.45" stop-color="#fff6b0" stop-opacity="0.15"/>'
            '<stop offset="0.68" stop-color="#fff27a" stop-opacity="0.95"/>'
            '<stop offset="0.8" stop-color="#ffe14d" stop-opacity="0.55"/>'
            '<stop offset="1" stop-color="#ffd23f" stop-opacity="0"/></radialGradient>')
    emit("highlight", 176, 176, '<circle cx="88" cy="88" r="88" fill="url(#glow)"/>',
         defs=defs)

    # Grip marker: a chalk dot where the hand is pinned.
    emit("grip_dot", 24, 24, circle(12, 12, 8, WHITE, OUT, 3))

    # The aim guide's approach ring: a magenta band between two dark edges, drawn at any size
    # (the game scales it), so it reads on the pale wood, the sky and every weather.
    emit("aim_ring", 256, 256, circle(128, 128, 116, "none", OUT, 20)
         + circle(128, 128, 116, "none", "#ff40bf", 11))


def make_holds():
    shapes = [  # name, colour, radii around the centre (px), canvas
        ("hold_1", "#e8443a", [30, 30, 24, 20, 24, 30, 30, 30, 28, 22, 28, 30], 72),  # jug
        ("hold_2", "#2f80ed", [27, 28, 26, 27, 28, 26, 27, 28], 64),                 # sloper
        ("hold_3", "#ffd23f", [32, 21, 19, 21, 32, 22, 20, 22], 72),                 # crimp
        ("hold_4", "#2ecc71", [21, 30, 32, 30, 21, 30, 32, 30], 72),                 # pinch
        ("hold_5", "#9b59d0", [27, 29, 25, 28, 26, 29, 24, 28, 27, 27], 64),         # pocket
        ("hold_6", "#ff8c1a", [32, 21, 32, 21, 32, 21, 32, 21, 32, 21], 72),         # star
    ]
    for name, col, radii, size in shapes:
        c0 = size / 2
        n = len(radii)
        pts = []
        for k, r in enumerate(radii):
            a = math.radians(-90 + 360 * k / n + (90 / n if name == "hold_3" else 0))
            if name == "hold_3":
                a = math.radians(360 * k / n)
            pts.append((c0 + r * math.cos(a), c0 + r * math.sin(a) * (0.8 if name ==
                                                                       "hold_1" else 1)))
        d = smooth_closed(pts)
        s = path(d, shade(col, -0.25), None, 0, ' transform="translate(0,3)"')
        s += path(d, col, OUT, SW)
        s += path(d, shade(col, 0.35), None, 0,
                  f' transform="translate({f(c0 * 0.25)},{f(c0 * 0.2)}) scale(0.55)" '
                  f'opacity="0.45"')
        if name == "hold_5":
            s += ellipse(c0 + 4, c0 + 8, 9, 6, shade(col, -0.45), OUT, 3)
            s += circle(c0 - 6, c0 - 8, 5, "#c3ccd4", OUT, 2.5) + circle(c0 - 6, c0 - 8, 2,
                                                                        OUT, None)
        else:
            s += circle(c0, c0, 6, "#c3ccd4", OUT, 2.5) + circle(c0, c0, 2.5, OUT, None)
        emit(name, size, size, s)


def make_digits():
    for ch in "0123456789m":
        emit(f"digit_{ch}", 56, 80, digit_glyph(ch))

