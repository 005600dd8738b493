#pragma once

// Who may ask: the rules a request must pass before the browser program
// does anything for it, as pure functions of what the request says.

#include <cstdint>
#include <optional>
#include <string_view>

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

}  // namespace scores::web
