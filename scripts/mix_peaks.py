#!/usr/bin/env python3
"""The loudest moment of the game's sound over autoplayed climbs.

Runs the game headless with the built-in player (--autoplay) for each seed, carried on from
level to level by replayed presses of the win, death and unlock buttons, writes what it
plays through --audio-out (the same mix a player hears, limiter and master gain included),
and reports each run's peak in dBFS, the frame it falls in and the plays that were sounding
then (from --state's sound.played). The worst run comes last.

    python3 scripts/mix_peaks.py                        # seeds 1-10, 5000 frames each
    python3 scripts/mix_peaks.py --seeds 1-3 --frames 2000 --binary build-snd/handhold
    python3 scripts/mix_peaks.py --limit -1             # exit 1 when a peak reaches -1 dBFS

Without --binary it builds build-release (Release, like scripts/play.sh) and uses that.
"""

import argparse
import array
import concurrent.futures
import json
import math
import os
import subprocess
import sys
import tempfile
import wave

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FRAME_SAMPLES = 735  # one game frame of sound at 44100 Hz


def seed_list(text):
    out = []
    for part in text.split(","):
        if "-" in part:
            a, b = part.split("-")
            out.extend(range(int(a), int(b) + 1))
        else:
            out.append(int(part))
    return out


def build_release():
    build = os.path.join(ROOT, "build-release")
    subprocess.run(["cmake", "-S", ROOT, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                    "-DHANDHOLD_TESTS=OFF", "-DHANDHOLD_BENCH=OFF"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build, "--target", "handhold"], check=True)
    return os.path.join(build, "handhold")


def keep_climbing(frames):
    """Replay lines that carry the built-in player on from level to level: it never presses a
    button, so every 20 frames the next-level, restart and unlock buttons are pressed (a press
    that finds no such button shown only logs)."""
    lines = []
    for f in range(100, frames, 20):
        lines += [f"{f} button buttonNext", f"{f + 5} button buttonDie", f"{f + 10} button buttonUnlock"]
    return "\n".join(lines) + "\n"


def run_seed(binary, seed, frames):
    """(peak 0..1, frame of the peak, plays sounding then) of one autoplayed run."""
    with tempfile.TemporaryDirectory() as tmp:
        wav, state = os.path.join(tmp, "mix.wav"), os.path.join(tmp, "state.json")
        data, replay = os.path.join(tmp, "data"), os.path.join(tmp, "replay.txt")
        # A player past the tutorial, whose hints would hold the climber after the first win.
        os.makedirs(data)
        with open(os.path.join(data, "prefs.json"), "w") as f:
            f.write('{"TutorialCharacters": 2}\n')
        with open(replay, "w") as f:
            f.write(keep_climbing(frames))
        env = dict(os.environ, SDL_AUDIODRIVER="dummy", ALSOFT_DRIVERS="null")
        subprocess.run([binary, "--headless", "--autoplay", "--seed", str(seed), "--frames", str(frames),
                        "--data-dir", data, "--replay", replay, "--audio-out", wav, "--state", state],
                       check=True, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with wave.open(wav, "rb") as w:
            samples = array.array("h", w.readframes(w.getnframes()))
        if sys.byteorder != "little":
            samples.byteswap()
        hi, lo = max(samples, default=0), min(samples, default=0)
        peak = max(hi, -lo)
        at = samples.index(hi) if hi >= -lo else samples.index(lo)
        frame = at // 2 // FRAME_SAMPLES
        with open(state) as f:
            played = json.load(f).get("sound", {}).get("played", [])
        # The plays that started in the second before the peak: what overlapped there.
        near = [p["clip"] for p in played if frame - 60 <= p["frame"] <= frame]
        return min(peak / 32767.0, 1.0), frame, near


def dbfs(peak):
    return 20.0 * math.log10(peak) if peak > 0 else float("-inf")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", help="the game binary (default: build build-release)")
    ap.add_argument("--seeds", default="1-10", help="seeds, e.g. 1-10 or 1,4,7 (default 1-10)")
    ap.add_argument("--frames", type=int, default=5000, help="frames per run (default 5000)")
    ap.add_argument("-j", type=int, default=os.cpu_count() or 1, help="runs at once")
    ap.add_argument("--limit", type=float, help="exit 1 when a peak reaches this many dBFS")
    args = ap.parse_args()

    binary = args.binary or build_release()
    seeds = seed_list(args.seeds)
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.j) as pool:
        results = list(pool.map(lambda s: (s, run_seed(binary, s, args.frames)), seeds))

    print(f"{'seed':>4}  {'peak':>7}  {'dBFS':>7}  {'frame':>6}  plays started in the second before")
    for seed, (peak, frame, near) in results:
        print(f"{seed:>4}  {peak:7.4f}  {dbfs(peak):7.2f}  {frame:>6}  {' '.join(near[-6:])}")
    seed, (peak, frame, _) = max(results, key=lambda r: r[1][0])
    print(f"worst: {peak:.4f} ({dbfs(peak):.2f} dBFS), seed {seed}, frame {frame}; "
          f"{len(seeds)} seeds x {args.frames} frames")
    if args.limit is not None and dbfs(peak) >= args.limit:
        sys.exit(1)


if __name__ == "__main__":
    main()
