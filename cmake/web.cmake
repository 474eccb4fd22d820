# The browser build (Emscripten). scripts/web.sh builds the libraries once into a prefix
# (HANDHOLD_WEB_PREFIX) and configures this project with emcmake; the game then links to .js +
# .wasm + .data beside the page (web/index.html) in the build folder.
#
# Two parts: this file is included where the native build finds its packages and declares the
# same targets from the prefix; handhold_web_executable() replaces the native executable.

set(HANDHOLD_WEB_PREFIX "" CACHE PATH "Prefix holding the wasm builds of SDL2, SDL2_image, SDL2_ttf and Box2D")
if(NOT HANDHOLD_WEB_PREFIX OR NOT EXISTS "${HANDHOLD_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "HANDHOLD_WEB_PREFIX must name the libraries built by scripts/web.sh")
endif()

# Nothing but the game: tests, benchmarks and fuzz targets run natively.
set(HANDHOLD_TESTS OFF)
set(HANDHOLD_BENCH OFF)
set(HANDHOLD_FUZZ OFF)

# The toolchain only searches its own sysroot; the prefix is searched as a second root.
list(APPEND CMAKE_FIND_ROOT_PATH "${HANDHOLD_WEB_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${HANDHOLD_WEB_PREFIX}")

# CLI11 and nlohmann-json throw; Emscripten compiles exceptions away unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Its libc++ has coroutines only under <experimental/coroutine>: a small <coroutine> maps them
# (clang then warns that it found them there, which is the point).
include_directories(SYSTEM "${CMAKE_SOURCE_DIR}/src/platform/web/compat")
add_compile_options(-Wno-deprecated-experimental-coroutine)

# From the prefix only: Emscripten's sysroot has an SDL2 package of its own (its port, which
# downloads its sources).
foreach(package SDL2 SDL2_image SDL2_ttf box2d)
  find_package(${package} REQUIRED CONFIG PATHS "${HANDHOLD_WEB_PREFIX}/lib/cmake" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
endforeach()
# The static builds name their targets "-static" only; the game links the plain names.
foreach(lib SDL2_image SDL2_ttf)
  if(NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} INTERFACE IMPORTED)
    set_target_properties(${lib}::${lib} PROPERTIES INTERFACE_LINK_LIBRARIES ${lib}::${lib}-static)
  endif()
endforeach()
# FreeType and libpng were built against the prefix's zlib, which their targets do not carry.
set_property(TARGET SDL2_ttf::SDL2_ttf APPEND PROPERTY INTERFACE_LINK_LIBRARIES "${HANDHOLD_WEB_PREFIX}/lib/libz.a")

# OpenAL is part of Emscripten (over Web Audio); its headers are in the sysroot.
set(OPENAL_LIBRARY "-lopenal")
set(OPENAL_INCLUDE_DIR "")

# The header-only libraries, from the copies the prefix holds (never the host's /usr/include).
add_library(CLI11::CLI11 INTERFACE IMPORTED)
set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${HANDHOLD_WEB_PREFIX}/include")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${HANDHOLD_WEB_PREFIX}/include")

# Where the assets sit in the virtual file system: where the game looks for them.
set(HANDHOLD_WEB_ASSET_ROOT "/assets")

# The game as handhold.js + handhold.wasm + handhold.data (the art, the sound and the font,
# preloaded into the virtual file system), with the page and its script beside them.
function(handhold_web_executable)
  add_executable(handhold src/app/web_main.cpp)
  target_link_libraries(handhold PRIVATE hh_app)
  set(font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
  set(assets "${CMAKE_SOURCE_DIR}/assets")
  # The page downloads the font before the first frame: only the glyphs the game can draw go
  # (Latin, its punctuation and arrows; 72 KB of the 760), made with fontTools (Debian's
  # python3-fonttools). Without it the whole font goes, and the build says so.
  set(packed_font "${font}")
  find_program(HH_HOST_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
  if(HH_HOST_PYTHON)
    execute_process(COMMAND ${HH_HOST_PYTHON} -c "import fontTools.subset" RESULT_VARIABLE no_fonttools
                    OUTPUT_QUIET ERROR_QUIET)
  endif()
  if(HH_HOST_PYTHON AND NOT no_fonttools)
    set(packed_font "${CMAKE_BINARY_DIR}/font/DejaVuSans.ttf")
    add_custom_command(OUTPUT "${packed_font}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/font"
      COMMAND ${HH_HOST_PYTHON} -m fontTools.subset "${font}"
              "--unicodes=U+0020-007E,U+00A0-017F,U+2000-206F,U+2190-21FF,U+2212,U+2713,U+FFFD"
              "--layout-features=*" "--output-file=${packed_font}"
      DEPENDS "${font}" VERBATIM)
    add_custom_target(handhold_font DEPENDS "${packed_font}")
  else()
    message(WARNING "fontTools (Debian: python3-fonttools) is missing: the page carries the whole font")
  endif()
  # The sounds, 16-bit PCM in the tree, go as IMA ADPCM (a quarter of the bytes), which the
  # game's own WAV loader (SDL's) decodes, made with sox. Without sox they go as they are.
  set(packed_sound "${assets}/sound")
  find_program(HH_SOX sox)
  if(HH_SOX)
    set(packed_sound "${CMAKE_BINARY_DIR}/sound")
    file(GLOB sound_files CONFIGURE_DEPENDS "${assets}/sound/*.wav")
    set(adpcm_files)
    foreach(wav ${sound_files})
      get_filename_component(name "${wav}" NAME)
      # The party's loop is not needed for the first frame: it is a file of its own beside the
      # page, which the page fetches once the game runs and puts where the game looks for it.
      set(out "${packed_sound}/${name}")
      if(name STREQUAL "party_loop.wav")
        set(out "${CMAKE_BINARY_DIR}/${name}")
      endif()
      add_custom_command(OUTPUT "${out}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${packed_sound}"
        # (so that a file now packed apart leaves no older copy in the packed folder)
        COMMAND ${CMAKE_COMMAND} -E rm -f "${packed_sound}/${name}"
        COMMAND ${HH_SOX} "${wav}" -e ima-adpcm "${out}"
        DEPENDS "${wav}" VERBATIM)
      list(APPEND adpcm_files "${out}")
    endforeach()
    add_custom_target(handhold_sound DEPENDS ${adpcm_files})
  else()
    message(WARNING "sox is missing: the page carries the sounds as 16-bit PCM")
  endif()
  # The art's PNGs, recompressed losslessly with optipng (the same RGBA pixels; no colour-type,
  # bit-depth or palette change, metadata stripped): 2.18 MB become 1.54. Without optipng they
  # go as they are.
  set(packed_art "${assets}/art/png")
  set(art_stamp)
  find_program(HH_OPTIPNG optipng)
  if(HH_OPTIPNG)
    set(packed_art "${CMAKE_BINARY_DIR}/art/png")
    set(art_stamp "${CMAKE_BINARY_DIR}/art/optimised.stamp")
    file(GLOB art_files CONFIGURE_DEPENDS "${assets}/art/png/*")
    add_custom_command(OUTPUT "${art_stamp}"
      COMMAND ${CMAKE_COMMAND} -E rm -rf "${packed_art}"
      COMMAND ${CMAKE_COMMAND} -E copy_directory "${assets}/art/png" "${packed_art}"
      COMMAND sh -c "find \"$0\" -name '*.png' -print0 | xargs -0 -P 8 -n 16 \"$1\" -quiet -o2 -nc -nb -np -strip all"
              "${packed_art}" "${HH_OPTIPNG}"
      COMMAND ${CMAKE_COMMAND} -E touch "${art_stamp}"
      DEPENDS ${art_files} VERBATIM)
    add_custom_target(handhold_art DEPENDS "${art_stamp}")
  else()
    message(WARNING "optipng is missing: the page carries the art's PNGs as they are")
  endif()
  target_link_options(handhold PRIVATE
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB
    -sFORCE_FILESYSTEM=1
    -lidbfs.js
    $<$<CONFIG:Release>:-O3>
    -sEXPORTED_FUNCTIONS=_main,_handhold_state,_handhold_saves_pending,_handhold_best_climbs,_handhold_watch
    -sEXPORTED_RUNTIME_METHODS=UTF8ToString,FS,ccall
    # main returns once it has asked for the saves; the game then runs from the callbacks.
    -sEXIT_RUNTIME=0
    -sENVIRONMENT=web
    "SHELL:--preload-file ${packed_art}@${HANDHOLD_WEB_ASSET_ROOT}/art/png"
    "SHELL:--preload-file ${packed_sound}@${HANDHOLD_WEB_ASSET_ROOT}/sound"
    "SHELL:--preload-file ${packed_font}@${font}")
  # A changed asset changes the data file, which the link writes.
  file(GLOB_RECURSE packed CONFIGURE_DEPENDS "${assets}/art/png/*" "${assets}/sound/*")
  set_property(TARGET handhold APPEND PROPERTY LINK_DEPENDS ${packed} "${packed_font}")
  foreach(made handhold_font handhold_sound handhold_art)
    if(TARGET ${made})
      add_dependencies(handhold ${made})
    endif()
  endforeach()
  if(HH_SOX)
    set_property(TARGET handhold APPEND PROPERTY LINK_DEPENDS ${adpcm_files})
  endif()
  if(art_stamp)
    set_property(TARGET handhold APPEND PROPERTY LINK_DEPENDS "${art_stamp}")
  endif()
  set_target_properties(handhold PROPERTIES SUFFIX ".js")
  # The page, its script and its icon beside the game, copied again whenever they change.
  set(page_files)
  foreach(pair "web/index.html=index.html" "web/handhold_page.js=handhold_page.js"
               "web/manifest.webmanifest=manifest.webmanifest" "packaging/org.handhold.Handhold.svg=icon.svg")
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 from)
    list(GET pair 1 name)
    add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/${name}"
      COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/${from}" "${CMAKE_BINARY_DIR}/${name}"
      DEPENDS "${CMAKE_SOURCE_DIR}/${from}")
    list(APPEND page_files "${CMAKE_BINARY_DIR}/${name}")
  endforeach()
  add_custom_target(handhold_page ALL DEPENDS ${page_files})
endfunction()
