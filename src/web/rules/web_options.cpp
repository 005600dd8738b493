/*
 * Turns the program's arguments into WebOptions in two passes: the first looks for help alone, the
 * second reads from left to right and throws UsageError at the first fault. A repeated --port
 * overwrites the earlier one.
 */
#include "web/rules/web_options.h"

#include "common/error.h"

namespace scores::web {
namespace {

std::uint16_t PortNumber(const std::string& text) {
  // The order matters: stoul is reached with one to five digits, so it meets no sign and cannot
  // overflow, and 65536 is left to the range check.
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos ||
      std::stoul(text) < 1 || std::stoul(text) > 65535) {
    throw UsageError("--port takes a number from 1 to 65535, not '%s'", text);
  }
  return static_cast<std::uint16_t>(std::stoul(text));
}

}  // namespace

WebOptions ParseWebOptions(const std::vector<std::string>& arguments) {
  WebOptions options;
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      options.help = true;
      return options;
    }
  }
  bool movie_named = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--port") {
      // Takes the next argument whatever it is, so "--port --open" is refused as a bad number.
      if (++i == arguments.size()) throw UsageError("--port needs a number");
      options.port = PortNumber(arguments[i]);
    } else if (argument.starts_with("--port=")) {
      options.port = PortNumber(argument.substr(7));
    } else if (argument == "--open") {
      options.open = true;
    } else if (argument.starts_with("-") && argument != "-") {
      throw UsageError("unknown option '%s'", argument);
    } else if (movie_named) {
      throw UsageError("one movie only; '%s' is a second", argument);
    } else {
      options.movie = argument;
      movie_named = true;
    }
  }
  if (!movie_named) throw UsageError("no movie named");
  return options;
}

}  // namespace scores::web
