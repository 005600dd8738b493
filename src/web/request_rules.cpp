/*
 * Checks single parts of a request against this server's names, port and secret, without keeping
 * any state between calls.
 */
#include "web/request_rules.h"

#include <string>

#include "common/ascii_case.h"

namespace scores::web {

bool HostAllowed(std::string_view host, std::uint16_t port) {
  // Compared as a whole with the port: for 8080 neither "localhost" nor "localhost:08080" matches.
  const std::string suffix = ":" + std::to_string(port);
  const std::string lower = AsciiLower(host);
  return lower == "127.0.0.1" + suffix || lower == "localhost" + suffix;
}

bool CommandAllowed(std::string_view origin, std::string_view fetch_site, std::uint16_t port) {
  const std::string suffix = ":" + std::to_string(port);
  return (origin == "http://127.0.0.1" + suffix || origin == "http://localhost" + suffix) &&
         fetch_site == "same-origin";
}

bool SameSecret(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  // Collects the differences instead of returning at the first, so the loop runs to the end
  // whatever the texts hold.
  for (std::size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

std::optional<std::string_view> PathUnderSecret(std::string_view path, std::string_view secret) {
  if (!path.starts_with('/')) return std::nullopt;
  path.remove_prefix(1);
  const std::size_t end = path.find('/');
  // Without a second slash there is no match, even when the secret is right.
  if (end == std::string_view::npos || !SameSecret(path.substr(0, end), secret)) return std::nullopt;
  // May be empty, and may itself begin with a slash.
  return path.substr(end + 1);
}

}  // namespace scores::web
