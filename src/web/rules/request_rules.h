#pragma once

// Who may ask: the rules a request must pass before the browser program
// does anything for it, and what every answer carries, as pure functions of
// what the request says. The game's site and the shelf share them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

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

// What the names of a request's headers (in any case, as they came) say of
// it. A head a strict server refuses (400, nothing runs), since a proxy or a
// browser may read it otherwise than this server does: Content-Length twice,
// Content-Length with Transfer-Encoding, or a name with a blank or a tab in
// it (before its colon), which the HTTP library keeps as part of the name.
// And whether Host, Origin or Sec-Fetch-Site came more than once: the
// library's lookup gives the first, a proxy or a browser might take another.
struct HeadNames {
  bool malformed = false;
  bool repeats_one_that_may_come_once = false;
};
HeadNames LookAtHeadNames(const std::vector<std::string>& names);

// Whether a request may start something (a shelf's game): only one its own
// page made (Sec-Fetch-Site "same-origin") or the user typed or bookmarked
// ("none"), never one another page makes a browser send (an image or a link
// on another origin).
bool StartAllowed(std::string_view fetch_site);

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
