# Installing Handhold.
#
#   cmake --install BUILD --prefix P      P/bin/handhold, P/share/handhold/{art/png,sound},
#                                         the desktop entry, icons, metainfo and man page
#   -DHANDHOLD_GAMES_LAYOUT=ON            P/games/handhold and P/share/games/handhold instead:
#                                         Debian's layout for games (debian/rules sets it)
#
# The game finds its art and sound beside its own executable (platform/core/asset_root.hpp):
# <bin>/../share/handhold when installed, <bin>/share/handhold in the build tree, and
# <games>/../share/games/handhold beside a games folder. Both layouts keep the executable's
# folder and share/ side by side for that reason, whatever the prefix.

if(EMSCRIPTEN)
  return()  # the browser build preloads its assets and installs nothing
endif()

set(HANDHOLD_APP_ID org.handhold.Handhold)

option(HANDHOLD_GAMES_LAYOUT "Install as Debian installs games: games/handhold, share/games/handhold" OFF)
if(HANDHOLD_GAMES_LAYOUT)
  set(HH_INSTALL_BINDIR games)
  set(HH_INSTALL_DATADIR share/games/handhold)
else()
  set(HH_INSTALL_BINDIR bin)
  set(HH_INSTALL_DATADIR share/handhold)
endif()

# The release the metainfo names is the newest entry of debian/changelog, so the two never
# disagree: its first line gives the version (which must be the project's), its closing line
# the date ("Thu, 24 Dec 2026 12:00:00 +0000" becomes 2026-12-24).
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/debian/changelog)
file(STRINGS ${CMAKE_SOURCE_DIR}/debian/changelog HH_CHANGELOG_HEAD LIMIT_COUNT 1)
file(STRINGS ${CMAKE_SOURCE_DIR}/debian/changelog HH_CHANGELOG_DATE REGEX "^ -- " LIMIT_COUNT 1)
if(NOT HH_CHANGELOG_HEAD MATCHES "^handhold \\(([^)]+)\\) ")
  message(FATAL_ERROR "debian/changelog does not begin with a handhold entry")
endif()
set(HANDHOLD_RELEASE_VERSION ${CMAKE_MATCH_1})
if(NOT HANDHOLD_RELEASE_VERSION STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "debian/changelog's newest entry is ${HANDHOLD_RELEASE_VERSION}, the project is ${PROJECT_VERSION}")
endif()
if(NOT HH_CHANGELOG_DATE MATCHES ">  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "debian/changelog's newest entry has no date line")
endif()
set(hh_day ${CMAKE_MATCH_1})
set(hh_year ${CMAKE_MATCH_3})
set(hh_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND hh_months ${CMAKE_MATCH_2} hh_month)
if(hh_month LESS 0)
  message(FATAL_ERROR "debian/changelog's newest entry has no month named ${CMAKE_MATCH_2}")
endif()
math(EXPR hh_month "${hh_month} + 1")
if(hh_month LESS 10)
  set(hh_month 0${hh_month})
endif()
string(LENGTH ${hh_day} hh_day_digits)
if(hh_day_digits EQUAL 1)
  set(hh_day 0${hh_day})
endif()
set(HANDHOLD_RELEASE_DATE ${hh_year}-${hh_month}-${hh_day})

if(CMAKE_RUNTIME_OUTPUT_DIRECTORY)
  set(HH_BUILD_BIN_DIR ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
else()
  set(HH_BUILD_BIN_DIR ${CMAKE_BINARY_DIR})
endif()

# The build tree's asset folder, laid out like an installed one, so the game, the tests and the
# benchmarks built here find their files the same way an installed copy does. Links, not copies:
# art re-made in assets/ shows up without a rebuild.
set(HH_BUILD_ASSETS ${HH_BUILD_BIN_DIR}/share/handhold)
add_custom_command(
  OUTPUT ${HH_BUILD_ASSETS}/art/png ${HH_BUILD_ASSETS}/sound
  COMMAND ${CMAKE_COMMAND} -E make_directory ${HH_BUILD_ASSETS}/art
  COMMAND ${CMAKE_COMMAND} -E create_symlink ${CMAKE_SOURCE_DIR}/assets/art/png ${HH_BUILD_ASSETS}/art/png
  COMMAND ${CMAKE_COMMAND} -E create_symlink ${CMAKE_SOURCE_DIR}/assets/sound ${HH_BUILD_ASSETS}/sound
  COMMENT "Linking the assets into ${HH_BUILD_ASSETS}"
  VERBATIM)
add_custom_target(hh_build_assets ALL DEPENDS ${HH_BUILD_ASSETS}/art/png ${HH_BUILD_ASSETS}/sound)
# Every executable here may load art (the game, the tests, the benchmarks), so building any one
# of them alone makes the links too.
get_property(hh_targets DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
foreach(target ${hh_targets})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    add_dependencies(${target} hh_build_assets)
  endif()
endforeach()

# The icon's PNG sizes, rendered from the one SVG source.
set(HH_ICON_SVG ${CMAKE_SOURCE_DIR}/packaging/${HANDHOLD_APP_ID}.svg)
set(HH_ICON_SIZES 16 24 32 48 64 128 256 512)
set(HH_ICON_PNGS)
find_program(HH_RSVG_CONVERT rsvg-convert)
if(HH_RSVG_CONVERT)
  foreach(size ${HH_ICON_SIZES})
    set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${HANDHOLD_APP_ID}.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
      COMMAND ${HH_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${HH_ICON_SVG}
      DEPENDS ${HH_ICON_SVG}
      VERBATIM)
    list(APPEND HH_ICON_PNGS ${png})
  endforeach()
else()
  message(WARNING "rsvg-convert (Debian: librsvg2-bin) is missing: the icon's PNG sizes are not made, "
    "and an install or package carries the SVG icon only")
endif()

# The manual page, made from README.md's command-line section on every README change.
set(HH_MANPAGE ${CMAKE_BINARY_DIR}/man/handhold.6.gz)
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_custom_command(
    OUTPUT ${HH_MANPAGE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/scripts/make_manpage.py
      ${CMAKE_SOURCE_DIR}/README.md ${PROJECT_VERSION} ${HH_MANPAGE}
    DEPENDS ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/scripts/make_manpage.py
    VERBATIM)
else()
  message(WARNING "python3 is missing: the manual page is not made")
  set(HH_MANPAGE)
endif()
add_custom_target(hh_desktop_files ALL DEPENDS ${HH_ICON_PNGS} ${HH_MANPAGE})

set(HH_METAINFO ${CMAKE_BINARY_DIR}/packaging/${HANDHOLD_APP_ID}.metainfo.xml)
configure_file(${CMAKE_SOURCE_DIR}/packaging/${HANDHOLD_APP_ID}.metainfo.xml.in ${HH_METAINFO} @ONLY)

install(TARGETS handhold RUNTIME DESTINATION ${HH_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/art/png DESTINATION ${HH_INSTALL_DATADIR}/art FILES_MATCHING PATTERN "*.png")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/sound DESTINATION ${HH_INSTALL_DATADIR} FILES_MATCHING PATTERN "*.wav")
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${HANDHOLD_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${HH_METAINFO} DESTINATION share/metainfo)
install(FILES ${HH_ICON_SVG} DESTINATION share/icons/hicolor/scalable/apps)
foreach(png ${HH_ICON_PNGS})
  get_filename_component(size_dir ${png} DIRECTORY)
  get_filename_component(size_dir ${size_dir} NAME)
  install(FILES ${png} DESTINATION share/icons/hicolor/${size_dir}/apps)
endforeach()
if(HH_MANPAGE)
  install(FILES ${HH_MANPAGE} DESTINATION share/man/man6)
endif()
# The licence travels with every copy; Debian's package carries it as debian/copyright instead.
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION share/doc/handhold)

if(HANDHOLD_TESTS)
  # Installs into a DESTDIR, moves the tree away and plays it headless. Needs desktop-file-utils,
  # appstream, file and binutils (scripts/setup.sh). The Debian packages have their own test,
  # tests/packaging/deb_test.sh, which builds them from the committed tree.
  add_test(NAME Install.tree
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/install_test.sh tree
      ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} $<TARGET_FILE:handhold> ${HANDHOLD_SANITIZE} ${HANDHOLD_GAMES_LAYOUT})
  set_tests_properties(Install.tree PROPERTIES
    TIMEOUT 300
    ENVIRONMENT "SDL_AUDIODRIVER=dummy;ALSOFT_DRIVERS=null")
endif()
