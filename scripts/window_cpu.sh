#!/usr/bin/env bash
# CPU a windowed game takes, for one or more game binaries, side by side: each in a 405x720
# window in an Xvfb of its own (1280x800, openbox), with the menu open and in a climb by the
# built-in player, taking turns, ROUNDS rounds. GL there is Mesa's software rasteriser, as on a
# machine without a GPU driver. Prints % of one core (user + system ticks from /proc) over
# SECONDS after 3 s to settle.
#   bash scripts/window_cpu.sh [--seconds 20] [--rounds 2] [--size 405x720] BINARY...
set -euo pipefail
secs=20 rounds=2 size=405x720
while [[ $# -gt 0 && $1 == --* ]]; do
  case $1 in
    --seconds) secs=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --size) size=$2; shift 2 ;;
    *) echo "window_cpu: unknown option $1" >&2; exit 2 ;;
  esac
done
[[ $# -gt 0 ]] || { echo "usage: window_cpu.sh [--seconds N] [--rounds N] [--size WxH] BINARY..." >&2; exit 2; }
work=$(mktemp -d)
exec 3<> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
trap 'kill $wm $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
wm=
for _ in $(seq 50); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
openbox --sm-disable >/dev/null 2>&1 & wm=$!
sleep 1
hz=$(getconf CLK_TCK)
printf '20 button buttonMenu\n' > "$work/menu.txt"
for round in $(seq "$rounds"); do
  for mode in menu climb; do
    for bin in "$@"; do
      rm -rf "$work/data"
      args=(--mute --size "$size" --seed 1 --data-dir "$work/data")
      if [[ $mode == menu ]]; then args+=(--replay "$work/menu.txt"); else args+=(--autoplay); fi
      "$bin" "${args[@]}" >/dev/null 2>&1 & pid=$!
      sleep 3
      a=$(awk '{print $14 + $15}' "/proc/$pid/stat")
      sleep "$secs"
      b=$(awk '{print $14 + $15}' "/proc/$pid/stat")
      kill "$pid"; wait "$pid" 2>/dev/null || true
      printf 'round %d  %-6s %4d%%  %s\n' "$round" "$mode" $(( (b - a) * 100 / hz / secs )) "$bin"
    done
  done
done
