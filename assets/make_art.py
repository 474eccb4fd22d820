#!/usr/bin/env python3
"""Writes Handhold's SVG art sources into assets/art/svg/ and renders each one to
assets/art/png/ with rsvg-convert.

Scale: 128 pixels per world unit (one unit is one metre of wall). World art (climber
parts, wall, holds, scenery, effects) is drawn at that scale; UI art is drawn against
the 1080x1920 portrait reference. Every sprite's size and pivot also goes into
assets/art/sprites.json so the game can read them instead of repeating numbers.

Re-running rewrites every file from scratch; nothing here is random except through a
seeded generator, so the output is the same on every run with the same rsvg-convert.

Usage: python3 assets/make_art.py
"""

import json
import os
import shutil
import sys

from art_families import cast, effects, kit, screens, wall


def main():
    if not shutil.which("rsvg-convert"):
        sys.exit("make_art.py: rsvg-convert not found (apt-get install librsvg2-bin)")
    for d in (kit.SVG_DIR, kit.PNG_DIR):
        shutil.rmtree(d, ignore_errors=True)
        os.makedirs(d)
    cast.make_characters()
    wall.make_wall()
    wall.make_holds()
    wall.make_digits()
    effects.make_effects()
    screens.make_ui()
    effects.make_party()
    kit.render_all()
    # one sprite a line, so a change to the art reads as a small diff
    with open(os.path.join(kit.ART_DIR, "sprites.json"), "w", encoding="utf-8") as out:
        out.write('{\n "pixelsPerUnit": %d,\n "pivotOrigin": "pixels from the image\'s '
                  'top-left corner",\n "sprites": {\n' % kit.PPU)
        rows = [f"  {json.dumps(k)}: {json.dumps(v, separators=(',', ':'))}"
                for k, v in sorted(kit.SPRITES.items())]
        out.write(",\n".join(rows) + "\n }\n}\n")
    print(f"make_art.py: {len(kit.SPRITES)} sprites written to {kit.PNG_DIR}")


if __name__ == "__main__":
    main()
