#pragma once

// Who may ask: the rules a request must pass before the browser program
// does anything for it, and what every answer carries, as pure functions of
// what the request says. The game's site and the shelf share them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "web/rules/exchange.h"

namespace scores::web {

// Whether the Host header names this server: 127.0.0.1 or localhost with its
// port. Anything else may be a name another site made resolve here.
bool HostAllowed(std::string_view host, std::uint16_t port);

// Whether a command comes from this server's own page: its Origin is this
// server and the browser says the request is same-origin.
bool CommandAllowed(std::string_view origin, std::string_view fetch_site, std::uint16_t port);

// The rest of the path after "/SECRET/", or nothing where the path does not
// start with the secret. The secret is compared in time that does not depend
// on where the texts differ.
std::optional<std::string_view> PathUnderSecret(std::string_view path, std::string_view secret);

// Whether the texts are equal, in time that depends on their lengths only.
bool SameSecret(std::string_view a, std::string_view b);

// The longest body the server takes for a request of the path (as the
// client named it): a save's where the page hands one on, else what a
// command needs.
std::size_t LongestBody(std::string_view path);

// What the door makes of a request before its path is looked at: the answer
// where it is refused (a repeated header, another host, no secret or a
// wrong one), otherwise the path under the secret.
struct DoorVerdict {
  std::optional<Response> refused;
  std::string_view rest;  // a view into the request's path
};
DoorVerdict AtTheDoor(const Request& request, std::uint16_t port, std::string_view secret);

// The 405 of a request that does not only read (GET or HEAD); nothing for
// one that does.
std::optional<Response> RefusedUnlessReading(const Request& request);

// What every answer carries: the page's own policy (page) or the policy of
// a file that must not run, and a download where such a file is opened as a
// document.
void AddCommonHeaders(Response& response, const Request& request, bool page);

}  // namespace scores::web
