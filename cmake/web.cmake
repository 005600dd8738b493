# scores-web: the browser program, with libmicrohttpd for HTTP and Ruffle
# (pinned in src/web/ruffle/package-lock.json) fetched from the npm registry
# into share/scores/ruffle of the build, where the program finds it as it
# finds the installed one.
find_package(PkgConfig REQUIRED)
pkg_check_modules(MICROHTTPD REQUIRED IMPORTED_TARGET libmicrohttpd>=0.9.75)
find_program(NPM npm REQUIRED)

add_executable(scores-web src/programs/scores_web_main.cpp src/web/server/game_server.cpp src/web/server/http_server.cpp)
target_link_libraries(scores-web PRIVATE scores_web PkgConfig::MICROHTTPD)
if(NOT SCORES_SANITIZE AND NOT SCORES_FUZZ)
  # A long-running server: its relocations all made read-only at the start.
  target_link_options(scores-web PRIVATE -Wl,-z,now)
endif()

set(ruffle_source ${CMAKE_CURRENT_SOURCE_DIR}/src/web/ruffle)
set(ruffle_npm ${CMAKE_CURRENT_BINARY_DIR}/ruffle-npm)
set(ruffle_folder ${CMAKE_CURRENT_BINARY_DIR}/share/scores/ruffle)
add_custom_command(
  OUTPUT ${ruffle_folder}/ruffle.js
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ruffle_npm}
  COMMAND ${CMAKE_COMMAND} -E copy ${ruffle_source}/package.json ${ruffle_source}/package-lock.json ${ruffle_npm}
  COMMAND ${NPM} ci --prefix ${ruffle_npm} --no-audit --no-fund --loglevel=error
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ruffle_folder}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${ruffle_npm}/node_modules/@ruffle-rs/ruffle ${ruffle_folder}
  DEPENDS ${ruffle_source}/package.json ${ruffle_source}/package-lock.json
  COMMENT "Fetching the pinned Ruffle from the npm registry"
  VERBATIM)
add_custom_target(ruffle ALL DEPENDS ${ruffle_folder}/ruffle.js)
add_dependencies(scores-web ruffle)
