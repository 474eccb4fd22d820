"""Effects and the dance party: wall dirt, blood, the win burst, weather particles, the party
floor, the disco ball and the spotlights."""

from .kit import (
    circle, ellipse, emit, g, line, OUT, path, poly, rect, star_pts, WHITE)

# ---------------------------------------------------------------------------
# Effects and weather particles

def make_effects():
    # Wall dirt reads at phone size on the tan plywood and on the held hold's yellow glow: a
    # dark brown shard with a light chipped edge and a chalk-white fleck, both in the ink
    # outline, about 64 px long on a 72 px canvas (0.5 units); the chalk puff a lumpy white
    # cloud with a cool grey rim, so it shows over the glow as well as the wood.
    shard = [(4, 52), (20, 30), (50, 10), (68, 12), (54, 34), (20, 62)]
    emit("dirt_chip_1", 72, 72, poly(shard, "#5b3519", OUT, 5)
         + poly([(20, 30), (50, 10), (60, 14), (30, 36)], "#7a4a26", None)
         + line("M12,49 L23,34 L49,17", "#f6dfb4", 4))
    fleck = [(8, 46), (32, 22), (64, 12), (54, 36), (24, 56)]
    emit("dirt_chip_2", 72, 72, poly(fleck, "#f7f3ea", OUT, 5)
         + poly([(54, 36), (24, 56), (26, 44), (46, 32)], "#d9cdb5", None)
         + line("M15,45 L32,29", WHITE, 4))
    lumps = [(32, 38, 15), (19, 33, 11), (45, 33, 11), (25, 21, 10), (40, 20, 10)]
    puff = "".join(circle(x, y, r, "#8e9ab3", "#8e9ab3", 5, ' stroke-opacity="0.8"')
                   for x, y, r in lumps)
    puff += "".join(circle(x, y, r, WHITE, None) for x, y, r in lumps)
    puff += ellipse(33, 44, 13, 6, "#dfe6f2", None)
    emit("chalk_puff", 64, 64, puff)
    emit("blood_drop", 32, 40, path("M16,3 C22,14 28,20 28,27 C28,34 22,38 16,38 "
                                    "C10,38 4,34 4,27 C4,20 10,14 16,3 Z", "#e0223a", OUT, 3)
         + ellipse(11, 26, 3, 5, WHITE, None, 0, ' opacity="0.6"'))
    emit("star", 64, 64, poly(star_pts(32, 34, 28, 12), "#ffd23f", OUT, 4)
         + path("M22,26 L28,20", "none", WHITE, 3, ' opacity="0.8"'))
    for n, col in enumerate(("#e03131", "#2f80ed", "#2ecc71", "#ffd23f"), 1):
        emit(f"confetti_{n}", 24, 16, path("M3,5 Q12,1 21,5 L21,11 Q12,7 3,11 Z", col, OUT,
                                           1.8))
    defs = ('<radialGradient id="spk"><stop offset="0" stop-color="#fffbe0" '
            'stop-opacity="0.9"/><stop offset="1" stop-color="#fff1a8" stop-opacity="0"/>'
            '</radialGradient>')
    emit("sparkle", 48, 48, circle(24, 24, 20, "url(#spk)", None)
         + path("M24,2 Q26,22 46,24 Q26,26 24,46 Q22,26 2,24 Q22,22 24,2 Z", "#fffbe8",
                "#ffd23f", 2), defs=defs)
    defs = ('<radialGradient id="dust"><stop offset="0" stop-color="#fff3c4" '
            'stop-opacity="0.85"/><stop offset="1" stop-color="#ffe28a" stop-opacity="0"/>'
            '</radialGradient>')
    emit("dust_mote", 24, 24, '<circle cx="12" cy="12" r="12" fill="url(#dust)"/>', defs=defs)
    emit("raindrop", 16, 40, path("M8,2 C11,14 14,22 14,29 C14,34 11,38 8,38 C5,38 2,34 "
                                  "2,29 C2,22 5,14 8,2 Z", "#8fd0ff", "#3a7bd5", 2)
         + line("M6,26 L6,32", WHITE, 1.6, ' opacity="0.8"'))
    arms = ""
    for k in range(6):
        a = k * 60
        arms += g(line("M20,20 L20,3 M20,9 L15,5 M20,9 L25,5 M20,14 L16,11 M20,14 L24,11",
                       "#5aa9e6", 6), f"rotate({a} 20 20)")
    for k in range(6):
        a = k * 60
        arms += g(line("M20,20 L20,3 M20,9 L15,5 M20,9 L25,5 M20,14 L16,11 M20,14 L24,11",
                       WHITE, 2.6), f"rotate({a} 20 20)")
    emit("snowflake", 40, 40, arms + circle(20, 20, 3.5, WHITE, "#5aa9e6", 1.5))
    maple = ("M24,44 L24,34 C18,36 12,38 8,36 L11,31 L3,25 L8,23 L5,14 L13,17 L14,12 "
             "L20,18 L19,6 L24,2 L29,6 L28,18 L34,12 L35,17 L43,14 L40,23 L45,25 L37,31 "
             "L40,36 C36,38 30,36 24,34")
    emit("leaf_1", 48, 48, path(maple, "#f08a24", OUT, 2.5)
         + line("M24,44 L24,10 M24,26 L14,18 M24,26 L34,18", "#b3561a", 1.8))
    emit("leaf_2", 48, 48, path("M6,42 C4,24 14,6 42,6 C42,30 30,44 6,42 Z", "#d2452b", OUT,
                                2.5) + line("M6,42 L34,14 M18,30 L18,20 M24,24 L30,26",
                                            "#8e2a18", 1.8))


# ---------------------------------------------------------------------------
# Dance party

def make_party():
    s = ""
    cols = ["#ff5ca8", "#2f80ed", "#ffd23f", "#2ecc71"]
    for i in range(4):
        for j in range(4):
            s += rect(i * 64, j * 64, 64, 64, cols[(i + j * 2) % 4], 0, "#2b2140", 6)
            s += rect(i * 64 + 10, j * 64 + 10, 20, 8, WHITE, 3, None, 0, ' opacity="0.45"')
    emit("party_floor", 256, 256, s, tiles="xy")

    clip = '<clipPath id="disco"><circle cx="96" cy="112" r="72"/></clipPath>'
    tiles = ""
    tcols = ["#dfe6e9", "#b9c6d0", "#ffffff", "#9fd8ff", "#ff8fc7", "#fff27a"]
    for i in range(12):
        for j in range(12):
            tiles += rect(24 + i * 12, 40 + j * 12, 12, 12, tcols[(i * 5 + j * 3) % 6], 0,
                          "#6d7a86", 1.5)
    s = line("M96,0 L96,40", OUT, 5)
    s += clip + f'<g clip-path="url(#disco)">{tiles}</g>' + circle(96, 112, 72, "none", OUT, 6)
    s += path("M60,70 C70,58 84,52 98,52", "none", WHITE, 6, ' opacity="0.8"')
    for (x, y, r) in ((160, 60, 12), (34, 170, 9), (170, 168, 7)):
        s += path(f"M{x},{y - r} L{x + r * 0.3},{y - r * 0.3} L{x + r},{y} "
                  f"L{x + r * 0.3},{y + r * 0.3} L{x},{y + r} L{x - r * 0.3},{y + r * 0.3} "
                  f"L{x - r},{y} L{x - r * 0.3},{y - r * 0.3} Z", WHITE, OUT, 2)
    emit("disco_ball", 192, 192, s, pivot=(96, 0))

    defs = ('<linearGradient id="beam" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#fff6c8" stop-opacity="0.75"/>'
            '<stop offset="1" stop-color="#fff6c8" stop-opacity="0"/></linearGradient>')
    emit("spotlight", 256, 768, path("M104,0 L152,0 L256,768 L0,768 Z", "url(#beam)", None),
         pivot=(128, 0), defs=defs)

