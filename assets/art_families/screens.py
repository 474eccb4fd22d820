"""The screens (laid out against the 1080 x 1920 reference; no pixels-per-unit): buttons,
level faces, the panel, hint bubbles, the carousel backdrop and the icons."""

import math
import os

from .kit import (
    ART_DIR, circle, ellipse, emit, emit_copy, f, g, line, OUT, path, poly, rect, shade, star_pts, WHITE)

# ---------------------------------------------------------------------------
# UI (laid out against the 1080 x 1920 reference; no pixels-per-unit)

BUTTON_COLOURS = {
    "green": "#3cc35a", "blue": "#2f80ed", "orange": "#ff8c1a", "red": "#e8443a",
    "purple": "#9b59d0", "yellow": "#ffd23f", "grey": "#9aa3ab",
}


def button_face(w, h, col, r):
    lip = 10
    s = rect(4, 4 + lip, w - 8, h - 8 - lip, shade(col, -0.35), r, OUT, 6)
    s += rect(4, 4, w - 8, h - 8 - lip, col, r, OUT, 6)
    s += rect(16, 12, w - 32, (h - lip) * 0.28, shade(col, 0.35), r * 0.6, None, 0,
              ' opacity="0.7"')
    return s


def icon_glyph(prims, outline_w=7):
    """prims: list of (kind, d, width_or_fill, colour); drawn as one shape with one outline."""
    dark, light = "", ""
    for kind, d, wv, col in prims:
        if kind == "stroke":
            dark += line(d, OUT, wv + 2 * outline_w)
            light += line(d, col, wv)
        else:
            dark += path(d, OUT, OUT, 2 * outline_w)
            light += path(d, col, None)
    return dark + light


def make_ui():
    # The window's icon: the desktop icon at a size window managers show well.
    emit_copy("window_icon", os.path.join(os.path.dirname(os.path.dirname(ART_DIR)), "packaging",
                                          "org.handhold.Handhold.svg"), 128, 128)
    for name, col in BUTTON_COLOURS.items():
        emit(f"button_{name}", 300, 120, button_face(300, 120, col, 30), ppu=None,
             slice=[36, 36, 36, 46])
        emit(f"button_square_{name}", 160, 160, button_face(160, 160, col, 34), ppu=None)

    # level buttons: normal, locked, and the three won faces the level panels use
    lv = [("level_button", "#2f80ed", None), ("level_button_locked", "#9aa3ab", "lock"),
          ("level_button_won_1", "#3cc35a", "tick"), ("level_button_won_2", "#ff8c1a", "tick"),
          ("level_button_won_last", "#ffd23f", "star")]
    # The won badges sit tucked into the top right corner, inside the face's rounded outline,
    # their lowest pixel 54 px from the top: clear of a challenge's two-line label, whose text
    # starts about 65 px down.
    for name, col, badge in lv:
        s = button_face(180, 180, col, 36)
        if badge == "tick":
            s += circle(150, 33, 17, WHITE, OUT, 4.5)
            s += line("M141.5,33 L147.5,39.5 L159,26", "#2bb24c", 5.5)
        elif badge == "star":
            s += poly(star_pts(150, 35, 20, 8.5), "#fff7c2", OUT, 4.5)
        elif badge == "lock":
            s += g(icon_glyph(LOCK, 5), "translate(108,10) scale(0.48)")
        emit(name, 180, 180, s, ppu=None)

    W, H = 960, 1280
    s = rect(8, 20, W - 16, H - 28, "#c9a77a", 64, OUT, 10)
    s += rect(8, 8, W - 16, H - 28, "#fff6e5", 64, OUT, 10)
    s += rect(32, 32, W - 64, H - 76, "none", 44, "#f1dcb8", 6)
    emit("panel", W, H, s, ppu=None, slice=[72, 72, 72, 84])

    s = path("M40,20 L760,20 Q790,20 790,50 L790,230 Q790,260 760,260 L440,260 L400,300 "
             "L360,260 L40,260 Q10,260 10,230 L10,50 Q10,20 40,20 Z", "#ffffff", OUT, 8)
    emit("hint_bubble", 800, 310, s, ppu=None)

    # the same bubble with its tail at the top left, for a hint below what it points at
    s = path("M40,50 L80,50 L120,10 L160,50 L760,50 Q790,50 790,80 L790,260 Q790,290 760,290 "
             "L40,290 Q10,290 10,260 L10,80 Q10,50 40,50 Z", "#ffffff", OUT, 8)
    emit("hint_bubble_up", 800, 310, s, ppu=None)

    # the backdrop behind the character carousel (world space: 12 x 4 units)
    W, H = 1536, 512
    defs = ('<radialGradient id="spot" cx="50%" cy="45%" r="50%">'
            '<stop offset="0" stop-color="#fff4c2" stop-opacity="0.9"/>'
            '<stop offset="1" stop-color="#fff4c2" stop-opacity="0"/></radialGradient>')
    s = rect(0, 40, W, H - 80, "#3a2f5c", 0, None, 0, ' opacity="0.88"')
    s += line(f"M0,40 L{W},40 M0,{H - 40} L{W},{H - 40}", "#ffd23f", 8)
    s += ellipse(W / 2, 250, 260, 230, "url(#spot)", None)
    s += ellipse(W / 2, 420, 170, 26, "#6d5aa8", OUT, 6)
    emit("char_select_back", W, H, s, defs=defs)

    icons = {
        "play": [("fill", "M42,26 L104,64 L42,102 Z", None, WHITE)],
        "restart": [("stroke", "M94,78 A32,32 0 1 1 84,38", 14, WHITE),
                    ("fill", "M70,22 L104,30 L86,58 Z", None, WHITE)],
        "menu": [("stroke", "M28,36 L100,36 M28,64 L100,64 M28,92 L100,92", 16, WHITE)],
        "close": [("stroke", "M36,36 L92,92 M92,36 L36,92", 18, WHITE)],
        "back": [("stroke", "M100,64 L40,64", 16, WHITE),
                 ("fill", "M20,64 L58,32 L58,96 Z", None, WHITE)],
        "left": [("stroke", "M80,26 L42,64 L80,102", 20, WHITE)],
        "right": [("stroke", "M48,26 L86,64 L48,102", 20, WHITE)],
        "sound_on": SPEAKER + [("stroke", "M80,48 Q92,64 80,80", 9, WHITE),
                               ("stroke", "M92,34 Q114,64 92,94", 9, WHITE)],
        "sound_off": SPEAKER + [("stroke", "M84,48 L112,80 M112,48 L84,80", 11, WHITE)],
        "character": [("fill", "M64,18 A22,22 0 1 1 63.99,18 Z", None, WHITE),
                      ("fill", "M24,110 C24,78 44,66 64,66 C84,66 104,78 104,110 Z", None,
                       WHITE)],
        "levels": [("fill", f"M{x},{y} h26 v26 h-26 Z", None, WHITE)
                   for x in (24, 51, 78) for y in (24, 51, 78)],
        "challenge": [("fill", "M64,32 A38,38 0 1 1 63.99,32 Z", None, WHITE),
                      ("stroke", "M64,32 L64,18 M52,16 L76,16 M94,38 L102,30", 10, WHITE)],
        "lock": LOCK,
        "unlock": [("stroke", "M40,58 L40,42 A24,24 0 0 1 86,36", 13, WHITE),
                   ("fill", "M24,58 L104,58 L104,112 L24,112 Z", None, "#ffd23f")],
        "tick": [("stroke", "M28,66 L54,92 L102,38", 20, "#3cc35a")],
        "star": [("fill", "M" + " L".join(f"{f(x)},{f(y)}" for x, y in
                                          star_pts(64, 68, 50, 21)) + " Z", None, "#ffd23f")],
        "tap": [("fill", "M52,112 L44,76 C42,66 52,64 56,72 L58,78 L58,36 C58,26 72,26 72,36 "
                         "L72,66 L96,70 C104,72 106,78 104,86 L98,112 Z", None, WHITE),
                ("stroke", "M40,30 A26,26 0 0 1 90,30", 6, WHITE)],
        "weather": [("fill", "M56,30 A24,24 0 1 1 55.99,30 Z", None, "#ffd23f"),
                    ("fill", CLOUD_D, None, WHITE)],
        "weather_0": [("fill", "M64,40 A24,24 0 1 1 63.99,40 Z", None, "#ffd23f")]
        + [("stroke", f"M{f(64 + 34 * math.cos(math.radians(a)))},"
                      f"{f(64 + 34 * math.sin(math.radians(a)))} "
                      f"L{f(64 + 50 * math.cos(math.radians(a)))},"
                      f"{f(64 + 50 * math.sin(math.radians(a)))}", 9, "#ffd23f")
           for a in range(0, 360, 45)],
        "weather_1": [("fill", CLOUD_D, None, "#dfe9f5"),
                      ("stroke", "M40,92 L34,108 M64,92 L58,108 M88,92 L82,108", 8,
                       "#8fd0ff")],
        "weather_2": [("fill", "M26,104 C22,60 50,28 104,24 C104,72 78,104 26,104 Z", None,
                       "#f08a24"),
                      ("stroke", "M30,100 L78,52", 6, "#b3561a")],
        "weather_3": [("stroke", " ".join(
            f"M64,64 L{f(64 + 46 * math.cos(math.radians(a)))},"
            f"{f(64 + 46 * math.sin(math.radians(a)))}" for a in range(0, 360, 60)), 10,
            WHITE)],
        "dance": [("stroke", "M64,4 L64,22", 5, WHITE),
                  ("fill", "M64,22 A42,42 0 1 1 63.99,22 Z", None, "#dfe6e9")],
    }
    for name, prims in icons.items():
        body = icon_glyph(prims)
        if name == "challenge":
            body += line("M64,70 L64,46 M64,70 L80,78", OUT, 7)
        if name == "dance":
            clip = ('<clipPath id="ballclip"><circle cx="64" cy="64" r="42"/></clipPath>')
            tiles = ""
            cols = ["#dfe6e9", "#9fd8ff", "#ff8fc7", "#fff27a", "#b6f0c0"]
            for i in range(7):
                for j in range(7):
                    tiles += rect(22 + i * 12, 22 + j * 12, 12, 12, cols[(i * 3 + j) % 5],
                                  0, OUT, 1.5)
            body += clip + f'<g clip-path="url(#ballclip)">{tiles}</g>'
            body += circle(64, 64, 42, "none", OUT, 4)
            body += path("M104,14 L107,24 L117,27 L107,30 L104,40 L101,30 L91,27 L101,24 Z",
                         WHITE, OUT, 2.5)
        emit(f"icon_{name}", 128, 128, body, ppu=None)


SPEAKER = [("fill", "M20,48 L40,48 L66,24 L66,104 L40,80 L20,80 Z", None, WHITE)]
LOCK = [("stroke", "M42,58 L42,42 A22,22 0 0 1 86,42 L86,58", 13, WHITE),
        ("fill", "M24,58 L104,58 L104,112 L24,112 Z", None, "#ffd23f")]
CLOUD_D = ("M30,96 C14,96 14,70 32,68 C32,50 56,44 66,58 C74,44 100,48 98,68 "
           "C116,68 116,96 98,96 Z")

