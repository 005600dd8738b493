// Properties of the command-line splitter: no argument holds a quote, and
// the arguments, each quoted and joined again, split into themselves.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> tokens = scores::SplitCommandLine(text);
  std::string joined;
  for (const std::string& token : tokens) {
    if (token.find_first_of(std::string("\"\0", 2)) != std::string::npos) std::abort();
    joined += " \"" + token + "\"";
  }
  // An empty argument can only come from an unclosed quote at the end; quoted
  // again it makes no argument.
  std::erase(tokens, std::string());
  if (scores::SplitCommandLine(joined) != tokens) std::abort();
  return 0;
}
