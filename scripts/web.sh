#!/usr/bin/env bash
# Builds the game for the browser (Emscripten) into build-web/ and serves it on 127.0.0.1.
#   bash scripts/web.sh          install what is missing, build, serve on PORT (default 8765)
#   bash scripts/web.sh build    the same, but stop after the build
# The libraries the game links (SDL2, SDL2_image with libpng and zlib, SDL2_ttf with FreeType,
# Box2D) are built once from Debian's own sources into a cache outside the tree
# (HANDHOLD_WEB_CACHE, default ~/.cache/handhold-web); a later run finds them there.
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-serve}"
case "$mode" in serve | build) ;; *) echo "usage: bash scripts/web.sh [build]" >&2; exit 2 ;; esac

cache="${HANDHOLD_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/handhold-web}"
prefix="$cache/prefix"
# Debian's Emscripten runs its JavaScript tools with the system's node modules.
export NODE_PATH=/usr/share/nodejs
# Sanitizer settings exported by the test script are for the native binaries, not for node or em++.
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)

# The source versions the cache is built from: bookworm's main archive, pinned so that every
# machine builds the same libraries.
sources=(
  "zlib=1:1.2.13.dfsg-1"
  "libpng1.6=1.6.39-2+deb12u5"
  "freetype=2.12.1+dfsg-5+deb12u4"
  "libsdl2=2.26.5+dfsg-1"
  "libsdl2-image=2.6.3+dfsg-1"
  "libsdl2-ttf=2.20.1+dfsg-2"
  "box2d=2.4.1-3"
)
# The physics must compute what the native build computes, bit for bit: no contraction of a
# multiply and an add into one rounding (the game's own sources get the same flag).
box2d_flags="-ffp-contract=off"

install_missing() {
  local packages=(cmake ninja-build emscripten chromium dpkg-dev fonts-dejavu-core libcli11-dev nlohmann-json3-dev
    librsvg2-bin python3-fonttools sox optipng)
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
  local missing=() p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  local have_sources=1
  apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Version: 2.26.5+dfsg-1$' || have_sources=0
  [ ${#missing[@]} -eq 0 ] && [ "$have_sources" -eq 1 ] && return 0
  if [ "$have_sources" -eq 0 ]; then
    echo "web: adding bookworm's source archive to apt"
    "${as_root[@]}" tee /etc/apt/sources.list.d/handhold-web-src.sources >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  fi
  "${as_root[@]}" apt-get update -qq
  if [ ${#missing[@]} -gt 0 ]; then
    echo "web: installing ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# Configures, builds and installs the CMake project of source package $1 into the prefix.
cmake_dep() {
  local dirs=("$cache/src/$1"-[0-9]*/)
  local src="${dirs[0]%/}"
  shift
  emcmake cmake -S "$src" -B "$src/build-wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$src/configure.log" 2>&1 || { tail -n 40 "$src/configure.log"; return 1; }
  cmake --build "$src/build-wasm" -j6 >"$src/build.log" 2>&1 || { tail -n 40 "$src/build.log"; return 1; }
  cmake --install "$src/build-wasm" >/dev/null
}

build_deps() {
  local stamp="$cache/stamp" want
  want="$(printf '%s\n' "emscripten $(cat /usr/share/emscripten/emscripten-version.txt)" "${sources[@]}" "box2d flags $box2d_flags")"
  [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ] && return 0
  echo "web: building the libraries into $cache (once)"
  local started=$SECONDS
  rm -rf "$cache"
  mkdir -p "$cache/src" "$prefix/include"
  (cd "$cache/src" && apt-get source -qq "${sources[@]}" >"$cache/src/fetch.log" 2>&1) ||
    { tail -n 20 "$cache/src/fetch.log"; exit 1; }
  # zlib first: libpng and FreeType link against this one, never the system's.
  (cd "$cache"/src/zlib-[0-9]*/ && emconfigure ./configure --static --prefix="$prefix" >configure.log 2>&1 &&
    emmake make -j6 install >build.log 2>&1) || { echo "web: zlib failed"; exit 1; }
  local zlib=(-DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a")
  cmake_dep libpng1.6 "${zlib[@]}" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
  cmake_dep freetype "${zlib[@]}" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  cmake_dep libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  cmake_dep libsdl2-image "${zlib[@]}" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
    -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_DEPS_SHARED=OFF
  cmake_dep libsdl2-ttf "${zlib[@]}" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
    -DSDL2TTF_HARFBUZZ=OFF
  cmake_dep box2d -DCMAKE_CXX_FLAGS="$box2d_flags" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
  # The header-only libraries, copied alone: the system's /usr/include must never be on the
  # wasm include path (its C library headers are for the host).
  cp -r /usr/include/CLI /usr/include/nlohmann "$prefix/include/"
  printf '%s\n' "$want" >"$stamp"
  echo "web: libraries built in $((SECONDS - started)) s"
}

build_game() {
  # A build folder configured against another prefix keeps that prefix's library paths cached.
  if [ -f build-web/CMakeCache.txt ] && ! grep -qxF "HANDHOLD_WEB_PREFIX:PATH=$prefix" build-web/CMakeCache.txt; then
    rm -rf build-web
  fi
  mkdir -p build-web
  emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DHANDHOLD_WEB_PREFIX="$prefix" \
    -DHANDHOLD_TESTS=OFF -DHANDHOLD_BENCH=OFF >build-web/configure.log 2>&1 ||
    { cat build-web/configure.log; exit 1; }
  cmake --build build-web -j6
  # The icons and the service worker for installing and offline play, then the Brotli and gzip
  # copies that web/serve.mjs sends to browsers that accept them.
  node web/offline.mjs build-web
  node web/precompress.mjs build-web
}

install_missing
build_deps
build_game
echo "web: built build-web/index.html ($(du -ch build-web/handhold.{js,wasm,data} | tail -n 1 | cut -f1) of game and data," \
  "$(du -ch build-web/handhold.{js,wasm,data}.br | tail -n 1 | cut -f1) as Brotli)"
[ "$mode" = build ] && exit 0
exec node web/serve.mjs build-web "${PORT:-8765}"
