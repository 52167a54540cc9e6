# Installing and packaging the desktop game. `cmake --install build --prefix P` puts the program in P/games (where
# Debian puts games), the shipped content in P/share/wallclash/content (where the program looks, from its own
# folder: see WALLCLASH_INSTALLED_CONTENT in the top CMakeLists.txt), a desktop entry and an icon, the AppStream
# entry, the manual page (written from --help by help2man at build time) and the copyright file and changelog;
# `cpack -G DEB` in the build folder packs the same files into a Debian package installed under /usr, which
# scripts/check-package runs Debian's checkers on.
find_program(HELP2MAN help2man REQUIRED)  # scripts/install-deps
find_program(GZIP gzip REQUIRED)

# The changelog's and the AppStream entry's newest release must be the version being built.
file(STRINGS "${PROJECT_SOURCE_DIR}/packaging/changelog" changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^wallclash \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog: the first entry is '${changelog_top}', not version ${PROJECT_VERSION}: "
                      "add an entry for it")
endif()
file(READ "${PROJECT_SOURCE_DIR}/packaging/wallclash.metainfo.xml" metainfo)
string(REGEX MATCH "<release version=\"[^\"]*\"" metainfo_release "${metainfo}")
if(NOT metainfo_release STREQUAL "<release version=\"${PROJECT_VERSION}\"")
  message(FATAL_ERROR "packaging/wallclash.metainfo.xml: the first release is '${metainfo_release}', not version "
                      "${PROJECT_VERSION}: add a <release> for it")
endif()

# Generated at build time so that they never go stale: the manual page from --help (build/wallclash.6, for
# `man ./wallclash.6`), and both it and the changelog compressed as Debian wants them (gzip -9n: no name, no time).
set(man_page "${PROJECT_BINARY_DIR}/wallclash.6")
set(packaging_out "${PROJECT_BINARY_DIR}/packaging")
add_custom_command(
  OUTPUT "${man_page}" "${packaging_out}/wallclash.6.gz"
  COMMAND "${HELP2MAN}" --no-info --section=6 --manual=Games
          "--name=portrait 3D arcade game: paint the wall, drop stickmen, storm the turret"
          "--include=${PROJECT_SOURCE_DIR}/packaging/wallclash.h2m" "--output=${man_page}" $<TARGET_FILE:wallclash>
  COMMAND "${CMAKE_COMMAND}" -E copy "${man_page}" "${packaging_out}/wallclash.6"
  COMMAND "${GZIP}" -9nf "${packaging_out}/wallclash.6"
  DEPENDS wallclash "${PROJECT_SOURCE_DIR}/packaging/wallclash.h2m"
  COMMENT "Writing the manual page from wallclash --help" VERBATIM)
add_custom_command(
  OUTPUT "${packaging_out}/changelog.gz"
  COMMAND "${CMAKE_COMMAND}" -E copy "${PROJECT_SOURCE_DIR}/packaging/changelog" "${packaging_out}/changelog"
  COMMAND "${GZIP}" -9nf "${packaging_out}/changelog"
  DEPENDS "${PROJECT_SOURCE_DIR}/packaging/changelog" VERBATIM)
add_custom_target(packaging_files ALL DEPENDS "${packaging_out}/wallclash.6.gz" "${packaging_out}/changelog.gz")

# Full RELRO: the dynamic symbols are bound at start and their table made read-only (Debian's "bindnow" hardening).
target_link_options(wallclash PRIVATE "LINKER:-z,relro,-z,now")

install(TARGETS wallclash RUNTIME DESTINATION "${WALLCLASH_INSTALL_BINDIR}")
# content/ as shipped; the script that writes the levels is a tool for their designers, not content.
install(DIRECTORY "${PROJECT_SOURCE_DIR}/content/" DESTINATION "${WALLCLASH_INSTALL_CONTENT_DIR}"
        PATTERN "*.py" EXCLUDE PATTERN "__pycache__" EXCLUDE)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/wallclash.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
# The desktop entry starts the program by its full installed path: PREFIX/games is often not on a desktop
# session's PATH (a ~/.local prefix never is). CPACK_SET_DESTDIR below makes the prefix /usr in the package too.
install(CODE "set(wallclash_bindir \"${WALLCLASH_INSTALL_BINDIR}\")
               set(wallclash_datadir \"${CMAKE_INSTALL_DATADIR}\")")
install(CODE [[
  set(exe "${CMAKE_INSTALL_PREFIX}/${wallclash_bindir}/wallclash")
  if(exe MATCHES "[\"`$\\%]")
    message(WARNING "the desktop entry starts 'wallclash' from the PATH: '${exe}' has characters it cannot quote")
  else()
    if(NOT exe MATCHES "^[A-Za-z0-9/._+-]+$")
      set(exe "\"${exe}\"")
    endif()
    set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${wallclash_datadir}/applications/wallclash.desktop")
    file(READ "${entry}" text)
    string(REPLACE "\nExec=wallclash\n" "\nExec=${exe}\n" text "${text}")
    file(WRITE "${entry}" "${text}")
  endif()
]])
install(FILES "${PROJECT_SOURCE_DIR}/packaging/wallclash.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
install(FILES "${PROJECT_SOURCE_DIR}/packaging/wallclash.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo"
        RENAME org.example.wallclash.metainfo.xml)
install(FILES "${packaging_out}/wallclash.6.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
install(FILES "${PROJECT_SOURCE_DIR}/packaging/copyright" "${packaging_out}/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/wallclash")

set(CPACK_GENERATOR DEB)
set(CPACK_SET_DESTDIR ON)  # the install runs with the package's own prefix, into a staging DESTDIR
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_NAME wallclash)
set(CPACK_PACKAGE_VENDOR "Wall Clash developers")
set(CPACK_PACKAGE_CONTACT "Wall Clash developers <wallclash@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "portrait 3D arcade game: paint the wall, drop stickmen, storm the turret")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Two sides face each other across an arena with a wall of cells between them.\n"
       "Each side's shapes paint the cells; every completed row, column or diagonal\n"
       "drops stickmen of that side, who fight and storm the opposing turret. Played\n"
       "with the mouse or touch, the keyboard or a gamepad, in a portrait window.")
set(CPACK_STRIP_FILES ON)  # the build's debug information stays in the build
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The shared libraries the program links come from dpkg-shlibdeps (package dpkg-dev); what it only opens at run
# time is named here: the UI's font, and libGL, which libepoxy and SDL load for the window.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1")
include(CPack)
