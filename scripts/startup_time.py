#!/usr/bin/env python3
"""Start-up and frame times of one or more game binaries, measured from outside the same way
for every build, so that an old binary can be compared with a new one.

Each run launches a binary with a fresh data folder and a small preload library
(scripts/frame_clock.c, built here with cc) that stamps the game's calls of SDL_PollEvent,
SDL_RenderPresent and b2World::Step. The binaries take turns run by run, so a change in the
machine's load falls on all of them alike. Reported, as medians over the runs:

  first frame   launch to the end of the first frame. In a window: to the first
                SDL_RenderPresent. Headless: to the second frame's physics step (the first frame
                has ended by then; headless draws nothing).
  marked        launch to the line the game writes with HANDHOLD_MARK_FIRST_FRAME=1 (builds that
                have it).
  exit          launch to the end of the process (with --frames 1 that includes the shut-down).
  longest frame the longest frame after the first: in a window, from a frame's first event poll
                to its call of SDL_RenderPresent (the pacing sleep and the present's wait for the
                display left out); headless, from one physics step to the next.
  frame F       the same for the frames given with --watch (e.g. the frame a replay opens a
                screen on).

  scripts/startup_time.py --runs 20 /work/baseline/bin/handhold build-bench/handhold
  scripts/startup_time.py --windowed --xvfb :58 --runs 20 OLD NEW
  scripts/startup_time.py --frames 300 --replay open.txt --watch 4 OLD NEW
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
MARK = "handhold: first frame out"


def build_clock(folder):
    lib = os.path.join(folder, "frame_clock.so")
    subprocess.run(["cc", "-O2", "-shared", "-fPIC", "-o", lib, os.path.join(HERE, "frame_clock.c"), "-ldl"],
                   check=True)
    return lib


def start_xvfb(display):
    socket = "/tmp/.X11-unix/X" + display.lstrip(":")
    server = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(200):
        if os.path.exists(socket):
            return server
        time.sleep(0.02)
    server.kill()
    sys.exit("startup_time: Xvfb " + display + " did not start")


def read_stamps(path):
    stamps = []
    with open(path) as f:
        for line in f:
            kind, ns = line.split()
            stamps.append((kind, int(ns)))
    return stamps


def frame_times(stamps, windowed):
    """Milliseconds of each frame, frame 1 first."""
    if windowed:
        times, start = [], None
        for kind, ns in stamps:
            if kind == "poll" and start is None:
                start = ns
            elif kind == "call" and start is not None:
                times.append((ns - start) / 1e6)
                start = None
        return times
    steps = [ns for kind, ns in stamps if kind == "step"]
    return [(b - a) / 1e6 for a, b in zip(steps, steps[1:])]


def one_run(binary, args, lib, folder, index):
    data = os.path.join(folder, "data-%d" % index)
    shutil.rmtree(data, ignore_errors=True)
    out = os.path.join(folder, "clock-%d.txt" % index)
    if os.path.exists(out):
        os.remove(out)
    command = [binary, "--data-dir", data, "--seed", str(args.seed), "--frames", str(args.frames)]
    if not args.windowed:
        command.append("--headless")
    else:
        command += ["--size", args.size]
    if args.replay:
        command += ["--replay", args.replay]
    if args.autoplay:
        command.append("--autoplay")
    env = dict(os.environ, HANDHOLD_MARK_FIRST_FRAME="1", FRAME_CLOCK_OUT=out, LD_PRELOAD=lib)
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    env.setdefault("ALSOFT_DRIVERS", "null")
    if args.display:
        env["DISPLAY"] = args.display
    marked = None
    launch = time.monotonic_ns()
    game = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env, text=True)
    for line in game.stderr:
        if marked is None and line.startswith(MARK):
            marked = time.monotonic_ns()
    game.wait()
    ended = time.monotonic_ns()
    if game.returncode != 0:
        sys.exit("startup_time: %s exited with %d" % (" ".join(command), game.returncode))
    stamps = read_stamps(out)
    if args.windowed:
        firsts = [ns for kind, ns in stamps if kind == "present"]
    else:
        firsts = [ns for kind, ns in stamps if kind == "step"][1:]
    times = frame_times(stamps, args.windowed)
    return {
        "first frame": (firsts[0] - launch) / 1e6 if firsts else None,
        "marked": (marked - launch) / 1e6 if marked else None,
        "exit": (ended - launch) / 1e6,
        "longest frame": max(times[1:]) if len(times) > 1 else None,
        "longest at": 2 + times[1:].index(max(times[1:])) if len(times) > 1 else None,
        "frames": times,
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("binaries", nargs="+")
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--frames", type=int, default=None, help="frames a run lasts (default 1; 2 headless)")
    parser.add_argument("--windowed", action="store_true", help="open a window (needs a display)")
    parser.add_argument("--xvfb", metavar=":N", help="start an Xvfb on this display for the runs and stop it after")
    parser.add_argument("--display", metavar=":N", help="the display for windowed runs (default $DISPLAY)")
    parser.add_argument("--size", default="540x960")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--replay", metavar="FILE")
    parser.add_argument("--autoplay", action="store_true")
    parser.add_argument("--watch", type=int, action="append", default=[], metavar="FRAME",
                        help="also report this frame's time (repeatable)")
    args = parser.parse_args()
    if args.frames is None:
        args.frames = 1 if args.windowed else 2
    if args.replay:
        args.replay = os.path.abspath(args.replay)

    server = None
    folder = tempfile.mkdtemp(prefix="startup-time-")
    try:
        if args.xvfb:
            server = start_xvfb(args.xvfb)
            args.display = args.xvfb
        lib = build_clock(folder)
        results = {b: [] for b in args.binaries}
        for run in range(args.runs):
            for i, binary in enumerate(args.binaries):
                results[binary].append(one_run(binary, args, lib, folder, i))
    finally:
        if server is not None:
            server.terminate()
            server.wait()
        shutil.rmtree(folder, ignore_errors=True)

    mode = "windowed" if args.windowed else "headless"
    print("%s, %d runs each, --frames %d%s, medians in ms (min-max)" %
          (mode, args.runs, args.frames, ", --replay " + args.replay if args.replay else ""))
    keys = ["first frame", "marked", "exit", "longest frame"]
    for binary, runs in results.items():
        print(binary)
        for key in keys:
            values = [r[key] for r in runs if r[key] is not None]
            if values:
                print("  %-14s %8.2f   (%.2f-%.2f)" % (key, statistics.median(values), min(values), max(values)))
        if runs[0]["longest at"] is not None:
            print("  longest at frames: %s" % sorted({r["longest at"] for r in runs}))
        for frame in args.watch:
            values = [r["frames"][frame - 1] for r in runs if len(r["frames"]) >= frame]
            if values:
                print("  frame %-8d %8.2f   (%.2f-%.2f)" % (frame, statistics.median(values), min(values), max(values)))


if __name__ == "__main__":
    main()
