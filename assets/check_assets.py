#!/usr/bin/env python3
"""Checks the committed art and sound the game loads: every file present and non-empty,
every PNG the size sprites.json says, every WAV in the one format the game expects and
made for a phone's speaker (see MIN_ABOVE_400_DB below).
Exits non-zero with one line per fault. Stdlib only; needs none of the making tools.

Usage: python3 assets/check_assets.py
"""

import array
import json
import math
import os
import struct
import sys
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
PARTS = ("head", "torso", "arm", "leg")
CHARACTERS = 42
SOUNDS = ([f"grunt_{i}" for i in range(1, 7)] + [f"scream_{i}" for i in range(1, 5)]
          + [f"grab_{i}" for i in range(1, 4)] + [f"death_{i}" for i in range(1, 4)]
          + ["bounce_1", "bounce_2", "click", "click_2", "win", "unlock", "party_loop"])
MAX_EFFECT_S = 1.5
MAX_TOTAL_SOUND_BYTES = 3 * 1024 * 1024
# For a phone's speaker (next to nothing under 400 Hz): each clip's energy above 400 Hz at
# most this many dB under its whole energy, and the voices and thuds (by RMS over the clip,
# dBFS) within a band this wide. make_sounds.sh aims at both.
MIN_ABOVE_400_DB = -12.0
LOUDNESS_BAND_DB = 4.0
VOICES_AND_THUDS = [n for n in SOUNDS if n.split("_")[0] in
                    ("grunt", "scream", "death", "grab", "bounce", "click")]
# The party's fanfare, played at pitch 1.25 each time a dancer arrives (every 0.5 s), is
# heard whole only if it ends before the next one starts.
WIN_PITCH = 1.25
PARTY_ARRIVAL_S = 0.5


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def rms_db(samples):
    return 10.0 * math.log10(max(sum(v * v for v in samples) / len(samples), 1e-20))


def high_pass(samples, hz, rate):
    """A two-pole Butterworth high-pass (the audio cookbook's biquad): sox's `highpass`."""
    w = 2.0 * math.pi * hz / rate
    alpha = math.sin(w) / math.sqrt(2.0)
    c, a0 = math.cos(w), 1.0 + alpha
    b0, b1, a1, a2 = (1.0 + c) / 2.0 / a0, -(1.0 + c) / a0, -2.0 * c / a0, (1.0 - alpha) / a0
    out, x1, x2, y1, y2 = [], 0.0, 0.0, 0.0, 0.0
    for x in samples:
        y = b0 * x + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, x, y1, y
        out.append(y)
    return out


def main():
    faults = []
    with open(os.path.join(HERE, "art", "sprites.json"), encoding="utf-8") as f:
        sprites = json.load(f)["sprites"]

    wanted = [f"{kind}_{c:02d}_{p}" for c in range(CHARACTERS) for kind in ("char", "shadow")
              for p in PARTS] + [f"char_{c:02d}_figure" for c in range(CHARACTERS)]
    wanted += [f"digit_{d}" for d in "0123456789m"] + [f"hold_{i}" for i in range(1, 7)]
    wanted += ["wall_tile", "backdrop", "side_wall", "floor", "goal", "highlight",
               "grip_dot", "cloud_1", "cloud_2", "cloud_3"]
    for name in wanted:
        if name not in sprites:
            faults.append(f"sprites.json: no entry for {name}")

    for name, meta in sprites.items():
        png = os.path.join(HERE, "art", "png", name + ".png")
        svg = os.path.join(HERE, "art", "svg", name + ".svg")
        if not os.path.isfile(svg) or os.path.getsize(svg) == 0:
            faults.append(f"{name}: SVG source missing or empty")
        if not os.path.isfile(png) or os.path.getsize(png) == 0:
            faults.append(f"{name}: PNG missing or empty")
            continue
        size = png_size(png)
        if size != (meta["w"], meta["h"]):
            faults.append(f"{name}: PNG is {size}, sprites.json says "
                          f"{(meta['w'], meta['h'])}")
        px, py = meta["pivot"]
        if not (0 <= px <= meta["w"] and 0 <= py <= meta["h"]):
            faults.append(f"{name}: pivot {meta['pivot']} lies outside the image")

    total = 0
    loudness = {}
    for name in SOUNDS:
        path = os.path.join(HERE, "sound", name + ".wav")
        if not os.path.isfile(path):
            faults.append(f"sound/{name}.wav missing")
            continue
        total += os.path.getsize(path)
        try:
            with wave.open(path) as w:
                fmt = (w.getnchannels(), w.getsampwidth(), w.getframerate())
                frames = w.getnframes()
                data = w.readframes(frames)
        except (wave.Error, EOFError) as e:
            faults.append(f"sound/{name}.wav unreadable: {e}")
            continue
        if fmt != (1, 2, 44100):
            faults.append(f"sound/{name}.wav is (channels, bytes, rate) {fmt}, "
                          f"not (1, 2, 44100)")
        if frames == 0:
            faults.append(f"sound/{name}.wav has no samples")
        if name != "party_loop" and frames / 44100 > MAX_EFFECT_S:
            faults.append(f"sound/{name}.wav lasts {frames / 44100:.2f} s, "
                          f"over {MAX_EFFECT_S} s")
        if fmt != (1, 2, 44100) or frames == 0:
            continue
        samples = [v / 32768.0 for v in array.array("h", data)]
        rms = rms_db(samples)
        above = rms_db(high_pass(samples, 400.0, 44100)) - rms
        if above < MIN_ABOVE_400_DB:
            faults.append(f"sound/{name}.wav has {above:.1f} dB above 400 Hz, "
                          f"under {MIN_ABOVE_400_DB} dB")
        if name in VOICES_AND_THUDS:
            loudness[name] = rms
        if name == "win" and frames / 44100 / WIN_PITCH >= PARTY_ARRIVAL_S:
            faults.append(f"sound/win.wav lasts {frames / 44100 / WIN_PITCH:.2f} s at its pitch, "
                          f"not under the party's {PARTY_ARRIVAL_S} s between dancers")
    if loudness:
        quiet, loud = min(loudness, key=loudness.get), max(loudness, key=loudness.get)
        if loudness[loud] - loudness[quiet] > LOUDNESS_BAND_DB:
            faults.append(f"sound/: voices and thuds span {loudness[quiet]:.1f} ({quiet}) to "
                          f"{loudness[loud]:.1f} dBFS RMS ({loud}), over {LOUDNESS_BAND_DB} dB")
    if total > MAX_TOTAL_SOUND_BYTES:
        faults.append(f"sound/: {total} bytes in all, over {MAX_TOTAL_SOUND_BYTES}")

    for line in faults:
        print(line)
    print(f"check_assets: {len(sprites)} sprites, {len(SOUNDS)} sounds, "
          f"{len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
