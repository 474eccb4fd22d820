#!/usr/bin/env bash
# The installed game, checked from the outside.
#
#   install_test.sh tree BUILD SOURCE BINARY SANITIZE GAMES   install into a DESTDIR, move the tree
#                                                              away, play it headless with the source
#                                                              tree out of reach; the desktop files
#                                                              and man page
#
# BINARY is the build tree's game (for its name only); SANITIZE is the build's HANDHOLD_SANITIZE,
# GAMES its HANDHOLD_GAMES_LAYOUT (games/handhold and share/games/handhold when ON).
set -euo pipefail

mode=$1 build=$2 source=$3 sanitize=$5 games=${6:-OFF}
bindir=bin datadir=share/handhold
if [ "$games" = ON ]; then bindir=games datadir=share/games/handhold; fi
here=$(cd "$(dirname "$0")" && pwd)
app_id=org.handhold.Handhold
icon_sizes=(16 24 32 48 64 128 256 512)

work=$(mktemp -d "${TMPDIR:-/tmp}/handhold-install-XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

need() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
  done
}

# A sanitizer build reads its leak suppressions at start-up, from the source tree this test
# hides; give it a copy.
if [[ "${LSAN_OPTIONS:-}" =~ suppressions=([^:]*) ]] && [ -r "${BASH_REMATCH[1]}" ]; then
  cp "${BASH_REMATCH[1]}" "$work/lsan.supp"
  LSAN_OPTIONS=${LSAN_OPTIONS/${BASH_REMATCH[1]}/$work/lsan.supp}
  export LSAN_OPTIONS
fi

# without_source_tree CMD...: runs CMD with the source tree (and the build tree, when it lies
# elsewhere) covered by empty folders in a private mount namespace, so nothing can be read from
# them. Where namespaces are not allowed the runs go on with the trees readable, which is said
# once here (the moved install still has no path back to them).
hide="mount -t tmpfs none '$source'"
case "$build/" in "$source"/*) ;; *) hide+=" && mount -t tmpfs none '$build'" ;; esac
unshare_args=(--mount --propagation private)  # the hiding mounts never reach the host
[ "$(id -u)" -eq 0 ] || unshare_args+=(--map-root-user)
can_hide=0
if unshare "${unshare_args[@]}" sh -c "$hide" 2>/dev/null; then
  can_hide=1
else
  echo "note: no mount namespace here; the source tree stays readable for the game's runs"
fi

without_source_tree() {
  if [ "$can_hide" -eq 1 ]; then
    unshare "${unshare_args[@]}" sh -c "$hide && [ ! -e '$source/CMakeLists.txt' ] && exec \"\$@\"" sh "$@"
  else
    "$@"
  fi
}

# play GAME RUN SHARE: one headless run of GAME in the fresh folder RUN, outside both trees. It
# must boot into Main, log no file it could not load, and draw the wall of SHARE's art.
play() {
  local game=$1 run=$2 share=$3
  mkdir -p "$run"
  (cd "$run" && without_source_tree "$game" --headless --frames 30 --seed 7 --data-dir "$run/data" \
    --state "$run/state.json" --screenshot "30:$run/shot.png") >"$run/out.txt" 2>&1 ||
    { cat "$run/out.txt"; fail "$game did not run"; }
  python3 - "$run/state.json" <<'EOF' || { cat "$run/out.txt"; fail "$game did not boot into Main"; }
import json, sys
state = json.load(open(sys.argv[1]))
bad = [line for line in state["log"] if "cannot" in line]
print("scene", state["scene"], "at frame", state["frame"])
sys.exit(0 if state["scene"] == "Main" and not bad else f"scene {state['scene']}, log: {bad}")
EOF
  python3 "$here/png_check.py" wall "$run/shot.png" "$share/art/png/wall_tile.png" ||
    fail "the screenshot of $game does not show the wall"
}

tree() {
  need cmake python3 strings desktop-file-validate appstreamcli man
  DESTDIR="$work/dest" cmake --install "$build" --prefix /usr --strip >"$work/install.txt" ||
    { cat "$work/install.txt"; fail "cmake --install"; }

  # Relocatable: the tree moved to another prefix, run from another folder.
  mkdir -p "$work/elsewhere"
  mv "$work/dest/usr" "$work/elsewhere/games"
  local root=$work/elsewhere/games
  echo "installed files (prefix /usr, moved to $root):"
  (cd "$root" && find . -type f | sort | sed 's|^\./|  |' | grep -v "^  $datadir/")
  local pngs wavs
  pngs=$(find "$root/$datadir" -name '*.png' | wc -l)
  wavs=$(find "$root/$datadir" -name '*.wav' | wc -l)
  echo "  $datadir/: $pngs PNG, $wavs WAV"

  local expected=("$bindir/handhold" "$datadir/art/png/wall_tile.png" "$datadir/sound/click.wav"
    "share/applications/$app_id.desktop" "share/metainfo/$app_id.metainfo.xml"
    "share/icons/hicolor/scalable/apps/$app_id.svg" share/man/man6/handhold.6.gz
    share/doc/handhold/LICENSE)
  for size in "${icon_sizes[@]}"; do expected+=("share/icons/hicolor/${size}x$size/apps/$app_id.png"); done
  for f in "${expected[@]}"; do [ -f "$root/$f" ] || fail "not installed: $f"; done
  # Every PNG icon has the size its folder names.
  python3 "$here/png_check.py" size "$root"/share/icons/hicolor/*x*/apps/$app_id.png | while read -r size path; do
    [[ "$path" == */"$size"/apps/* ]] || fail "$path is $size"
  done

  # Nothing of the machine that built it: no path into the source tree. A sanitizer build keeps
  # its source file names for its reports, so there only the asset folder's path is looked for.
  local pattern="$source/"
  [ "$sanitize" = ON ] && pattern="$source/assets"
  if strings "$root/$bindir/handhold" | grep -F -- "$pattern" | head -3 | grep .; then
    fail "the installed binary holds a path of the source tree"
  fi

  play "$root/$bindir/handhold" "$work/run" "$root/$datadir"

  # Without an asset folder beside it: one line naming where it looked, status 1, before the
  # boot (no data folder made).
  mkdir -p "$work/lonely/$bindir"
  cp "$root/$bindir/handhold" "$work/lonely/$bindir/"
  local status=0
  (cd "$work" && without_source_tree "$work/lonely/$bindir/handhold" --headless --frames 5 --data-dir "$work/lonely/data") \
    >"$work/lonely.out" 2>&1 || status=$?
  [ "$status" -eq 1 ] || { cat "$work/lonely.out"; fail "without assets the status is $status, not 1"; }
  [ "$(wc -l <"$work/lonely.out")" -eq 1 ] || { cat "$work/lonely.out"; fail "without assets: not one line"; }
  for place in "$work/lonely/$datadir" "$work/lonely/share/handhold" "$work/lonely/$bindir/share/handhold"; do
    grep -qF "$place" "$work/lonely.out" || { cat "$work/lonely.out"; fail "the line does not name $place"; }
  done
  [ ! -e "$work/lonely/data" ] || fail "a data folder was made before the asset check refused the run"
  echo "without assets: $(cat "$work/lonely.out")"

  local entry=$root/share/applications/$app_id.desktop
  desktop-file-validate "$entry" || fail "desktop-file-validate"
  grep -qx "Exec=handhold" "$entry" || fail "the desktop entry does not start handhold"
  grep -qx "Icon=$app_id" "$entry" || fail "the desktop entry names another icon"
  appstreamcli validate --no-net "$root/share/metainfo/$app_id.metainfo.xml" || fail "appstreamcli validate"

  # The manual page renders without a warning and carries the README's options.
  local page
  page=$(MANWIDTH=80 man --warnings -l "$root/share/man/man6/handhold.6.gz" 2>"$work/man.err" | tr -s ' \n' '  ')
  [ ! -s "$work/man.err" ] || { cat "$work/man.err"; fail "man -l warns"; }
  for word in SYNOPSIS OPTIONS --data-dir --screenshot "exits with status 2"; do
    grep -qF -- "$word" <<<"$page" || fail "the man page lacks '$word'"
  done
}

case "$mode" in
  tree) tree ;;
  *) fail "unknown mode $mode" ;;
esac
echo "ok"
