#!/usr/bin/env bash
# The installed game, checked from the outside.
#
#   install_test.sh tree BUILD SOURCE BINARY SANITIZE   install into a DESTDIR, move the tree away,
#                                                        play it headless with the source tree out
#                                                        of reach; the desktop files and man page
#   install_test.sh deb  BUILD SOURCE BINARY SANITIZE   build the .deb with cpack; its control
#                                                        data, its contents, a throwaway-root install
#
# BINARY is the build tree's game (for its name only); SANITIZE is the build's HANDHOLD_SANITIZE.
set -euo pipefail

mode=$1 build=$2 source=$3 sanitize=$5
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
  (cd "$root" && find . -type f | sort | sed 's|^\./|  |' | grep -v '^  share/handhold/')
  local pngs wavs
  pngs=$(find "$root/share/handhold" -name '*.png' | wc -l)
  wavs=$(find "$root/share/handhold" -name '*.wav' | wc -l)
  echo "  share/handhold/: $pngs PNG, $wavs WAV"

  local expected=(bin/handhold share/handhold/art/png/wall_tile.png share/handhold/sound/click.wav
    "share/applications/$app_id.desktop" "share/metainfo/$app_id.metainfo.xml"
    "share/icons/hicolor/scalable/apps/$app_id.svg" share/man/man6/handhold.6.gz)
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
  if strings "$root/bin/handhold" | grep -F -- "$pattern" | head -3 | grep .; then
    fail "the installed binary holds a path of the source tree"
  fi

  play "$root/bin/handhold" "$work/run" "$root/share/handhold"

  # Without an asset folder beside it: one line naming where it looked, status 1, before the
  # boot (no data folder made).
  mkdir -p "$work/lonely/bin"
  cp "$root/bin/handhold" "$work/lonely/bin/"
  local status=0
  (cd "$work" && without_source_tree "$work/lonely/bin/handhold" --headless --frames 5 --data-dir "$work/lonely/data") \
    >"$work/lonely.out" 2>&1 || status=$?
  [ "$status" -eq 1 ] || { cat "$work/lonely.out"; fail "without assets the status is $status, not 1"; }
  [ "$(wc -l <"$work/lonely.out")" -eq 1 ] || { cat "$work/lonely.out"; fail "without assets: not one line"; }
  grep -qF "$work/lonely/share/handhold" "$work/lonely.out" &&
    grep -qF "$work/lonely/bin/share/handhold" "$work/lonely.out" ||
    { cat "$work/lonely.out"; fail "the line does not name where it looked"; }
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

deb() {
  need cpack dpkg-deb dpkg dpkg-shlibdeps file python3
  cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.txt" 2>&1 ||
    { cat "$work/cpack.txt"; fail "cpack -G DEB"; }
  local debs=("$work"/pkg/handhold_*.deb)
  [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no handhold_*.deb"
  local deb=${debs[0]}
  echo "$(basename "$deb"): $(stat -c %s "$deb") bytes"

  local info depends
  info=$(dpkg-deb --info "$deb")
  depends=$(dpkg-deb --field "$deb" Depends)
  echo "Depends: $depends"
  for dep in fonts-dejavu-core libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libopenal1 libbox2d2 libstdc++6; do
    tr ',|' '\n\n' <<<"$depends" | awk '{print $1}' | grep -qxF "$dep" || fail "Depends lacks $dep"
  done
  [ "$(dpkg-deb --field "$deb" Section)" = games ] || fail "not in the games section"
  grep -q "^ Description: " <<<"$info" || fail "no description"

  local contents
  contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
  local expected=(./usr/bin/handhold "./usr/share/applications/$app_id.desktop"
    "./usr/share/metainfo/$app_id.metainfo.xml" "./usr/share/icons/hicolor/scalable/apps/$app_id.svg"
    ./usr/share/man/man6/handhold.6.gz
    ./usr/share/handhold/art/png/wall_tile.png ./usr/share/handhold/sound/click.wav)
  for size in "${icon_sizes[@]}"; do expected+=("./usr/share/icons/hicolor/${size}x$size/apps/$app_id.png"); done
  for f in "${expected[@]}"; do grep -qxF "$f" <<<"$contents" || fail "the package lacks $f"; done

  # Installed by dpkg into a throwaway root (its dependencies are the host's, hence
  # --force-depends), then played from there.
  local root=$work/root
  mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
  touch "$root/var/lib/dpkg/status"
  dpkg --root="$root" --force-depends --force-script-chrootless --log=/dev/null -i "$deb" >"$work/dpkg.txt" 2>&1 ||
    { cat "$work/dpkg.txt"; fail "dpkg -i into a throwaway root"; }
  dpkg --root="$root" -s handhold | grep -qx "Status: install ok installed" ||
    fail "dpkg does not list handhold as installed"
  play "$root/usr/bin/handhold" "$work/run" "$root/usr/share/handhold"

  # Every dependency is a package apt can find for this system.
  if command -v apt-get >/dev/null; then
    apt-get install --simulate -q "$deb" >"$work/apt.txt" 2>&1 ||
      { cat "$work/apt.txt"; fail "apt-get cannot satisfy the package"; }
    grep -q "^Inst handhold " "$work/apt.txt" || { cat "$work/apt.txt"; fail "apt-get would not install handhold"; }
  fi
}

case "$mode" in
  tree) tree ;;
  deb) deb ;;
  *) fail "unknown mode $mode" ;;
esac
echo "ok"
