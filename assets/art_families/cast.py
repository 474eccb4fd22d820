"""The cast: the part templates (heads, torsos, arms, legs), the table of the 42 characters
with their colours and accessories, their part sprites, silhouettes and whole carousel figures."""

import math
import random

from .kit import (
    BLACK, circle, digit_glyph, ellipse, emit, f, g, line, OUT, path, poly, rect, shade,
    smooth_closed, star_pts, SW, WHITE)

# ---------------------------------------------------------------------------
# Characters: part templates

SK = {  # skin tones
    1: "#ffe0c2", 2: "#f7c9a3", 3: "#e8ad83", 4: "#c98f62",
    5: "#a96f47", 6: "#82512f", 7: "#603a22",
}
CHEEK = "#ff7f86"

# Head canvas: the bare head is a circle of radius 35 px (0.55 units across); the rest of
# the canvas leaves room for hats, hair and beards so every head shares one pivot.
HEAD_W, HEAD_H = 120, 128
HCX, HCY, HR = 60, 76, 35
HEAD_PIVOT = (60, 111)          # the chin/neck point

TORSO_W, TORSO_H = 80, 112
TORSO_PIVOT = (40, 56)          # the torso's centre, the body's own origin
TORSO_PATH = ("M8,28 Q8,5 31,5 L49,5 Q72,5 72,28 L72,96 Q72,107 61,107 "
              "L19,107 Q8,107 8,96 Z")
TORSO_JOINTS = {"neck": (40, 12), "shoulder_left": (15, 20), "shoulder_right": (65, 20),
                "hip_left": (26, 98), "hip_right": (54, 98)}

ARM_W, ARM_H = 40, 104
ARM_PIVOT = (20, 18)            # shoulder
ARM_HAND = (20, 82)             # centre of the mitt: 64 px = 0.5 units from the shoulder
ARM_FILL = 22

LEG_W, LEG_H = 48, 112
LEG_PIVOT = (24, 20)            # hip
LEG_FOOT = (24, 92)             # centre of the shoe
LEG_FILL = 26


def C(name, **k):
    """One character's look. Everything not given falls back to plain defaults."""
    d = dict(name=name, skin=SK[2], hair="short", hair_c="#6b3f1f", hat=None, hat_c=None,
             hat_c2=None, eyes="big", mouth="smile", brows=None, extras=(), head=None,
             torso="tee", top="#e8443a", top2=WHITE, top3=None, neck="crew",
             sleeve="short", sleeve_c=None, cuff=None, glove=None,
             legs="pants", pants="#3d6fc4", sock=None, shoe="#ffffff", sole=None,
             belt=None)
    d.update(k)
    if d["sleeve_c"] is None:
        d["sleeve_c"] = d["top"]
    if d["glove"] is None:
        d["glove"] = d["skin"]
    return d


CHARACTERS = [
    C("Dave", hair="short", hair_c="#6b3f1f", torso="tee", top="#e8443a",
      pants="#3d6fc4", shoe="#ffffff", sole="#d0d0d0"),
    C("Linda", skin=SK[1], hair="ponytail", hair_c="#f2c94c", eyes="lashes",
      torso="track", top="#9b59d0", top2=WHITE, sleeve="long", cuff=WHITE,
      legs="pants", pants="#ff7eb6", shoe="#7d3cb5"),
    C("Ben", skin=SK[3], hair="short", hair_c="#d2691e", hat="cap", hat_c="#2f80ed",
      extras=("freckles",), torso="hoodie", top="#27ae60", sleeve="long",
      cuff="#1e8449", pants="#7f8c8d", shoe="#ff8c1a"),
    C("Sandy", skin=SK[3], hair="long", hair_c="#e8c77e", hat="sunhat", hat_c="#f6d98e",
      hat_c2="#ff6f91", extras=("sunglasses",), torso="tank", top="#ffd93d",
      sleeve="none", legs="shorts", pants="#1abc9c", shoe="#ff6b6b"),
    C("Ron", skin=SK[2], hair="baldsides", hair_c="#7a5230", brows="thick",
      extras=("moustache",), torso="plaid", top="#c0392b", top2="#2f2a36",
      neck="collar", sleeve="long", pants="#34495e", shoe="#6e4425"),
    C("Janet", skin=SK[5], hair="bob", hair_c="#231815", eyes="lashes",
      extras=("earrings",), torso="blouse", top="#16a3a3", neck="collar", sleeve="long",
      legs="skirt", pants="#24356b", sock="#3b2b2b", shoe="#d62f3a"),
    C("Perry", skin=SK[2], hair="short", hair_c="#4a3424", hat="fedora", hat_c="#5b7a64",
      hat_c2="#2f2a36", eyes="dot", torso="trench", top="#c8a165", top2="#8d6e45",
      sleeve="long", pants="#6d4c33", shoe=BLACK),
    C("Keith", skin=SK[1], hair="spiky", hair_c="#26222c", hat="headband", hat_c="#e03131",
      mouth="smirk", torso="leather", top="#2e2e36", top2="#e03131", sleeve="long",
      pants="#26262e", shoe="#5a5a66", legs="pants"),
    C("Jerry", skin=SK[6], hair="afro", hair_c="#2b1b12", mouth="grin", torso="tee_band",
      top="#f9ca24", top2="#2f80ed", legs="shorts", pants="#f0932b", shoe="#2f80ed"),
    C("Dusty", skin=SK[3], hair="short", hair_c="#8a5a2e", hat="cowboy", hat_c="#9a6334",
      hat_c2="#5a3a1e", extras=("stubble",), torso="western", top="#e6cf9c",
      top2="#7b4a26", top3="#e03131", sleeve="long", pants="#4f6fa8", legs="boots",
      sock="#8a5a2e", shoe="#6e4425"),
    C("Daiquiri", skin=SK[4], hair="long", hair_c="#3a2418", hat="flower",
      hat_c="#ff4f8b", hat_c2="#ffd93d", eyes="lashes", torso="hawaiian", top="#ff6fa5",
      top2="#ffe066", neck="collar", legs="shorts", pants="#a3e048", shoe="#ff4f8b"),
    C("Artie", skin=SK[1], hair="short", hair_c="#26222c", hat="beret", hat_c="#d63031",
      extras=("curlmous",), torso="stripes", top="#ffffff", top2="#25407a",
      sleeve="long", pants="#2f2a36", shoe="#d63031"),
    C("Kurt", skin=SK[2], hair="messy", hair_c="#e3cb72", eyes="sleepy",
      extras=("stubble",), torso="plaid", top="#2e7d32", top2="#1b1b22", neck="collar",
      sleeve="long", pants="#8fb3d9", shoe="#c0392b", sole=WHITE),
    C("Spork", skin=SK[3], hair="short", hair_c="#6b3f1f", hat="ranger", hat_c="#b59a62",
      hat_c2="#6e4425", torso="scout", top="#5a8f3c", top2="#ffc93c", neck="none",
      legs="kneesocks", pants="#b59a62", sock="#5a8f3c", shoe="#6e4425"),
    C("Julian", skin=SK[2], hair="slick", hair_c="#4a2f1d", extras=("monocle",),
      torso="suit", top="#2c3e70", top2="#d63031", neck="none", sleeve="long",
      cuff=WHITE, pants="#2c3e70", shoe=BLACK),
    C("The Clause", skin=SK[1], hair="none", hair_c="#f4f4f4", hat="santa",
      hat_c="#d62828", eyes="happy", brows="white", extras=("beard", "cheeks_big"),
      torso="santa", top="#d62828", neck="none", sleeve="long", cuff=WHITE,
      glove="#f4f4f4", legs="boots", pants="#d62828", sock=BLACK, shoe=BLACK),
    C("Jingles", skin=SK[1], hair="short", hair_c="#e0662a", hat="elf", hat_c="#2ecc71",
      hat_c2="#e03131", extras=("pointyears", "freckles"), torso="elf", top="#2ecc71",
      top2="#e03131", neck="none", sleeve="long", cuff="#e03131", legs="stripes",
      pants="#e03131", sock=WHITE, shoe="#1e8449"),
    C("Dwayne", skin=SK[6], hair="bald", brows="raised", mouth="grin", extras=("shine",),
      torso="muscle", top="#7d8589", sleeve="none", pants="#2f2a36", shoe="#2f2a36",
      sole="#e03131"),
    C("Macwalk", skin=SK[2], hair="short", hair_c="#c65a1e", hat="flatcap",
      hat_c="#8d6e63", extras=("beard_short",), torso="kilt", top="#35603f",
      top2="#c0392b", top3="#1f3d73", neck="none", sleeve="long", legs="kneesocks",
      pants=SK[2], sock="#35603f", shoe="#6e4425"),
    C("Scientist", skin=SK[1], hair="wild", hair_c="#f0f0f5", extras=("goggles",),
      brows="white", mouth="grin", torso="labcoat", top=WHITE, top2="#8e44ad",
      neck="none", sleeve="long", cuff="#e6e6ee", glove="#8e44ad", pants="#505860",
      shoe=BLACK),
    C("credo", skin=SK[3], hair="none", head="hood", hat_c="#7b5a3c", eyes="dot",
      mouth="smirk", torso="robe", top="#7b5a3c", top2="#e0c07a", neck="none",
      sleeve="long", legs="robe", pants="#7b5a3c", shoe="#c89a5a"),
    C("stony", skin="#a7adb2", hair="none", head="stone", eyes="dot", mouth="smile",
      torso="stone", top="#9aa1a7", top2="#6fae4a", neck="none", sleeve="stone",
      glove="#8f969c", legs="stone", pants="#9aa1a7", shoe="#7d848a"),
    C("Jeanette", skin=SK[2], hair="bun", hair_c="#c0392b", eyes="lashes",
      extras=("earrings",), torso="denim", top="#4a78b5", top2=WHITE, neck="none",
      sleeve="long", legs="pants", pants="#2f2a36", shoe=WHITE),
    C("Bob", skin=SK[4], hair="short", hair_c="#4a3424", hat="hardhat", hat_c="#f1c40f",
      extras=("stubble",), torso="hivis", top="#ff7f11", top2="#dfe6e9", neck="crew",
      glove="#d4a017", pants="#3d6fc4", legs="boots", sock="#3d6fc4", shoe="#8a5a2e"),
    C("Eileen", skin=SK[1], hair="granny", hair_c="#c9c9d6", extras=("glasses_round",
      "cheeks_big"), torso="cardigan", top="#b39ddb", top2="#fff8e7", neck="none",
      sleeve="long", legs="skirt", pants="#7e6aa8", sock="#e8dccd", shoe="#8b2a3a"),
    C("Nelle", skin=SK[3], hair="pigtails", hair_c="#5a3420", hat_c="#ff5c8a",
      extras=("freckles",), torso="overalls", top="#ff8fb1", top2="#fff07a",
      legs="pants", pants="#ff8fb1", shoe=WHITE, sole="#ff5c8a"),
    C("Brant", skin=SK[2], hair="quiff", hair_c="#f4d160", mouth="grin",
      torso="jersey", top="#1e6fd9", top2=WHITE, legs="shorts", pants=WHITE,
      sock=WHITE, shoe="#7dff5a"),
    C("nerdy", skin=SK[1], hair="sidepart", hair_c="#7a4b26", mouth="teeth",
      extras=("glasses_square",), torso="sweatervest", top="#6aa84f", top2=WHITE,
      top3="#d63031", neck="none", sleeve="long", sleeve_c=WHITE, pants="#8a6a44",
      shoe="#6e4425"),
    C("Lain", skin=SK[1], hair="longbangs", hair_c="#2a2530", hat="headphones",
      hat_c="#ff8fc7", eyes="dot", mouth="small", torso="sweater", top="#8e7cc3",
      neck="none", sleeve="long", cuff="#7464a8", legs="skirt", pants="#3a3348",
      sock="#3a3348", shoe=BLACK),
    C("Arizona", skin=SK[3], hair="short", hair_c="#6b3f1f", hat="pith", hat_c="#e2c68f",
      hat_c2="#a0784a", extras=("stubble",), torso="safari", top="#c2a56b",
      top2="#e03131", neck="none", legs="shorts", pants="#7b5a3c", sock="#e2c68f",
      shoe="#6e4425"),
    C("Tam", skin=SK[5], hair="short", hair_c="#2b1b12", hat="tam", hat_c="#e03131",
      hat_c2="#ffd23f", torso="knit", top="#e67e22", top2="#fff0d6", neck="none",
      sleeve="long", pants="#6b7a3a", shoe="#6e4425"),
    C("Edward", skin="#eeebe4", hair="widow", hair_c="#1e1a24", mouth="fangs",
      eyes="big_red", torso="cape", top="#26222c", top2="#c0132c", neck="none",
      sleeve="long", cuff=WHITE, glove=WHITE, pants="#26222c", shoe=BLACK),
    C("Tipley", skin=SK[2], hair="short", hair_c="#8a5a2e", hat="propeller",
      hat_c="#e03131", mouth="grin", torso="stripes", top="#ffd93d", top2="#e03131",
      neck="collar", legs="shorts", pants="#2f80ed", shoe="#e03131"),
    C("Lola", skin=SK[4], hair="long", hair_c="#ff6fb5", hat="bow", hat_c="#ff2d7a",
      extras=("heartglasses",), torso="tee_heart", top="#ffffff", top2="#ff2d7a",
      legs="skirt", pants="#8e44ad", sock="#ffffff", shoe="#ff2d7a"),
    C("lucky", skin=SK[1], hair="none", hair_c="#e0662a", hat="tophat", hat_c="#1e8449",
      hat_c2="#ffd23f", extras=("beard",), torso="jacket", top="#1e8449", top2="#ffd23f",
      neck="none", sleeve="long", cuff="#ffd23f", pants="#145a32", shoe=BLACK),
    C("pumpkin spice", skin=SK[3], hair="none", head="pumpkin", torso="cozy",
      top="#f3e1c0", top2="#e8742a", top3="#a0522d", neck="none", sleeve="long",
      sleeve_c="#f3e1c0", cuff="#d8bf92", pants="#7b4a26", legs="boots",
      sock="#7b4a26", shoe="#c89a5a"),
    C("Chip", skin="#b8c4cc", hair="none", head="robot", torso="circuit",
      top="#2e8b57", top2="#ffd23f", neck="none", sleeve="metal", sleeve_c="#b8c4cc",
      glove="#8e9aa3", legs="metal", pants="#b8c4cc", shoe="#5d6870"),
    C("Poly", skin=SK[3], hair="mohawk", hair_c="#e03131", torso="poly", top="#2f80ed",
      mouth="grin", legs="pants", pants="#16a3a3", shoe="#ffd23f"),
    C("Buzz", skin=SK[2], hair="none", hat="bee", hat_c="#ffd23f", hat_c2=BLACK,
      torso="bee", top="#ffd23f", top2="#2f2a36", neck="none", sleeve="long",
      sleeve_c="#2f2a36", glove="#2f2a36", legs="stripes", pants="#2f2a36",
      sock="#ffd23f", shoe="#2f2a36"),
    C("Penny", skin=SK[2], hair="buns2", hair_c="#b5651d", eyes="lashes",
      torso="dress", top="#cd6a2c", top2="#fff4e0", top3="#e49b4f", neck="none",
      legs="skirt", pants="#cd6a2c", sock="#7b4a26", shoe="#7b4a26"),
    C("astro", skin=SK[4], hair="short", hair_c="#2b1b12", head="astro",
      torso="spacesuit", top="#f4f6f8", top2="#2f80ed", neck="none", sleeve="long",
      sleeve_c="#f4f6f8", cuff="#9aa7b3", glove="#9aa7b3", legs="pants",
      pants="#f4f6f8", legs_c2="#9aa7b3", shoe="#9aa7b3", belt="#9aa7b3"),
    C("Gold", skin="#f5c542", hair="none", hat="crown", hat_c="#ffd23f", hat_c2="#e03131",
      eyes="dot", extras=("shine",), head="gold", torso="gold", top="#f2b90f",
      top2="#fff3a6", neck="none", sleeve="long", sleeve_c="#f2b90f", glove="#f5c542",
      pants="#dca30a", shoe="#b8860b"),
]
assert len(CHARACTERS) == 42


# --- head ------------------------------------------------------------------

def eyes_svg(style):
    L, R, Y = 47, 73, 76
    if style in ("big", "lashes", "big_red"):
        pupil = "#b3122e" if style == "big_red" else OUT
        s = ""
        for x in (L, R):
            s += ellipse(x, Y, 7.5, 9, WHITE, OUT, 3)
            s += circle(x + 1, Y + 1.5, 4.4, pupil, None)
            s += circle(x + 2.4, Y - 0.4, 1.6, WHITE, None)
        if style == "lashes":
            s += line(f"M{L-6},{Y-7} L{L-10},{Y-11} M{L-2},{Y-9} L{L-4},{Y-14}", OUT, 2.5)
            s += line(f"M{R+6},{Y-7} L{R+10},{Y-11} M{R+2},{Y-9} L{R+4},{Y-14}", OUT, 2.5)
        return s
    if style == "dot":
        s = ""
        for x in (L, R):
            s += ellipse(x, Y, 4.6, 6, OUT, None)
            s += circle(x + 1.5, Y - 2, 1.6, WHITE, None)
        return s
    if style == "happy":
        return line(f"M{L-6},{Y+2} Q{L},{Y-7} {L+6},{Y+2} M{R-6},{Y+2} Q{R},{Y-7} {R+6},{Y+2}",
                    OUT, 3.5)
    if style == "sleepy":
        s = ""
        for x in (L, R):
            s += ellipse(x, Y, 7, 8, WHITE, OUT, 3)
            s += circle(x + 1, Y + 2.5, 4, OUT, None)
            s += path(f"M{x-8},{Y} A8,8 0 0 1 {x+8},{Y} Z", "#00000000", None)
        s += path(f"M{L-8},{Y} C{L-8},{Y-11} {L+8},{Y-11} {L+8},{Y} Z", "SKIN", OUT, 3)
        s += path(f"M{R-8},{Y} C{R-8},{Y-11} {R+8},{Y-11} {R+8},{Y} Z", "SKIN", OUT, 3)
        return s
    return ""


def mouth_svg(style):
    if style == "smile":
        return line("M50,91 Q60,101 70,91", OUT, 3.5)
    if style == "grin":
        return (path("M47,89 L73,89 Q72,104 60,104 Q48,104 47,89 Z", "#8b2a3a", OUT, 3)
                + path("M49.5,90.5 L70.5,90.5 L70,94 L50,94 Z", WHITE, None)
                + ellipse(60, 100, 6, 3, "#ff8a8a", None))
    if style == "smirk":
        return line("M51,93 Q62,98 70,89", OUT, 3.5)
    if style == "teeth":
        return (rect(55, 93, 4.5, 5.5, WHITE, 1, OUT, 1.8) + rect(60.5, 93, 4.5, 5.5, WHITE,
                1, OUT, 1.8) + line("M49,90 Q60,98 71,90", OUT, 3.5))
    if style == "fangs":
        return (poly([(52, 93.5), (55, 93.5), (53.5, 99)], WHITE, OUT, 1.5)
                + poly([(65, 93.5), (68, 93.5), (66.5, 99)], WHITE, OUT, 1.5)
                + line("M49,90 Q60,98 71,90", OUT, 3.5))
    if style == "small":
        return line("M55,93 Q60,97 65,93", OUT, 3)
    return ""


def brows_svg(style, colour):
    if style == "thick":
        return (line("M39,63 L54,61", colour, 5.5) + line("M66,61 L81,63", colour, 5.5))
    if style == "raised":
        return (line("M39,64 L54,63", OUT, 4.5) + line("M66,59 Q73,54 81,58", OUT, 4.5))
    if style == "white":
        return (line("M39,63 Q46,58 54,62", "#f4f4f4", 5, ' opacity="1"')
                + line("M66,62 Q74,58 81,63", "#f4f4f4", 5))
    return ""


def ears_svg(skin, pointy=False):
    if pointy:
        return (path("M30,70 L6,56 L28,92 Z", skin) + path("M90,70 L114,56 L92,92 Z", skin))
    return (circle(26, 80, 8, skin) + circle(94, 80, 8, skin)
            + line("M24,77 Q28,80 25,84", shade(skin, -0.25), 2.5)
            + line("M96,77 Q92,80 95,84", shade(skin, -0.25), 2.5))


def hair_back(c):
    s, h = c["hair"], c["hair_c"]
    if s == "long":
        return path("M21,112 L20,72 C20,34 100,34 100,72 L99,112 C96,120 86,120 84,112 "
                    "C82,104 38,104 36,112 C34,120 24,120 21,112 Z", h)
    if s == "longbangs":
        return path("M19,114 L19,72 C19,33 101,33 101,72 L101,114 C101,121 89,121 88,114 "
                    "C86,106 34,106 32,114 C31,121 19,121 19,114 Z", h)
    if s == "bob":
        return path("M18,100 L19,70 C20,34 100,34 101,70 L102,100 C92,106 84,100 80,104 "
                    "L40,104 C36,100 28,106 18,100 Z", h)
    if s == "ponytail":
        return (path("M90,54 C112,56 118,84 108,106 C104,114 96,112 100,100 "
                     "C104,88 100,72 86,66 Z", h)
                + circle(92, 58, 6, "#ff5c8a"))
    if s == "pigtails":
        ribbon = c["hat_c"] or "#ff5c8a"
        return (path("M28,72 C8,72 4,104 14,116 C20,108 24,100 30,92 Z", h)
                + path("M92,72 C112,72 116,104 106,116 C100,108 96,100 90,92 Z", h)
                + circle(27, 74, 6, ribbon) + circle(93, 74, 6, ribbon))
    if s == "afro":
        pts = []
        for i in range(14):
            a = math.radians(180 + i * 360 / 14)
            r = 50 if i % 2 == 0 else 44
            pts.append((60 + r * math.cos(a), 60 + 0.9 * r * math.sin(a)))
        return path(smooth_closed(pts), h)
    if s == "bun":
        return circle(60, 34, 15, h) + line("M50,30 Q60,24 70,30", shade(h, -0.3), 2.5)
    if s == "granny":
        return circle(60, 36, 14, h) + line("M52,32 Q60,27 68,32", shade(h, -0.3), 2.5)
    if s == "buns2":
        return circle(30, 46, 13, h) + circle(90, 46, 13, h)
    if s == "messy":
        return path("M20,104 L21,72 C22,34 98,34 99,72 L100,104 L92,98 L86,106 L80,98 "
                    "L40,98 L34,106 L28,98 Z", h)
    if s == "wild":
        return path("M22,86 L4,80 L16,70 L2,58 L18,54 L10,38 L28,42 L30,24 L44,34 L52,16 "
                    "L60,30 L70,14 L76,32 L92,22 L92,42 L110,38 L102,54 L118,58 L104,70 "
                    "L116,80 L98,86 L92,60 L28,60 Z", h)
    return ""


def hair_front(c):
    s, h = c["hair"], c["hair_c"]
    dark = shade(h, -0.3)
    cap = ("M25,80 C20,45 42,33 60,34 C78,33 100,45 95,80 C92,66 86,58 78,55 "
           "C66,62 50,61 40,55 C32,60 27,68 25,80 Z")
    if s in ("short", "afro_front"):
        return path(cap, h)
    if s == "afro":
        return path("M24,80 C18,44 40,30 60,30 C80,30 102,44 96,80 C94,66 90,60 86,56 "
                    "C80,60 76,56 72,58 C66,54 62,58 56,55 C50,59 44,55 38,58 C34,56 28,64 "
                    "24,80 Z", h)
    if s in ("long", "bob"):
        return path("M24,82 C18,44 42,33 60,34 C78,33 102,44 96,82 C92,66 84,56 64,52 "
                    "C62,56 58,56 56,52 C36,56 28,66 24,82 Z", h)
    if s == "longbangs":
        return path("M23,96 C18,44 40,33 60,34 C80,33 102,44 97,96 C93,84 92,74 90,64 "
                    "L30,64 C28,74 27,84 23,96 Z", h)
    if s in ("ponytail", "pigtails", "bun", "granny", "buns2"):
        return path("M25,80 C20,45 42,33 60,34 C78,33 100,45 95,80 C90,62 76,52 60,50 "
                    "C44,52 30,62 25,80 Z", h) + line("M60,36 L60,50", dark, 2.5)
    if s == "spiky":
        return path("M25,80 L20,56 L30,60 L26,38 L40,46 L42,26 L54,40 L60,20 L66,40 L78,26 "
                    "L80,46 L94,38 L90,60 L100,56 L95,80 C90,66 84,58 60,56 C36,58 30,66 "
                    "25,80 Z", h)
    if s == "baldsides":
        return (path("M24,86 C20,74 22,66 28,60 C30,68 32,74 32,84 Z", h)
                + path("M96,86 C100,74 98,66 92,60 C90,68 88,74 88,84 Z", h))
    if s == "quiff":
        return path("M25,80 C20,50 30,38 40,34 C44,20 62,10 84,16 C76,20 74,24 78,30 "
                    "C92,36 100,52 95,80 C90,64 80,56 62,54 C46,56 30,64 25,80 Z", h)
    if s == "slick":
        return (path("M25,78 C20,44 42,33 60,34 C78,33 100,44 95,78 C92,62 84,54 74,50 "
                     "L44,50 C34,54 28,62 25,78 Z", h)
                + line("M44,50 C48,42 56,38 66,38", dark, 2.5)
                + path("M70,40 C78,40 86,44 90,52", "none", "#ffffff", 2.5,
                       ' opacity="0.6"'))
    if s == "widow":
        return path("M25,80 C20,44 42,32 60,33 C78,32 100,44 95,80 C92,64 84,54 72,52 "
                    "L60,64 L48,52 C36,54 28,64 25,80 Z", h)
    if s == "sidepart":
        return (path("M25,82 C20,44 42,33 60,34 C78,33 100,44 95,82 C93,66 90,58 84,54 "
                     "C70,56 50,58 36,50 C30,58 26,68 25,82 Z", h)
                + line("M40,48 C48,40 56,38 62,36", dark, 2.5))
    if s == "messy":
        return path("M24,84 C18,44 42,33 60,34 C78,33 102,44 96,84 L90,70 L86,78 L80,64 "
                    "L72,72 L66,60 L58,70 L52,58 L46,70 L40,62 L34,76 L30,66 Z", h)
    if s == "wild":
        return path("M28,70 C26,50 40,40 60,40 C80,40 94,50 92,70 C86,60 78,54 60,54 "
                    "C42,54 34,60 28,70 Z", h)
    if s == "mohawk":
        cols = ["#e03131", "#ff8c1a", "#ffd23f", "#2ecc71", "#2f80ed", "#9b59d0"]
        s2 = path("M27,76 C24,50 42,40 60,40 C78,40 96,50 93,76 C88,60 76,52 60,52 "
                  "C44,52 32,60 27,76 Z", shade(c["skin"], -0.18), None, 0,
                  ' opacity="0.55"')
        xs = [40, 46, 52, 58, 64, 70, 76]
        for i, x in enumerate(xs[:-1]):
            top = 16 if i in (2, 3) else (22 if i in (1, 4) else 30)
            s2 += poly([(x, 50), (x + 3, top), (x + 9, 50)], cols[i])
        return s2
    return ""


def hat_svg(c):
    t, a, b = c["hat"], c["hat_c"], c["hat_c2"]
    if not t:
        return ""
    if t == "cap":
        return (path("M24,66 C22,30 98,30 96,66 Z", a)
                + line("M60,36 L60,64", shade(a, -0.3), 2.5)
                + circle(60, 35, 4, shade(a, -0.2), OUT, 2.5)
                + path("M20,64 Q60,52 100,64 Q102,73 60,71 Q18,73 20,64 Z", shade(a, -0.15)))
    if t == "sunhat":
        return (ellipse(60, 56, 57, 12, a)
                + path("M32,57 C32,24 88,24 88,57 Z", a)
                + path("M32.5,48 L87.5,48 L88,57 L32,57 Z", b, OUT, 3)
                + line("M12,56 Q60,66 108,56", shade(a, -0.2), 2.5))
    if t == "fedora":
        return (ellipse(60, 53, 50, 10, a)
                + path("M33,54 L37,28 Q48,20 60,27 Q72,20 83,28 L87,54 Z", a)
                + path("M35,44 L85,44 L87,54 L33,54 Z", b, OUT, 3))
    if t == "cowboy":
        return (path("M33,54 L35,20 Q47,14 60,22 Q73,14 85,20 L87,54 Z", a)
                + path("M34,44 L86,44 L87,53 L33,53 Z", b, OUT, 3)
                + path("M4,40 C16,66 104,66 116,40 C108,52 92,56 60,56 C28,56 12,52 4,40 Z",
                       a))
    if t == "tophat":
        return (ellipse(60, 50, 42, 8, a)
                + path("M38,50 L36,6 L84,6 L82,50 Z", a)
                + path("M37.3,34 L82.7,34 L82.2,44 L37.8,44 Z", shade(a, -0.35), OUT, 3)
                + rect(53, 33, 14, 12, b, 2, OUT, 3)
                + clover(72, 20, 5, "#6ee36e"))
    if t == "beret":
        return (ellipse(58, 46, 40, 14, a, extra=' transform="rotate(-8 58 46)"')
                + line("M58,31 L60,24", OUT, 4))
    if t == "santa":
        return (path("M24,60 C26,22 60,6 96,26 C108,34 110,48 106,58 C100,44 92,40 86,42 "
                     "L90,60 Z", a)
                + rect(20, 50, 80, 16, "#f4f4f4", 8)
                + circle(106, 60, 9, "#f4f4f4"))
    if t == "elf":
        return (path("M26,60 Q44,30 36,8 Q70,22 94,60 Z", a)
                + path("M24,58 L96,58 L94,66 L26,66 Z", b, OUT, 3)
                + circle(36, 8, 6, "#ffd23f"))
    if t == "hardhat":
        return (path("M24,62 C24,22 96,22 96,62 Z", a)
                + path("M54,28 L66,28 L68,62 L52,62 Z", shade(a, 0.35), OUT, 3)
                + rect(14, 58, 92, 9, shade(a, -0.1), 4))
    if t == "tam":
        clip = '<clipPath id="tamclip"><ellipse cx="60" cy="42" rx="50" ry="22"/></clipPath>'
        bands = (rect(0, 20, 120, 15, a, stroke=None) + rect(0, 35, 120, 14, b, stroke=None)
                 + rect(0, 49, 120, 20, "#2ea84f", stroke=None))
        return (clip + f'<g clip-path="url(#tamclip)">{bands}</g>'
                + ellipse(60, 42, 50, 22, "none")
                + rect(26, 56, 68, 9, "#2f2a36", 4))
    if t == "propeller":
        cols = [a, "#ffd23f", "#2f80ed", "#2ecc71"]
        s = ""
        segs = [(24, 36), (36, 60), (60, 84), (84, 96)]
        for i, (x0, x1) in enumerate(segs):
            s += path(f"M{x0},62 L{x0 + (60 - x0) * 0.3 if x0 < 60 else x0},40 L60,30 "
                      f"L{x1},40 L{x1},62 Z", cols[i], None)
        dome = "M24,62 C22,26 98,26 96,62 Z"
        clip = f'<clipPath id="propclip"><path d="{dome}"/></clipPath>'
        strips = "".join(rect(24 + i * 18, 20, 18, 44, cols[i % 4], stroke=None)
                         for i in range(4))
        return (clip + f'<g clip-path="url(#propclip)">{strips}</g>' + path(dome, "none")
                + rect(20, 58, 80, 8, shade(a, -0.2), 4)
                + line("M60,30 L60,18", OUT, 4)
                + ellipse(46, 16, 14, 4.5, "#ffd23f", OUT, 3)
                + ellipse(74, 16, 14, 4.5, "#2f80ed", OUT, 3)
                + circle(60, 16, 4, a, OUT, 3))
    if t == "crown":
        return (path("M30,58 L26,24 L42,38 L60,14 L78,38 L94,24 L90,58 Z", a)
                + circle(60, 44, 5, b, OUT, 3) + circle(42, 48, 3.5, "#2f80ed", OUT, 2.5)
                + circle(78, 48, 3.5, "#2ecc71", OUT, 2.5)
                + circle(26, 24, 3.5, a, OUT, 2.5) + circle(94, 24, 3.5, a, OUT, 2.5)
                + circle(60, 14, 4, a, OUT, 2.5))
    if t == "ranger":
        return (ellipse(60, 54, 52, 9, a)
                + path("M35,54 L42,28 L52,22 L60,28 L68,22 L78,28 L85,54 Z", a)
                + path("M36,46 L84,46 L85,54 L35,54 Z", b, OUT, 3))
    if t == "pith":
        return (ellipse(60, 58, 48, 10, a)
                + path("M29,58 C29,18 91,18 91,58 Z", a)
                + path("M30,50 L90,50 L91,58 L29,58 Z", b, OUT, 3)
                + circle(60, 23, 4, b, OUT, 2.5))
    if t == "flatcap":
        return (path("M22,62 C18,38 46,30 68,32 C94,34 106,48 100,62 Z", a)
                + "".join(circle(30 + (i * 13) % 66, 40 + (i * 7) % 18, 1.6,
                                 shade(a, -0.3), None) for i in range(14))
                + path("M22,62 Q60,74 100,60 Q60,64 22,62 Z", shade(a, -0.2)))
    if t == "headband":
        return (path("M25,56 Q60,46 95,56 L95,64 Q60,54 25,64 Z", a)
                + path("M94,58 L112,52 L108,62 Z", a) + path("M94,60 L110,70 L100,72 Z", a))
    if t == "headphones":
        return (line("M22,76 C18,28 102,28 98,76", OUT, 11)
                + line("M22,76 C18,28 102,28 98,76", a, 5)
                + rect(12, 66, 18, 30, a, 8) + rect(90, 66, 18, 30, a, 8))
    if t == "bow":
        return (path("M76,44 L96,30 L100,54 Z", a) + path("M76,44 L60,28 L56,52 Z", a)
                + circle(77, 43, 6, shade(a, -0.2)))
    if t == "flower":
        s = ""
        for i in range(5):
            ang = math.radians(i * 72 - 90)
            s += circle(30 + 9 * math.cos(ang), 50 + 9 * math.sin(ang), 8, a, OUT, 3)
        return s + circle(30, 50, 5, b, OUT, 3)
    if t == "bee":
        dome = "M24,66 C22,30 98,30 96,66 Z"
        clip = f'<clipPath id="beeclip"><path d="{dome}"/></clipPath>'
        stripes = "".join(rect(0, y, 120, 7, b, stroke=None) for y in (40, 54))
        return (line("M48,40 C44,26 36,20 30,14", OUT, 4) + circle(30, 14, 6, b)
                + line("M72,40 C76,26 84,20 90,14", OUT, 4) + circle(90, 14, 6, b)
                + path(dome, a) + clip + f'<g clip-path="url(#beeclip)">{stripes}</g>'
                + path(dome, "none"))
    return ""


def clover(cx, cy, r, colour):
    s = ""
    for dx, dy in ((-1, 0), (1, 0), (0, -1)):
        s += circle(cx + dx * r * 0.9, cy + dy * r * 0.9, r, colour, OUT, 2)
    return s + line(f"M{cx},{cy} L{cx + 1},{cy + r * 2}", OUT, 2)


def face_extras(c, layer):
    """Extras drawn over the face ("face") or after the hair and hat ("top")."""
    s = ""
    ex = c["extras"]
    hc = c["hair_c"]
    if layer == "under_mouth":
        if "beard" in ex:
            beard_c = hc
            s += path("M24,76 C22,116 44,127 60,127 C76,127 98,116 96,76 C90,92 80,97 60,97 "
                      "C40,97 30,92 24,76 Z", beard_c)
            s += path("M60,88 C52,82 40,84 37,93 C46,90 54,93 60,92 C66,93 74,90 83,93 "
                      "C80,84 68,82 60,88 Z", beard_c)
        if "beard_short" in ex:
            s += path("M26,82 C26,108 44,116 60,116 C76,116 94,108 94,82 C88,94 78,98 60,98 "
                      "C42,98 32,94 26,82 Z", hc)
        if "stubble" in ex:
            s += path("M30,88 C34,108 48,111 60,111 C72,111 86,108 90,88 C84,98 72,100 "
                      "60,100 C48,100 36,98 30,88 Z", shade(c["skin"], -0.35), None, 0,
                      ' opacity="0.35"')
        return s
    if layer == "face":
        if "freckles" in ex:
            for (x, y) in ((36, 86), (41, 89), (38, 92), (84, 86), (79, 89), (82, 92)):
                s += circle(x, y, 1.4, "#b5652f", None)
        if "moustache" in ex:
            s += path("M60,87 C52,80 40,82 37,91 C46,88 54,92 60,90 C66,92 74,88 83,91 "
                      "C80,82 68,80 60,87 Z", hc)
        if "curlmous" in ex:
            s += line("M60,88 Q50,83 44,88 Q41,91 40,87", OUT, 3.5)
            s += line("M60,88 Q70,83 76,88 Q79,91 80,87", OUT, 3.5)
        if "earrings" in ex:
            s += circle(26, 94, 3.5, "#ffd23f", OUT, 2) + circle(94, 94, 3.5, "#ffd23f",
                                                                 OUT, 2)
        return s
    if layer == "eyes":
        if "glasses_round" in ex:
            s += circle(47, 76, 11, "#ffffff33", "#8e6fb8", 3.5)
            s += circle(73, 76, 11, "#ffffff33", "#8e6fb8", 3.5)
            s += line("M58,75 Q60,72 62,75", "#8e6fb8", 3)
        if "glasses_square" in ex:
            s += rect(34, 66, 25, 20, "#ffffff40", 5, OUT, 5)
            s += rect(61, 66, 25, 20, "#ffffff40", 5, OUT, 5)
            s += line("M59,74 L61,74", OUT, 4)
        if "sunglasses" in ex:
            s += path("M33,70 L58,70 Q58,84 46,84 Q34,84 33,70 Z", "#20303c")
            s += path("M62,70 L87,70 Q86,84 74,84 Q62,84 62,70 Z", "#20303c")
            s += line("M58,71 L62,71", OUT, 3)
            s += line("M38,74 L44,74", "#9fd3ff", 2.5) + line("M67,74 L73,74", "#9fd3ff", 2.5)
        if "heartglasses" in ex:
            for x in (47, 73):
                s += path(f"M{x},{85} C{x-14},{76} {x-12},{64} {x},{70} "
                          f"C{x+12},{64} {x+14},{76} {x},{85} Z", "#ff2d7a", OUT, 3.5)
                s += circle(x - 4, 72, 2, "#ffffff", None, 0, ' opacity="0.8"')
            s += line("M56,73 L64,73", OUT, 3)
        if "goggles" in ex:
            s += line("M24,74 L96,74", "#5a4a3a", 8)
            s += circle(47, 75, 11, "#9ef0c8", OUT, 4) + circle(73, 75, 11, "#9ef0c8", OUT, 4)
            s += circle(44, 72, 3, WHITE, None) + circle(70, 72, 3, WHITE, None)
            s += circle(48, 77, 3.5, OUT, None) + circle(74, 77, 3.5, OUT, None)
        if "monocle" in ex:
            s += circle(73, 76, 11, "#ffffff30", "#e0a800", 3.5)
            s += line("M84,78 Q90,96 84,110", "#e0a800", 2)
        return s
    if layer == "top":
        if "shine" in ex:
            s += ellipse(44, 54, 9, 5, WHITE, None, 0,
                         ' opacity="0.55" transform="rotate(-30 44 54)"')
        if "cheeks_big" in ex:
            pass
        return s
    return ""


def head_content(c):
    skin = c["skin"]
    special = c["head"]
    s = ""
    if special == "pumpkin":
        orange, dark = "#f28c28", "#c9661a"
        s += ellipse(38, 78, 24, 32, orange) + ellipse(82, 78, 24, 32, orange)
        s += ellipse(60, 77, 26, 36, orange)
        s += line("M49,46 Q45,77 49,110", dark, 2.5) + line("M71,46 Q75,77 71,110", dark, 2.5)
        s += path("M56,44 C55,34 58,28 64,24 L68,28 C63,32 62,37 63,44 Z", "#6b8e23")
        s += path("M64,30 C72,20 86,22 90,30 C82,34 72,36 64,30 Z", "#5cb85c")
        glow = "#ffd23f"
        s += poly([(38, 82), (45, 68), (52, 82)], glow, OUT, 3.5)
        s += poly([(68, 82), (75, 68), (82, 82)], glow, OUT, 3.5)
        s += path("M40,92 Q60,112 80,92 L74,96 L70,92 L64,97 L58,92 L52,97 L46,92 Z",
                  glow, OUT, 3.5)
        return s
    if special == "robot":
        metal = "#b8c4cc"
        s += line("M60,44 L60,20", OUT, 4) + circle(60, 18, 6.5, "#e03131")
        s += circle(24, 78, 7, "#8e9aa3") + circle(96, 78, 7, "#8e9aa3")
        s += rect(28, 44, 64, 64, metal, 14)
        s += rect(36, 58, 48, 38, "#24313a", 9, OUT, 3)
        s += rect(43, 66, 10, 12, "#5ff2ff", 3, None) + rect(67, 66, 10, 12, "#5ff2ff", 3, None)
        s += line("M48,85 Q60,93 72,85", "#5ff2ff", 3.5)
        for (x, y) in ((34, 50), (86, 50), (34, 102), (86, 102)):
            s += circle(x, y, 2.2, "#7d8991", None)
        return s
    hood = special == "hood"
    if hood:
        hc = c["hat_c"]
        s += path("M14,122 C8,56 28,22 60,22 C92,22 112,56 106,122 Z", hc)
    if special == "astro":
        s += circle(60, 74, 48, "#f4f6f8")
    s += hair_back(c)
    if not hood and special != "astro":
        s += ears_svg(skin, "pointyears" in c["extras"])
    s += circle(HCX, HCY, HR, skin)
    if special == "stone":
        s += line("M36,56 L44,64 L42,72", shade(skin, -0.35), 2.5)
        s += line("M82,92 L74,98 L76,104", shade(skin, -0.35), 2.5)
        s += circle(82, 62, 3, shade(skin, -0.15), None) + circle(40, 98, 2.5,
                                                                  shade(skin, -0.15), None)
        s += path("M40,46 C44,36 56,34 60,42 C64,34 76,36 80,46 C70,44 50,44 40,46 Z",
                  c["top2"], OUT, 3)
    if special == "gold":
        s += circle(HCX, HCY, HR - 6, "none", shade(skin, 0.4), 2, ' opacity="0.6"')
    s += face_extras(c, "under_mouth")
    s += eyes_svg(c["eyes"]).replace("SKIN", skin)
    s += brows_svg(c["brows"], c["hair_c"])
    # nose, cheeks, mouth
    s += line("M57,84 Q60,87 63,84", shade(skin, -0.35), 2.5)
    cheek_r = 7 if "cheeks_big" in c["extras"] else 5.5
    s += ellipse(37, 88, cheek_r, cheek_r * 0.65, CHEEK, None, 0, ' opacity="0.45"')
    s += ellipse(83, 88, cheek_r, cheek_r * 0.65, CHEEK, None, 0, ' opacity="0.45"')
    s += face_extras(c, "face")
    s += mouth_svg(c["mouth"])
    s += face_extras(c, "eyes")
    s += hair_front(c)
    if hood:
        s += path("M14,122 C8,56 28,22 60,22 C92,22 112,56 106,122 Z "
                  "M60,44 C40,44 27,58 27,80 C27,100 42,114 60,114 C78,114 93,100 93,80 "
                  "C93,58 80,44 60,44 Z", c["hat_c"], OUT, SW, ' fill-rule="evenodd"')
        s += path("M60,48 C42,48 31,60 31,80", "none", shade(c["hat_c"], -0.35), 4)
    s += hat_svg(c)
    s += face_extras(c, "top")
    if special == "astro":
        ring = ("M60,26 A48,48 0 1 1 59.99,26 Z M60,36 A38,38 0 1 0 60.01,36 Z")
        s += circle(60, 74, 38, "#9fd8ff", None, 0, ' opacity="0.28"')
        s += path("M34,58 C40,46 50,40 62,39", "none", WHITE, 5, ' opacity="0.85"')
        s += path(ring, "#f4f6f8", OUT, SW, ' fill-rule="evenodd"')
        s += rect(86, 46, 12, 8, "#e03131", 3, OUT, 2.5, ' transform="rotate(40 92 50)"')
    return s


# --- torso -----------------------------------------------------------------

def torso_content(c):
    st, a, b, cc = c["torso"], c["top"], c["top2"], c["top3"]
    skin, pants = c["skin"], c["pants"]
    inner = ""      # drawn inside the torso clip
    over = ""       # drawn after the outline (things that stick out)
    under = ""      # drawn before the body (behind it)
    belt = c["belt"] or shade(pants, -0.35)
    full_coat = st in ("labcoat", "santa", "robe", "trench", "stone", "dress", "kilt",
                       "spacesuit_skip")

    inner += rect(0, 0, 80, 112, a, stroke=None)
    if not full_coat:
        inner += rect(0, 84, 80, 30, pants, stroke=None)
        inner += rect(0, 79, 80, 7, belt, stroke=None)
        inner += line("M40,92 L40,108", OUT, 3, ' opacity="0.55"')

    def neckline(kind):
        if kind == "crew":
            return path("M29,4 Q40,18 51,4 Z", skin, OUT, 3)
        if kind == "v":
            return path("M29,4 L40,22 L51,4 Z", skin, OUT, 3)
        if kind == "collar":
            return (path("M30,4 L40,16 L50,4 Z", skin, OUT, 3)
                    + poly([(26, 4), (40, 16), (30, 22)], shade(a, -0.15), OUT, 3)
                    + poly([(54, 4), (40, 16), (50, 22)], shade(a, -0.15), OUT, 3))
        return ""

    if st == "tee":
        inner += neckline("crew")
    elif st == "tee_band":
        inner += rect(0, 34, 80, 12, b, stroke=None) + neckline("crew")
        inner += line("M0,34 L80,34 M0,46 L80,46", OUT, 2.5)
    elif st == "tee_heart":
        inner += neckline("crew")
        inner += path("M40,64 C24,52 26,36 40,44 C54,36 56,52 40,64 Z", b, OUT, 3)
    elif st == "track":
        inner += rect(8, 0, 6, 80, b, stroke=None) + rect(66, 0, 6, 80, b, stroke=None)
        inner += line("M40,10 L40,79", OUT, 3) + rect(36, 10, 8, 6, "#cfd3d8", 1, OUT, 2)
        inner += path("M28,4 L40,12 L52,4 Z", shade(a, -0.2), OUT, 3)
    elif st == "hoodie":
        inner += path("M22,56 L58,56 L64,78 L16,78 Z", shade(a, -0.12), OUT, 3)
        inner += line("M24,3 Q40,22 56,3", shade(a, -0.25), 6)
        inner += line("M34,14 L33,34 M46,14 L47,34", WHITE, 2.5)
    elif st == "tank":
        inner += path("M0,0 L24,0 L24,34 L0,34 Z", skin, None)
        inner += path("M56,0 L80,0 L80,34 L56,34 Z", skin, None)
        inner += path("M24,0 L24,26 M56,0 L56,26", "none", OUT, 3)
        inner += path("M28,0 Q40,22 52,0 Z", skin, OUT, 3)
        inner += path("M24,24 C30,30 50,30 56,24", "none", OUT, 0)
        inner += line("M24,30 L24,2 M56,30 L56,2", OUT, 3)
        inner += poly(star_pts(40, 54, 10, 4.5), "#ff8c1a", OUT, 2.5)
    elif st == "muscle":
        inner += path("M0,0 L22,0 L22,40 L0,40 Z", skin, None)
        inner += path("M58,0 L80,0 L80,40 L58,40 Z", skin, None)
        inner += path("M26,0 Q40,30 54,0 Z", skin, OUT, 3)
        inner += line("M22,40 L22,2 M58,40 L58,2", OUT, 3)
        inner += line("M28,46 Q34,52 40,46 Q46,52 52,46", shade(a, -0.35), 2.5)
        inner += line("M40,56 L40,72", shade(a, -0.35), 2.5)
    elif st == "stripes":
        for y in range(8, 80, 14):
            inner += rect(0, y, 80, 7, b, stroke=None)
        inner += neckline(c["neck"] if c["neck"] != "none" else "crew")
    elif st == "plaid":
        for x in range(4, 80, 18):
            inner += rect(x, 0, 8, 80, b, stroke=None, extra=' opacity="0.45"')
        for y in range(6, 80, 18):
            inner += rect(0, y, 80, 8, b, stroke=None, extra=' opacity="0.45"')
        for x in range(10, 80, 18):
            inner += line(f"M{x},0 L{x},80", shade(a, 0.45), 1.2)
        inner += line("M40,14 L40,79", OUT, 2.5)
        inner += "".join(circle(40, y, 2, WHITE, OUT, 1.2) for y in (28, 46, 64))
        inner += neckline("collar")
    elif st == "blouse":
        inner += neckline("collar") + line("M40,16 L40,79", OUT, 2.5)
        inner += "".join(circle(40, y, 2.2, WHITE, OUT, 1.2) for y in (30, 46, 62))
        inner += rect(50, 30, 12, 12, shade(a, -0.15), 2, OUT, 2.5)
    elif st == "trench":
        inner += path("M26,3 L40,34 L54,3 Z", "#e9e3d6", OUT, 3)
        inner += path("M40,30 L40,34 L46,28", "#3a3a44", OUT, 2.5)
        inner += poly([(24, 3), (36, 30), (28, 40), (18, 10)], shade(a, -0.12), OUT, 3)
        inner += poly([(56, 3), (44, 30), (52, 40), (62, 10)], shade(a, -0.12), OUT, 3)
        inner += rect(0, 66, 80, 9, b, stroke=None) + line("M0,66 L80,66 M0,75 L80,75",
                                                             OUT, 2.5)
        inner += rect(34, 64, 12, 13, "#e0c07a", 2, OUT, 2.5)
        inner += line("M44,34 L44,108", OUT, 2.5)
        inner += "".join(circle(x, y, 2.4, b, OUT, 1.5) for x in (34, 52) for y in (46, 58))
    elif st == "leather":
        inner += path("M30,0 L50,0 L46,80 L34,80 Z", b, None)
        inner += path("M30,0 L24,20 L34,80 M50,0 L56,20 L46,80", "none", OUT, 3)
        inner += poly([(28, 2), (40, 14), (30, 30), (20, 12)], shade(a, 0.12), OUT, 3)
        inner += poly([(52, 2), (40, 14), (50, 30), (60, 12)], shade(a, 0.12), OUT, 3)
        inner += line("M16,44 L26,44 M54,44 L64,44", "#9aa1a7", 2.5)
        inner += "".join(circle(x, 50, 1.8, "#cfd3d8", None) for x in (18, 22, 58, 62))
    elif st == "western":
        inner += neckline("collar")
        inner += path("M8,0 L30,0 L30,80 L8,80 Z", b, OUT, 3)
        inner += path("M50,0 L72,0 L72,80 L50,80 Z", b, OUT, 3)
        inner += poly(star_pts(20, 40, 8, 3.5), "#ffd23f", OUT, 2)
        inner += path("M27,2 L53,2 L40,22 Z", cc, OUT, 3)
        over += path("M36,14 L32,30 L40,22 L48,30 L44,14 Z", cc, OUT, 2.5)
    elif st == "hawaiian":
        inner += neckline("collar") + line("M40,16 L40,79", OUT, 2.5)
        for (x, y) in ((20, 34), (58, 26), (26, 64), (60, 60), (42, 46)):
            for i in range(5):
                ang = math.radians(i * 72)
                inner += circle(x + 4.5 * math.cos(ang), y + 4.5 * math.sin(ang), 3.6, b,
                                None)
            inner += circle(x, y, 2.5, "#ff8c1a", None)
        inner += line("M8,48 Q16,40 24,48 M50,76 Q58,70 66,76", "#2ecc71", 3)
    elif st == "scout":
        inner += path("M24,3 L56,3 L40,30 Z", b, OUT, 3)
        inner += circle(40, 22, 4, "#c0392b", OUT, 2.5)
        inner += rect(14, 36, 18, 16, shade(a, -0.12), 2, OUT, 2.5)
        inner += rect(48, 36, 18, 16, shade(a, -0.12), 2, OUT, 2.5)
        inner += line("M14,41 L32,41 M48,41 L66,41", OUT, 2)
        # a spork in the left pocket: the character's namesake
        inner += line("M24,38 L24,22", "#dfe6e9", 4.5) + line("M24,38 L24,22", OUT, 0.01)
        inner += path("M19,24 C19,14 29,14 29,24 Z", "#dfe6e9", OUT, 2)
        inner += line("M22,15 L22,12 M24,15 L24,11 M26,15 L26,12", "#dfe6e9", 2)
        inner += line("M22,24 L22,38 M26,24 L26,38", OUT, 1.2, ' opacity="0.5"')
        inner += circle(57, 60, 5, "#2f80ed", OUT, 2) + circle(23, 62, 5, "#e03131", OUT, 2)
    elif st == "suit":
        inner += path("M26,3 L40,40 L54,3 Z", WHITE, OUT, 3)
        inner += poly([(24, 3), (38, 40), (28, 46), (16, 12)], shade(a, 0.12), OUT, 3)
        inner += poly([(56, 3), (42, 40), (52, 46), (64, 12)], shade(a, 0.12), OUT, 3)
        inner += path("M31,9 L40,13 L49,9 L49,19 L40,15 L31,19 Z", b, OUT, 2.5)
        inner += circle(40, 14, 2.6, shade(b, -0.2), OUT, 2)
        inner += "".join(circle(40, y, 2.2, shade(a, 0.3), OUT, 1.2) for y in (52, 64))
        inner += path("M52,24 L60,24 L59,30 L53,30 Z", WHITE, OUT, 1.5)
    elif st == "labcoat":
        inner += rect(0, 84, 80, 30, a, stroke=None)
        inner += path("M28,3 L40,30 L52,3 Z", b, OUT, 3)
        inner += poly([(26, 3), (38, 32), (30, 40), (18, 10)], "#f1f1f6", OUT, 3)
        inner += poly([(54, 3), (42, 32), (50, 40), (62, 10)], "#f1f1f6", OUT, 3)
        inner += line("M40,30 L40,108", OUT, 2.5)
        inner += rect(48, 44, 16, 14, "#f1f1f6", 2, OUT, 2.5)
        inner += line("M52,44 L52,36 M56,44 L56,34 M60,44 L60,37", "#2f80ed", 3)
        inner += line("M56,44 L56,34", "#e03131", 3)
        inner += rect(14, 74, 16, 14, "#f1f1f6", 2, OUT, 2.5)
        inner += line("M0,100 L80,100", "#d6d6e0", 3)
    elif st == "santa":
        inner += rect(33, 0, 14, 112, "#f4f4f4", stroke=None)
        inner += line("M33,0 L33,112 M47,0 L47,112", OUT, 2.5)
        inner += rect(0, 94, 80, 18, "#f4f4f4", stroke=None) + line("M0,94 L80,94", OUT, 2.5)
        inner += rect(0, 64, 80, 12, BLACK, stroke=None)
        inner += rect(32, 61, 16, 18, "#ffd23f", 3, OUT, 3) + rect(37, 66, 6, 8,
                                                                    BLACK, 1, None)
        over += path("M12,6 Q40,22 68,6 L62,0 L18,0 Z", "#f4f4f4", OUT, 3)
    elif st == "elf":
        inner += rect(0, 86, 80, 30, c["pants"], stroke=None)
        inner += path("M0,74 L10,88 L20,74 L30,88 L40,74 L50,88 L60,74 L70,88 L80,74 "
                      "L80,66 L0,66 Z", b, OUT, 3)
        inner += rect(0, 56, 80, 9, BLACK, stroke=None) + rect(34, 53, 12, 14, "#ffd23f",
                                                               2, OUT, 2.5)
        inner += path("M22,3 L30,12 L40,4 L50,12 L58,3 Z", b, OUT, 3)
        inner += "".join(circle(40, y, 2.4, "#ffd23f", OUT, 1.5) for y in (22, 36))
    elif st == "kilt":
        inner += rect(0, 66, 80, 50, b, stroke=None)
        for x in range(2, 80, 16):
            inner += rect(x, 66, 6, 46, cc, stroke=None, extra=' opacity="0.7"')
        for y in (74, 90):
            inner += rect(0, y, 80, 5, cc, stroke=None, extra=' opacity="0.7"')
        for x in range(10, 80, 16):
            inner += line(f"M{x},66 L{x},108", "#ffd23f", 1.2)
        inner += line("M0,66 L80,66", OUT, 3)
        inner += rect(0, 60, 80, 7, BLACK, stroke=None) + line("M0,60 L80,60", OUT, 2.5)
        inner += path("M32,70 L48,70 L46,86 Q40,90 34,86 Z", "#8a5a2e", OUT, 2.5)
        inner += circle(40, 76, 2.5, "#ffd23f", None)
        inner += path("M26,4 Q40,14 54,4", "none", shade(a, -0.3), 6)
        for y in range(20, 58, 8):
            inner += line(f"M12,{y} L20,{y+4} L28,{y}", shade(a, 0.15), 2)
            inner += line(f"M52,{y} L60,{y+4} L68,{y}", shade(a, 0.15), 2)
    elif st == "robe":
        inner += path("M28,3 L40,26 L52,3 Z", shade(a, -0.3), OUT, 3)
        inner += line("M40,26 L40,108", shade(a, -0.3), 3)
        inner += line("M0,66 Q40,74 80,66", b, 6) + line("M0,66 Q40,74 80,66", OUT, 1.2,
                                                           ' opacity="0.6"')
        inner += line("M44,71 L46,92 M48,70 L52,90", b, 4)
        inner += circle(46, 94, 3, b, OUT, 1.5) + circle(52, 92, 3, b, OUT, 1.5)
        for x in (20, 60):
            inner += line(f"M{x},80 L{x - 2},108", shade(a, -0.2), 2)
    elif st == "stone":
        inner += path("M14,30 L22,40 L18,52", "none", shade(a, -0.4), 2.5)
        inner += path("M60,60 L52,70 L58,82 L54,94", "none", shade(a, -0.4), 2.5)
        inner += path("M30,86 L38,92 L36,100", "none", shade(a, -0.4), 2.5)
        inner += "".join(circle(x, y, r, shade(a, -0.12), None)
                         for (x, y, r) in ((50, 24, 6), (24, 70, 5), (62, 40, 3.5),
                                           (42, 54, 4)))
        inner += path("M8,10 C16,2 30,0 38,8 C32,14 20,16 8,10 Z", b, OUT, 2.5)
    elif st == "denim":
        inner += path("M32,0 L48,0 L48,80 L32,80 Z", b, None)
        inner += line("M32,0 L32,80 M48,0 L48,80", OUT, 3)
        inner += poly([(30, 2), (40, 12), (30, 24), (20, 10)], shade(a, -0.15), OUT, 3)
        inner += poly([(50, 2), (40, 12), (50, 24), (60, 10)], shade(a, -0.15), OUT, 3)
        inner += rect(12, 34, 16, 10, shade(a, -0.1), 2, OUT, 2.5)
        inner += rect(52, 34, 16, 10, shade(a, -0.1), 2, OUT, 2.5)
        inner += line("M12,40 L28,40 M52,40 L68,40", "#ffd23f", 1.2, ' stroke-dasharray="2 2"')
        inner += "".join(circle(30, y, 1.8, "#ffd23f", OUT, 1) for y in (34, 50, 66))
        inner += line("M4,76 L32,76 M48,76 L76,76", "#ffd23f", 1.2, ' stroke-dasharray="2 2"')
    elif st == "hivis":
        inner += neckline("crew")
        for y in (38, 60):
            inner += rect(0, y, 80, 7, b, stroke=None)
            inner += line(f"M0,{y} L80,{y} M0,{y+7} L80,{y+7}", OUT, 1.5)
        inner += rect(18, 0, 7, 38, b, stroke=None) + rect(55, 0, 7, 38, b, stroke=None)
        inner += line("M40,18 L40,79", shade(a, -0.3), 2.5)
    elif st == "cardigan":
        inner += path("M28,3 L40,26 L52,3 Z", b, OUT, 3)
        inner += line("M40,26 L40,79", OUT, 2.5)
        inner += "".join(circle(40, y, 2.5, b, OUT, 1.5) for y in (36, 50, 64))
        inner += "".join(circle(40 + 11 * math.cos(math.radians(a2)),
                                10 + 11 * math.sin(math.radians(a2)), 2.4, "#fffdf5",
                                OUT, 1.2) for a2 in range(20, 170, 24))
        inner += rect(14, 58, 14, 14, shade(a, -0.12), 2, OUT, 2.5)
        inner += rect(52, 58, 14, 14, shade(a, -0.12), 2, OUT, 2.5)
    elif st == "overalls":
        inner = rect(0, 0, 80, 112, b, stroke=None)
        inner += path("M30,4 Q40,16 50,4 Z", skin, OUT, 3)
        inner += rect(0, 84, 80, 30, a, stroke=None)
        inner += rect(20, 38, 40, 48, a, 4, OUT, 3)
        inner += line("M14,4 L24,40 M66,4 L56,40", OUT, 9) + line("M14,4 L24,40 M66,4 L56,40",
                                                                   a, 5)
        inner += circle(25, 42, 3, "#ffd23f", OUT, 1.5) + circle(55, 42, 3, "#ffd23f", OUT,
                                                                 1.5)
        inner += path("M32,52 L48,52 L48,62 Q40,66 32,62 Z", shade(a, -0.12), OUT, 2.5)
        inner += path("M40,62 C34,56 35,50 40,54 C45,50 46,56 40,62 Z", "#ff3f7f", None)
        inner += line("M40,90 L40,108", OUT, 3, ' opacity="0.55"')
    elif st == "jersey":
        inner += neckline("v")
        inner += path("M8,0 L24,0 L14,30 L8,30 Z", b, None)
        inner += path("M72,0 L56,0 L66,30 L72,30 Z", b, None)
        inner += g(digit_glyph("7", WHITE, 8, OUT, 6), "translate(26,26) scale(0.5)")
    elif st == "sweatervest":
        inner += path("M28,0 L40,24 L52,0 Z", WHITE, OUT, 3)
        inner += poly([(28, 0), (34, 10), (26, 12)], WHITE, OUT, 2)
        inner += poly([(52, 0), (46, 10), (54, 12)], WHITE, OUT, 2)
        inner += path("M37,8 L43,8 L45,30 L40,36 L35,30 Z", cc, OUT, 2)
        for i, x in enumerate(range(14, 80, 16)):
            for y in range(36, 84, 20):
                inner += poly([(x, y - 9), (x + 7, y), (x, y + 9), (x - 7, y)],
                              shade(a, -0.25) if (i + y // 20) % 2 else shade(a, 0.25),
                              None)
        inner += rect(48, 30, 14, 12, WHITE, 2, OUT, 2)
        inner += line("M52,30 L52,24 M57,30 L57,22", "#2f80ed", 2.5)
        inner += line("M57,30 L57,22", "#e03131", 2.5)
    elif st == "sweater":
        inner += path("M26,2 Q40,14 54,2", "none", shade(a, -0.25), 8)
        inner += rect(0, 70, 80, 10, shade(a, -0.2), stroke=None)
        for x in range(4, 80, 6):
            inner += line(f"M{x},71 L{x},79", shade(a, -0.4), 1.5)
        inner += path("M34,30 L46,30 L46,42 L40,38 L34,42 Z", "#ffffff", OUT, 2)
    elif st == "safari":
        inner += neckline("collar")
        inner += path("M28,4 L52,4 L40,20 Z", b, OUT, 3)
        inner += rect(12, 30, 18, 16, shade(a, -0.12), 2, OUT, 2.5)
        inner += rect(50, 30, 18, 16, shade(a, -0.12), 2, OUT, 2.5)
        inner += line("M12,36 L30,36 M50,36 L68,36", OUT, 2)
        inner += line("M40,18 L40,79", OUT, 2.5)
        inner += line("M0,56 L80,56", "#8a5a2e", 6) + rect(14, 52, 8, 10, "#8a5a2e", 2,
                                                            OUT, 2)
    elif st == "knit":
        inner += path("M26,2 Q40,14 54,2", "none", shade(a, -0.25), 8)
        inner += rect(0, 34, 80, 18, b, stroke=None)
        inner += line("M0,34 L80,34 M0,52 L80,52", OUT, 2)
        inner += line("M0,48 L8,38 L16,48 L24,38 L32,48 L40,38 L48,48 L56,38 L64,48 L72,38 "
                      "L80,48", "#e03131", 3)
        for x in range(8, 80, 12):
            inner += circle(x, 26, 2, b, None) + circle(x + 6, 62, 2, b, None)
    elif st == "cape":
        under += path("M5,6 L20,3 L22,24 Z", b) + path("M75,6 L60,3 L58,24 Z", b)
        inner += path("M28,0 L52,0 L50,80 L30,80 Z", WHITE, None)
        inner += line("M28,0 L30,80 M52,0 L50,80", OUT, 3)
        inner += path("M33,4 L40,12 L47,4", "none", OUT, 2.5)
        inner += circle(40, 22, 4, b, OUT, 2)
        inner += "".join(circle(40, y, 1.8, OUT, None) for y in (36, 48, 60))
        over += (path("M10,20 L4,3 L24,6 L32,14 Z", b) + path("M70,20 L76,3 L56,6 L48,14 Z",
                                                                b))
    elif st == "jacket":
        inner += path("M26,3 L40,34 L54,3 Z", WHITE, OUT, 3)
        inner += poly([(24, 3), (38, 34), (28, 42), (16, 12)], shade(a, 0.15), OUT, 3)
        inner += poly([(56, 3), (42, 34), (52, 42), (64, 12)], shade(a, 0.15), OUT, 3)
        inner += path("M33,10 L40,14 L47,10 L47,19 L40,15 L33,19 Z", a, OUT, 2)
        inner += "".join(circle(40, y, 2.6, b, OUT, 1.5) for y in (46, 58, 70))
        inner += clover(58, 56, 4, "#6ee36e")
        inner += rect(0, 78, 80, 8, BLACK, stroke=None) + rect(34, 76, 12, 12, b, 2, OUT, 2)
        inner += rect(37.5, 79.5, 5, 5, BLACK, 1, None)
    elif st == "cozy":
        for (x, y) in ((18, 58), (56, 66), (30, 80), (64, 44)):
            inner += path(f"M{x},{y} C{x+6},{y-8} {x+12},{y-6} {x+12},{y-10} "
                          f"C{x+14},{y-2} {x+8},{y+4} {x},{y} Z", cc, None)
        # a thick autumn scarf across the neck with one tail down the front
        over += path("M12,10 Q40,26 68,10 L68,22 Q40,38 12,22 Z", b)
        over += path("M46,26 L58,26 L60,62 L44,62 Z", b)
        over += line("M44,56 L60,56 M45,50 L59,50", shade(b, -0.3), 2)
        over += line("M46,62 L46,68 M50,62 L50,68 M54,62 L54,68 M58,62 L58,68",
                     b, 2.5)
    elif st == "circuit":
        for dpath in ("M8,20 L24,20 L30,26 L30,40", "M72,18 L56,18 L52,24",
                      "M10,60 L22,60 L26,54 L30,54", "M70,64 L56,64 L52,58",
                      "M40,6 L40,30", "M20,74 L36,74"):
            inner += line(dpath, b, 2.5)
        for (x, y) in ((8, 20), (30, 40), (52, 24), (10, 60), (70, 64), (40, 6), (20, 74),
                       (72, 18)):
            inner += circle(x, y, 2.6, b, OUT, 1.2)
        inner += rect(28, 34, 24, 24, "#26222c", 3, OUT, 2)
        for i in range(4):
            inner += line(f"M{31 + i * 6},34 L{31 + i * 6},30 M{31 + i * 6},58 "
                          f"L{31 + i * 6},62", "#dfe6e9", 1.8)
        inner += circle(40, 46, 3, "#5ff2ff", None)
    elif st == "poly":
        rnd = random.Random(37)
        cols = ["#e03131", "#ff8c1a", "#ffd23f", "#2ecc71", "#2f80ed", "#9b59d0", "#ff5ca8",
                "#16a3a3"]
        ys = [0, 20, 40, 60, 80]
        xs = [0, 20, 40, 60, 80]
        pts = {(i, j): (x + (rnd.uniform(-5, 5) if 0 < i < 4 else 0),
                        y + (rnd.uniform(-5, 5) if 0 < j < 4 else 0))
               for i, x in enumerate(xs) for j, y in enumerate(ys)}
        k = 0
        for i in range(4):
            for j in range(4):
                p00, p10, p01, p11 = pts[i, j], pts[i + 1, j], pts[i, j + 1], pts[i + 1, j + 1]
                inner += poly([p00, p10, p11], cols[k % 8], OUT, 1.5)
                inner += poly([p00, p11, p01], cols[(k + 3) % 8], OUT, 1.5)
                k += 1
        inner += neckline("crew")
    elif st == "bee":
        for y in (20, 44, 68):
            inner += rect(0, y, 80, 12, b, stroke=None)
        inner += path("M30,4 Q40,16 50,4 Z", skin, OUT, 3)
        under += (ellipse(11, 24, 7, 13, "#e8f6ff", OUT, 3,
                          ' opacity="0.9" transform="rotate(-25 11 24)"')
                  + ellipse(69, 24, 7, 13, "#e8f6ff", OUT, 3,
                            ' opacity="0.9" transform="rotate(25 69 24)"'))
    elif st == "dress":
        inner += rect(0, 60, 80, 60, cc, stroke=None)
        for x in range(6, 80, 12):
            inner += line(f"M{x},62 L{x - 3},108", shade(cc, -0.25), 2)
        inner += line("M0,60 L80,60", OUT, 2.5)
        inner += rect(0, 54, 80, 7, shade(a, -0.3), stroke=None)
        inner += path("M24,3 Q30,16 40,10 Q50,16 56,3 Z", b, OUT, 3)
        inner += line("M40,10 L40,26", "#8a5a2e", 1.5)
        inner += circle(40, 32, 8, "#e0903f", OUT, 3) + circle(40, 32, 5, "none",
                                                                "#a0522d", 1.5)
        inner += line("M38.5,29 L40,28 L40,36", "#a0522d", 1.8)
    elif st == "spacesuit":
        inner += rect(22, 26, 36, 24, "#dfe6e9", 4, OUT, 3)
        for i, col in enumerate(("#e03131", "#ffd23f", "#2f80ed")):
            inner += circle(30 + i * 10, 36, 3.5, col, OUT, 1.5)
        inner += rect(27, 42, 26, 4, "#26222c", 1, None)
        inner += circle(15, 62, 6, b, OUT, 2) + poly(star_pts(15, 62, 4, 1.8), WHITE, None)
        inner += line("M0,70 L80,70", "#c3ccd4", 3)
        inner += path("M24,2 Q40,14 56,2", "none", "#9aa7b3", 7)
    elif st == "gold":
        inner += path("M26,3 L40,30 L54,3 Z", b, OUT, 3)
        inner += poly([(24, 3), (38, 30), (28, 40), (16, 12)], shade(a, 0.2), OUT, 3)
        inner += poly([(56, 3), (42, 30), (52, 40), (64, 12)], shade(a, 0.2), OUT, 3)
        inner += poly(star_pts(40, 54, 11, 5), "#fff7c2", OUT, 2.5)
        inner += path("M14,20 C14,40 16,60 20,74", "none", b, 3, ' opacity="0.7"')
    clip = f'<clipPath id="torsoclip"><path d="{TORSO_PATH}"/></clipPath>'
    return (clip + under + f'<g clip-path="url(#torsoclip)">{inner}</g>'
            + path(TORSO_PATH, "none") + over)


# --- limbs -----------------------------------------------------------------

def limb_base(x, y0, y1, fill_w, colour):
    return line(f"M{x},{y0} L{x},{y1}", colour, fill_w)


def arm_content(c):
    x, y0 = ARM_PIVOT
    hx, hy = ARM_HAND
    wrist = hy - 10
    skin, sc, st = c["skin"], c["sleeve_c"], c["sleeve"]
    s = limb_base(x, y0, wrist, ARM_FILL + 2 * SW, OUT) + circle(hx, hy, 13 + SW, OUT, None)
    body = skin
    if st in ("long", "stone", "metal"):
        body = sc
    s += limb_base(x, y0, wrist, ARM_FILL, body)
    if st == "short":
        s += path(f"M{x - 12},{y0} L{x + 12},{y0} L{x + 12},{y0 + 26} L{x - 12},{y0 + 26} Z",
                  sc, None)
        s += circle(x, y0, 11.5, sc, None)
        s += line(f"M{x - 12},{y0 + 26} L{x + 12},{y0 + 26}", OUT, 3)
    elif st == "long":
        cuff = c["cuff"] or shade(sc, -0.2)
        s += rect(x - 11, wrist - 8, 22, 8, cuff, stroke=None)
        s += line(f"M{x - 11},{wrist - 8} L{x + 11},{wrist - 8}", OUT, 2.5)
        if c["torso"] == "bee":
            pass
    elif st == "stone":
        s += line(f"M{x - 5},{y0 + 14} L{x + 2},{y0 + 22} L{x - 2},{y0 + 30}",
                  shade(sc, -0.4), 2.5)
        s += circle(x + 3, y0 + 40, 3, shade(sc, -0.12), None)
    elif st == "metal":
        s += rect(x - 12, y0 + 24, 24, 8, shade(sc, -0.25), 3, OUT, 2.5)
        s += line(f"M{x - 6},{y0 + 4} L{x - 6},{y0 + 18}", WHITE, 2.5, ' opacity="0.6"')
    # the hand: a round mitt with a crease for the fingers
    s += circle(hx, hy, 13, c["glove"], None)
    s += line(f"M{hx - 6},{hy + 4} Q{hx},{hy + 9} {hx + 6},{hy + 4}",
              shade(c["glove"], -0.35), 2.5)
    if st == "long" and c["cuff"]:
        pass
    return s


def leg_content(c):
    x, y0 = LEG_PIVOT
    fx, fy = LEG_FOOT
    ankle = fy - 6
    skin, p, st = c["skin"], c["pants"], c["legs"]
    sock = c["sock"]
    s = limb_base(x, y0, ankle, LEG_FILL + 2 * SW, OUT)
    base = p if st in ("pants", "robe", "stone", "metal", "boots") else skin
    if st == "stripes":
        base = p
    s += limb_base(x, y0, ankle, LEG_FILL, base)
    w = LEG_FILL / 2
    if st == "pants":
        if c.get("legs_c2"):
            s += rect(x - w, ankle - 14, 2 * w, 8, c["legs_c2"], stroke=None)
        s += line(f"M{x - w},{ankle - 6} L{x + w},{ankle - 6}", shade(p, -0.35), 2.5)
    elif st == "shorts":
        s += rect(x - w, y0, 2 * w, 26, p, stroke=None) + circle(x, y0, w, p, None)
        s += line(f"M{x - w},{y0 + 26} L{x + w},{y0 + 26}", OUT, 3)
        if sock:
            s += rect(x - w, ankle - 16, 2 * w, 14, sock, stroke=None)
    elif st == "skirt":
        if sock:
            s += rect(x - w, y0 + 8, 2 * w, ankle - y0 - 8, sock, stroke=None)
        s += rect(x - w, y0, 2 * w, 18, p, stroke=None) + circle(x, y0, w, p, None)
        s += line(f"M{x - w},{y0 + 18} L{x + w},{y0 + 18}", OUT, 3)
    elif st == "kneesocks":
        s += rect(x - w, y0, 2 * w, 14, c["top2"] if c["torso"] == "kilt" else p,
                  stroke=None) if c["torso"] != "kilt" else ""
        if c["torso"] != "kilt":
            s += rect(x - w, y0, 2 * w, 24, p, stroke=None) + circle(x, y0, w, p, None)
            s += line(f"M{x - w},{y0 + 24} L{x + w},{y0 + 24}", OUT, 3)
        s += rect(x - w, ankle - 30, 2 * w, 30, sock, stroke=None)
        s += line(f"M{x - w},{ankle - 30} L{x + w},{ankle - 30}", OUT, 2.5)
        s += line(f"M{x - w},{ankle - 25} L{x + w},{ankle - 25}", shade(sock, -0.3), 2)
    elif st == "boots":
        s += rect(x - w - 2, ankle - 28, 2 * w + 4, 28, c["shoe"], 3, OUT, 3)
        s += rect(x - w - 2, ankle - 28, 2 * w + 4, 6, shade(c["shoe"], 0.3)
                  if c["name"] != "The Clause" else "#f4f4f4", 2, OUT, 3)
    elif st == "stripes":
        for yy in range(y0 + 8, ankle, 12):
            s += rect(x - w, yy, 2 * w, 6, sock, stroke=None)
    elif st == "robe":
        s += line(f"M{x - 4},{y0 + 6} L{x - 6},{ankle - 10}", shade(p, -0.25), 2)
        s += rect(x - w, ankle - 8, 2 * w, 10, skin, stroke=None)
    elif st == "stone":
        s += line(f"M{x + 4},{y0 + 18} L{x - 3},{y0 + 28} L{x + 2},{y0 + 38}",
                  shade(p, -0.4), 2.5)
    elif st == "metal":
        s += rect(x - 13, y0 + 30, 26, 9, shade(p, -0.25), 3, OUT, 2.5)
        s += line(f"M{x - 7},{y0 + 4} L{x - 7},{y0 + 22}", WHITE, 2.5, ' opacity="0.6"')
    # the shoe, drawn facing the viewer so one sprite serves both legs
    shoe = c["shoe"]
    sole = c["sole"] or shade(shoe, -0.35)
    clip = '<clipPath id="shoeclip"><ellipse cx="24" cy="92" rx="17" ry="11"/></clipPath>'
    s += clip + ellipse(fx, fy, 17, 11, shoe, None)
    s += f'<g clip-path="url(#shoeclip)">{rect(0, fy + 5, 48, 12, sole, stroke=None)}</g>'
    s += ellipse(fx, fy, 17, 11, "none")
    s += ellipse(fx - 6, fy - 4, 5, 2.5, WHITE, None, 0, ' opacity="0.5"')
    return s


def shadow_filter(w, h):
    return (f'<filter id="sil" x="0" y="0" width="{w}" height="{h}" '
            f'filterUnits="userSpaceOnUse"><feFlood flood-color="#1a1428" '
            f'flood-opacity="0.4"/><feComposite in2="SourceAlpha" operator="in"/></filter>')


def make_characters():
    parts = {
        "head": (HEAD_W, HEAD_H, HEAD_PIVOT, head_content),
        "torso": (TORSO_W, TORSO_H, TORSO_PIVOT, torso_content),
        "arm": (ARM_W, ARM_H, ARM_PIVOT, arm_content),
        "leg": (LEG_W, LEG_H, LEG_PIVOT, leg_content),
    }
    for i, c in enumerate(CHARACTERS):
        for part, (w, h, pivot, fn) in parts.items():
            body = fn(c)
            extra = {}
            if part == "torso":
                extra["joints"] = {k: list(v) for k, v in TORSO_JOINTS.items()}
            if part == "arm":
                extra["hand"] = list(ARM_HAND)
            if part == "leg":
                extra["foot"] = list(LEG_FOOT)
            emit(f"char_{i:02d}_{part}", w, h, body, pivot, character=c["name"], **extra)
            emit(f"shadow_{i:02d}_{part}", w, h, g(body, extra=' filter="url(#sil)"'),
                 pivot, defs=shadow_filter(w, h), character=c["name"])
        emit(f"char_{i:02d}_figure", FIG_W, FIG_H, figure(c), FIG_PIVOT, character=c["name"])


# The whole standing figure, built from the same parts, for the character carousel.
FIG_W, FIG_H = 176, 304
FIG_PIVOT = (88, 150)           # the torso's centre


def figure(c):
    tx, ty = FIG_PIVOT[0] - TORSO_PIVOT[0], FIG_PIVOT[1] - TORSO_PIVOT[1]

    def place(content, part_pivot, joint, angle, uid):
        jx, jy = tx + joint[0], ty + joint[1]
        # each part's clip ids must be unique within the one document
        content = content.replace('id="', f'id="{uid}').replace("url(#", f"url(#{uid}")
        return g(content, f"translate({f(jx)},{f(jy)}) rotate({angle}) "
                          f"translate({-part_pivot[0]},{-part_pivot[1]})")
    legs = (place(leg_content(c), LEG_PIVOT, TORSO_JOINTS["hip_left"], 6, "ll")
            + place(leg_content(c), LEG_PIVOT, TORSO_JOINTS["hip_right"], -6, "lr"))
    torso = g(torso_content(c).replace('id="', 'id="t').replace("url(#", "url(#t"),
              f"translate({tx},{ty})")
    arms = (place(arm_content(c), ARM_PIVOT, TORSO_JOINTS["shoulder_left"], 14, "al")
            + place(arm_content(c), ARM_PIVOT, TORSO_JOINTS["shoulder_right"], -14, "ar"))
    neck = TORSO_JOINTS["neck"]
    head = place(head_content(c), HEAD_PIVOT, neck, 0, "h")
    return legs + torso + arms + head

