# Installing Handhold and packaging it for Debian.
#
#   cmake --install BUILD --prefix P      P/bin/handhold, P/share/handhold/{art/png,sound},
#                                         the desktop entry, icons, metainfo and man page
#   (cd BUILD && cpack -G DEB)            handhold_<version>_<arch>.deb, installing into /usr
#
# The game finds its art and sound beside its own executable (platform/core/asset_root.hpp):
# <bin>/../share/handhold when installed, <bin>/share/handhold in the build tree. The layout
# below keeps bin/ and share/ side by side for that reason, whatever the prefix.

if(EMSCRIPTEN)
  return()  # the browser build preloads its assets and installs nothing
endif()

set(HANDHOLD_APP_ID org.handhold.Handhold)
# The release named in the metainfo; moves together with the project's VERSION.
set(HANDHOLD_RELEASE_DATE 2026-12-24)
set(HANDHOLD_PACKAGE_MAINTAINER "The Handhold developers <handhold@invalid>" CACHE STRING
  "Maintainer field of the Debian package")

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

install(TARGETS handhold RUNTIME DESTINATION bin)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/art/png DESTINATION share/handhold/art FILES_MATCHING PATTERN "*.png")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/sound DESTINATION share/handhold FILES_MATCHING PATTERN "*.wav")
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
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION share/doc/handhold)

# The Debian package. Its run-time dependencies come from the linked libraries
# (dpkg-shlibdeps) plus the font the game draws its text with.
set(CPACK_PACKAGE_NAME handhold)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Handhold developers")
set(CPACK_PACKAGE_CONTACT ${HANDHOLD_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tap-to-climb ragdoll game")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "A floppy climber hangs from a grip on a tall climbing wall; a tap makes it\n"
  "leap upward, a hand that touches a grip on the way catches it, and the\n"
  "climber swings by itself until the next tap. 22 levels from 10 m to 5000 m,\n"
  "42 characters to unlock, four weathers and a dance party.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${HANDHOLD_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)

if(HANDHOLD_TESTS)
  # Installs into a DESTDIR, moves the tree away and plays it headless; builds the .deb and
  # checks it. Needs desktop-file-utils, appstream, dpkg-dev, file and binutils (scripts/setup.sh).
  foreach(part tree deb)
    add_test(NAME Install.${part}
      COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/install_test.sh ${part}
        ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} $<TARGET_FILE:handhold> ${HANDHOLD_SANITIZE})
    set_tests_properties(Install.${part} PROPERTIES
      TIMEOUT 300
      ENVIRONMENT "SDL_AUDIODRIVER=dummy;ALSOFT_DRIVERS=null")
  endforeach()
endif()
