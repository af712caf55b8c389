# Installation and the Debian package, laid out as Debian's own chess engines are:
#   PREFIX/games/tolvera                             the engine
#   PREFIX/share/games/plugins/xboard/tolvera.eng    XBoard's engine-list entry
#   PREFIX/share/games/plugins/logos/tolvera.png     the logo XBoard shows beside it
#   PREFIX/share/man/man6/tolvera.6                  the manual page
# Included at the end of the top-level CMakeLists.txt: it needs the tolvera target.
#
# Prefix rule: only /usr is a system prefix. There the engine lives in /usr/games
# alone, which is on Debian's PATH for users, and the .eng file names the bare
# command as the other engines' files do. Under any other prefix (/usr/local, a home
# directory, a staging tree) PREFIX/bin/tolvera is installed as well, a relative
# link to ../games/tolvera, and the .eng file names the engine by its absolute path,
# since neither PREFIX/games nor PREFIX/bin need be on XBoard's PATH.
# The rule is applied when installing, to the prefix given then (cmake --install
# --prefix P), not to the one chosen at configure time.

set(TOLVERA_DOC_DIR ${CMAKE_CURRENT_LIST_DIR}/../doc)

install(TARGETS tolvera RUNTIME DESTINATION games)
install(FILES ${TOLVERA_DOC_DIR}/tolvera.png DESTINATION share/games/plugins/logos)
install(FILES ${TOLVERA_DOC_DIR}/tolvera.6 DESTINATION share/man/man6)

# The .eng file and the bin/ link depend on the install-time prefix. file(INSTALL)
# honours DESTDIR and records the file in install_manifest.txt; the link is added
# to the manifest by hand.
install(CODE "
  # A relative --prefix is taken from where cmake --install runs, as file(INSTALL) does.
  get_filename_component(prefix \"\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
  if(prefix STREQUAL \"/usr\")
    set(TOLVERA_ENG_COMMAND tolvera)
  else()
    set(TOLVERA_ENG_COMMAND \"\${prefix}/games/tolvera\")
  endif()
  # One scratch copy per destination: two installs may run at once (the tests do).
  string(MD5 destination \"\$ENV{DESTDIR}\${prefix}\")
  set(eng \"${CMAKE_BINARY_DIR}/eng/\${destination}/tolvera.eng\")
  configure_file(\"${TOLVERA_DOC_DIR}/tolvera.eng.in\" \"\${eng}\" @ONLY)
  file(INSTALL DESTINATION \"\${prefix}/share/games/plugins/xboard\" TYPE FILE FILES \"\${eng}\")
  get_filename_component(scratch \"\${eng}\" DIRECTORY)
  file(REMOVE_RECURSE \"\${scratch}\")
  if(NOT prefix STREQUAL \"/usr\")
    set(link \"\$ENV{DESTDIR}\${prefix}/bin/tolvera\")
    message(STATUS \"Installing: \${link} -> ../games/tolvera\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${prefix}/bin\")
    file(CREATE_LINK ../games/tolvera \"\${link}\" SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${link}\")
  endif()
")

# The package. CPACK_SET_DESTDIR makes CPack install with the real prefix /usr into
# a staging DESTDIR, so the prefix rule above sees /usr, as it would on the machine.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tolvera)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tolvera developers")
set(CPACK_PACKAGE_CONTACT "Tolvera developers <tolvera@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chess engine with a Spanish console and the xboard protocol")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # tolvera_1.05_amd64.deb
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
# CPack puts the summary above this as the first line of the description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tolvera II is a classic alpha-beta chess engine in one single-threaded
process. It plays a person at a text console whose prompts and piece letters
are Spanish, and it plays as the back end of any graphical front end that
speaks the xboard protocol version 2, such as XBoard, which lists it in its
engine menu. It also carries a suite of 30 test positions and command-line
tools for perft counts, a fixed-depth benchmark and static evaluation.")
# The engine uses the C and C++ runtime only; dpkg-shlibdeps names those with the
# versions the binary really needs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)

# The install and package tests need to know where the build tree and the tools are.
if(TARGET install_test)
  target_compile_definitions(install_test PRIVATE
    TOLVERA_BUILD_DIR="${CMAKE_BINARY_DIR}"
    TOLVERA_CMAKE="${CMAKE_COMMAND}"
    TOLVERA_CPACK="${CMAKE_CPACK_COMMAND}"
    TOLVERA_SANITIZED=$<BOOL:${TOLVERA_SANITIZE}>)
endif()
