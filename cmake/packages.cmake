# Installing and packaging. On Linux: two Debian packages from one build,
# scores (the program, its manual page, the README) and, where scores-web is
# built, scores-web (the browser program, its Ruffle, its manual page and a
# desktop entry that opens Flash movies); each carries its copyright file and
# the changelog, with manual pages and changelog compressed as Debian wants
# them. On Windows: a .zip of the program and the README with Windows line
# ends. The version of all of them comes from project().
include(GNUInstallDirs)
set(packaging ${CMAKE_CURRENT_SOURCE_DIR}/packaging/deb)

if(WIN32)
  file(READ README.md readme)
  string(REPLACE "\n" "\r\n" readme "${readme}")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/README.txt "${readme}")
  file(READ LICENSE licence)
  string(REPLACE "\n" "\r\n" licence "${licence}")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt "${licence}")
  install(TARGETS scores RUNTIME DESTINATION . COMPONENT program)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt DESTINATION .
          COMPONENT program)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME windows-x86_64)
  set(CPACK_PACKAGE_NAME scores)
  set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
  set(CPACK_STRIP_FILES ON)
  include(CPack)
  return()
endif()

# A version without its changelog entry would ship a changelog that tells
# of another release.
file(STRINGS ${packaging}/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^scores \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/deb/changelog starts with '${changelog_head}': "
                      "give version ${PROJECT_VERSION} an entry at its top")
endif()

# FILE compressed into the build as NAME.gz, the way Debian wants it: best
# compression and no name or time inside, so that a rebuild is byte for byte
# the same.
function(scores_gzip file name)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/gz/${name}.gz)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/gz
    COMMAND sh -c "gzip -9n -c \"$1\" >\"$2\"" gzip ${file} ${output}
    DEPENDS ${file}
    VERBATIM)
  add_custom_target(gz-${name} ALL DEPENDS ${output})
endfunction()

configure_file(doc/scores.1.in ${CMAKE_CURRENT_BINARY_DIR}/scores.1 @ONLY)
scores_gzip(${CMAKE_CURRENT_BINARY_DIR}/scores.1 scores.1)
scores_gzip(${packaging}/changelog changelog)

install(TARGETS scores RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/gz/scores.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)
install(FILES README.md ${CMAKE_CURRENT_BINARY_DIR}/gz/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT program)
install(FILES ${packaging}/scores.copyright DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright COMPONENT program)
install(FILES ${packaging}/scores.lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME scores
        COMPONENT program)
set(CPACK_COMPONENTS_ALL program)

if(SCORES_WEB)
  configure_file(doc/scores-web.1.in ${CMAKE_CURRENT_BINARY_DIR}/scores-web.1 @ONLY)
  scores_gzip(${CMAKE_CURRENT_BINARY_DIR}/scores-web.1 scores-web.1)
  set(web_doc ${CMAKE_INSTALL_DATADIR}/doc/scores-web)
  install(TARGETS scores-web RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT web)
  install(DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/share/scores/ruffle DESTINATION ${CMAKE_INSTALL_DATADIR}/scores
          COMPONENT web)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/gz/scores-web.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT web)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/gz/changelog.gz DESTINATION ${web_doc} COMPONENT web)
  install(FILES ${packaging}/scores-web.copyright DESTINATION ${web_doc} RENAME copyright COMPONENT web)
  install(FILES ${packaging}/scores-web.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT web)
  list(APPEND CPACK_COMPONENTS_ALL web)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The scores developers <maintainers@users.noreply.c-seed-a55be104.example>")
set(CPACK_PACKAGE_VENDOR "The scores developers")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)

# Each package's description below starts with its own synopsis; the
# project's one would be put in front of both.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME scores)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION
    "score tables and settings for Flash movies
scores keeps high-score tables and a settings file as plain text beside a
Flash movie, a game or a script, which starts it once per command. Every
rewrite is atomic and runs under a lock, so concurrent runs and power cuts
lose nothing.")

set(CPACK_DEBIAN_WEB_PACKAGE_NAME scores-web)
set(CPACK_DEBIAN_WEB_PACKAGE_SECTION web)
set(CPACK_DEBIAN_WEB_PACKAGE_DEPENDS "scores (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_WEB_PACKAGE_RECOMMENDS xdg-utils)
set(CPACK_DEBIAN_WEB_DESCRIPTION
    "play a Flash movie in the browser and keep its score tables
scores-web serves a Flash movie's folder on 127.0.0.1 to Ruffle, the Flash
player in WebAssembly, and carries out the movie's commands of scores
itself, so that an unchanged movie keeps its high-score tables and settings
as text files beside it, as with a projector.")

include(CPack)
