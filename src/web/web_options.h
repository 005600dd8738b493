#pragma once

// The command line of the browser program:
//
//   scores-web [--port N] [--open] MOVIE

#include <cstdint>
#include <string>
#include <vector>

namespace scores::web {

inline constexpr const char* kUsage = "usage: scores-web [--port N] [--open] MOVIE.swf|PROJECTOR.exe";

struct WebOptions {
  std::uint16_t port = 0;  // 0: a free one
  bool open = false;
  std::string movie;
};

// The options of the arguments after the program's name; a wrong one raises
// Error 0 with the text that says what is wrong.
WebOptions ParseWebOptions(const std::vector<std::string>& arguments);

}  // namespace scores::web
