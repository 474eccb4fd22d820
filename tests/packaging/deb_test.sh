#!/usr/bin/env bash
# The Debian packages, built from the committed tree (HEAD) as a packager builds them.
#
#   deb_test.sh [REPO]      REPO defaults to the repository this script lies in; the builds run
#                           HANDHOLD_DEB_JOBS jobs at a time (default: every core)
#
# Builds handhold and handhold-data twice with dpkg-buildpackage, from two copies of HEAD in
# different folders, one after the other, under another time zone, locale and umask; the two
# builds' packages must be the same bytes. lintian must find no error and no warning. Both
# packages are installed by dpkg into a throwaway root, the game there is played headless into
# Main with the wall on screen, and both are removed again leaving nothing behind.
#
# The suite has already run every test (scripts/test.sh), so the builds skip theirs (nocheck).
# Uncommitted changes are not in what is built. Needs debhelper, dpkg-dev, lintian, git and
# python3 (scripts/setup.sh); diffoscope, when installed, explains a difference in bytes.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=${1:-$(cd "$here/../.." && pwd)}
app_id=org.handhold.Handhold

work=$(mktemp -d "${TMPDIR:-/tmp}/handhold-deb-XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for tool in git dpkg-buildpackage dpkg-parsechangelog dh lintian python3; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
done

# build DIR [ENV...]: HEAD unpacked into DIR/handhold-VERSION and built there; the packages land
# in DIR.
build() {
  local dir=$1
  shift
  mkdir -p "$dir"
  git -C "$repo" archive --prefix="handhold-$version/" HEAD | tar -x -C "$dir"
  (cd "$dir/handhold-$version" &&
    env "$@" DEB_BUILD_OPTIONS="nocheck parallel=${HANDHOLD_DEB_JOBS:-$(nproc)}" DEB_BUILD_PROFILES=nocheck \
      dpkg-buildpackage -us -uc -b) >"$dir/build.txt" 2>&1 ||
    { tail -40 "$dir/build.txt"; fail "dpkg-buildpackage in $dir"; }
  if grep -E "warning:" "$dir/build.txt" | head -5 | grep .; then
    fail "the build in $dir warns"
  fi
}

version=$(dpkg-parsechangelog -l "$repo/debian/changelog" -S Version)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
packages=("handhold_${version}_$arch.deb" "handhold-data_${version}_all.deb")

start=$SECONDS
build "$work/one"
echo "first build: $((SECONDS - start)) s"
# The second: a deeper folder of another name, another time zone, locale and umask, later.
start=$SECONDS
(umask 0002 && build "$work/two/elsewhere" TZ=Pacific/Kiritimati LC_ALL=C.UTF-8 LANG=C.UTF-8)
echo "second build: $((SECONDS - start)) s"

one=$work/one two=$work/two/elsewhere
for deb in "${packages[@]}" "handhold-dbgsym_${version}_$arch.deb"; do
  [ -f "$one/$deb" ] && [ -f "$two/$deb" ] || fail "no $deb"
  if ! cmp -s "$one/$deb" "$two/$deb"; then
    command -v diffoscope >/dev/null && diffoscope --text - "$one/$deb" "$two/$deb" | head -80
    fail "the two builds of $deb differ"
  fi
  echo "$deb: $(stat -c %s "$one/$deb") bytes, the same in both builds"
done

# lintian on the upload as a whole (the .changes names every package) and on each package.
lintian -EvI --pedantic --fail-on error,warning "$one/handhold_${version}_$arch.changes" \
  "${packages[@]/#/$one/}" >"$work/lintian.txt" 2>&1 || { cat "$work/lintian.txt"; fail "lintian"; }
grep -v '^running with root privileges' "$work/lintian.txt" | sed 's/^/lintian: /' || true

deb=$one/${packages[0]} data=$one/${packages[1]}
[ "$(dpkg-deb --field "$deb" Section)" = games ] || fail "handhold is not in the games section"
[ "$(dpkg-deb --field "$data" Architecture)" = all ] || fail "handhold-data is not Architecture: all"
dpkg-deb --field "$deb" Depends | tr ',' '\n' | grep -qx " *handhold-data (= $version)" ||
  fail "handhold does not depend on handhold-data at its own version"
dpkg-deb --contents "$deb" | grep -q ' ./usr/share/games/' && fail "the game package carries data"
dpkg-deb --contents "$data" | grep -q ' ./usr/games/' && fail "the data package carries the game"

# A throwaway root whose package database starts as a copy of this system's, so dpkg checks the
# packages' dependencies against the libraries installed here and needs no --force-depends.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
cp /var/lib/dpkg/status "$root/var/lib/dpkg/status"
dpkg --root="$root" --log=/dev/null -i "$data" "$deb" >"$work/dpkg.txt" 2>&1 ||
  { cat "$work/dpkg.txt"; fail "dpkg -i into a throwaway root"; }
for p in handhold handhold-data; do
  dpkg --root="$root" -s "$p" | grep -qx "Status: install ok installed" || fail "dpkg does not list $p as installed"
done

# The data package holds the committed art and sound byte for byte.
git -C "$repo" archive HEAD assets/art/png assets/sound | tar -x -C "$work"
diff -r "$work/assets/art/png" "$root/usr/share/games/handhold/art/png" >/dev/null &&
  diff -r "$work/assets/sound" "$root/usr/share/games/handhold/sound" >/dev/null ||
  fail "the installed art or sound differs from the committed files"

# The metainfo validates and names the changelog's release.
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
desktop-file-validate "$root/usr/share/applications/$app_id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$metainfo" >"$work/appstream.txt" 2>&1 ||
  { cat "$work/appstream.txt"; fail "appstreamcli validate"; }
python3 - "$metainfo" "$version" "$(dpkg-parsechangelog -l "$repo/debian/changelog" -S Date)" <<'EOF' ||
import email.utils, sys, xml.etree.ElementTree as ET
meta, version, date = sys.argv[1:]
release = ET.parse(meta).getroot().find("releases/release")
day = email.utils.parsedate_to_datetime(date).date().isoformat()
want = (version, day)
got = (release.get("version"), release.get("date"))
sys.exit(0 if got == want else f"metainfo release {got}, changelog {want}")
EOF
  fail "the metainfo's release is not the changelog's"

# Played from the throwaway root: the asset search beside /usr/games finds share/games/handhold.
run=$work/run
mkdir -p "$run"
(cd "$run" && "$root/usr/games/handhold" --headless --mute --seed 1 --data-dir "$run/data" --frames 30 \
  --state "$run/state.json" --screenshot "20:$run/wall.png") >"$run/out.txt" 2>&1 ||
  { cat "$run/out.txt"; fail "the installed game did not run"; }
python3 - "$run/state.json" <<'EOF' || { cat "$run/out.txt"; fail "the installed game did not boot into Main"; }
import json, sys
state = json.load(open(sys.argv[1]))
bad = [line for line in state["log"] if "cannot" in line]
print("installed game: scene", state["scene"], "at frame", state["frame"])
sys.exit(0 if state["scene"] == "Main" and not bad else f"scene {state['scene']}, log: {bad}")
EOF
python3 "$here/../install/png_check.py" wall "$run/wall.png" "$root/usr/share/games/handhold/art/png/wall_tile.png" ||
  fail "the installed game's screenshot does not show the wall"

# Removed again: nothing of either package stays in the root.
dpkg --root="$root" --log=/dev/null -r handhold handhold-data >"$work/dpkg-r.txt" 2>&1 ||
  { cat "$work/dpkg-r.txt"; fail "dpkg -r"; }
left=$(cd "$root" && find usr -mindepth 1 2>/dev/null | head -5 || true)
[ -z "$left" ] || fail "left behind after removal: $left"
echo "ok"
