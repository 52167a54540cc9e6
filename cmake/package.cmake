# Installing and packaging the desktop game. `cmake --install build --prefix P` puts the program in P/bin, the
# shipped content in P/share/wallclash/content (where the program looks, from its own folder: see
# WALLCLASH_INSTALLED_CONTENT in the top CMakeLists.txt), a desktop entry and an icon; `cpack -G DEB` in the build
# folder packs the same files into a Debian package installed under /usr.
install(TARGETS wallclash RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
# content/ as shipped; the script that writes the levels is a tool for their designers, not content.
install(DIRECTORY "${PROJECT_SOURCE_DIR}/content/" DESTINATION "${WALLCLASH_INSTALL_CONTENT_DIR}"
        PATTERN "*.py" EXCLUDE PATTERN "__pycache__" EXCLUDE)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/wallclash.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${PROJECT_SOURCE_DIR}/packaging/wallclash.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wallclash)
set(CPACK_PACKAGE_VENDOR "Wall Clash developers")
set(CPACK_PACKAGE_CONTACT "Wall Clash developers")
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
