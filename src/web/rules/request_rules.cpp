/*
 * Holds the rules by which a request is let in, refused or redirected, and the headers that
 * answers share. AtTheDoor takes the checks in order (repeated headers, host, secret) and gives
 * either an answer or the path below the secret. The rules for commands, starts, methods and body
 * sizes stand apart from it and are not applied by it.
 */
#include "web/rules/request_rules.h"

#include <algorithm>
#include <string>

#include "common/ascii_case.h"
#include "web/rules/page.h"
#include "web/rules/save_file.h"

namespace scores::web {

// The port must be present and match: for port 8080 "LOCALHOST:8080" passes, "localhost" alone
// does not.
bool HostAllowed(std::string_view host, std::uint16_t port) {
  const std::string suffix = ":" + std::to_string(port);
  const std::string lower = AsciiLower(host);
  return lower == "127.0.0.1" + suffix || lower == "localhost" + suffix;
}

// Both values must fit, so an empty origin or fetch_site is refused. Unlike the host, the origin
// is compared with its case.
bool CommandAllowed(std::string_view origin, std::string_view fetch_site, std::uint16_t port) {
  const std::string suffix = ":" + std::to_string(port);
  return (origin == "http://127.0.0.1" + suffix || origin == "http://localhost" + suffix) &&
         fetch_site == "same-origin";
}

bool SameSecret(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  // Collects the differences of all bytes instead of stopping at the first, so that the time taken
  // does not tell how many leading bytes were right.
  for (std::size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

// For the secret "s", "/s/a/b.swf" gives "a/b.swf" and "/s/" gives an empty path, while "/s" gives
// nothing because no slash ends the secret. The result is a view into the path passed in.
std::optional<std::string_view> PathUnderSecret(std::string_view path, std::string_view secret) {
  if (!path.starts_with('/')) return std::nullopt;
  path.remove_prefix(1);
  const std::size_t end = path.find('/');
  if (end == std::string_view::npos || !SameSecret(path.substr(0, end), secret)) return std::nullopt;
  return path.substr(end + 1);
}

HeadNames LookAtHeadNames(const std::vector<std::string>& names) {
  int lengths = 0;
  int transfer_codings = 0;
  int once[3] = {};
  HeadNames seen;
  for (const std::string& name : names) {
    const std::string lower = AsciiLower(name);
    if (lower.find_first_of(" \t") != std::string::npos) seen.malformed = true;
    lengths += lower == "content-length";
    transfer_codings += lower == "transfer-encoding";
    for (int i = 0; const char* may_come_once : {"host", "origin", "sec-fetch-site"})
      once[i++] += lower == may_come_once;
  }
  // Two lengths, or a length beside a transfer coding, would let two readers disagree on where the
  // body ends.
  seen.malformed = seen.malformed || lengths > 1 || (lengths > 0 && transfer_codings > 0);
  seen.repeats_one_that_may_come_once = once[0] > 1 || once[1] > 1 || once[2] > 1;
  return seen;
}

// Browsers send "none" when the user opens an address directly, such as by typing it or from a
// bookmark.
bool StartAllowed(std::string_view fetch_site) { return fetch_site == "same-origin" || fetch_site == "none"; }

// A path such as "/s/.scores-web/save/x" gets kLongestSave; one without that folder gets 64 KiB.
std::size_t LongestBody(std::string_view path) {
  constexpr std::size_t kCommand = 64 * 1024;
  const std::string save = "/" + std::string(kOwnFolder) + "save/";
  return path.find(save) != std::string_view::npos ? kLongestSave : kCommand;
}

DoorVerdict AtTheDoor(const Request& request, std::uint16_t port, std::string_view secret) {
  // Which of two values counts is up to each reader: neither does.
  if (request.repeated_header) return {StatusAnswer(400, "Host, Origin and Sec-Fetch-Site may come once only."), {}};
  if (!HostAllowed(request.host, port)) return {StatusAnswer(403, "This server answers to 127.0.0.1 only."), {}};
  const std::optional<std::string_view> under = PathUnderSecret(request.path, secret);
  if (under) return {std::nullopt, *under};
  // The secret without its closing slash is redirected to the same path with one, since a browser
  // resolves relative addresses against the last slash. The size check comes first because
  // substr(1) throws on an empty path.
  if (request.path.size() > 1 && SameSecret(std::string_view(request.path).substr(1), secret)) {
    Response moved = StatusAnswer(308, "");
    moved.headers.emplace_back("Location", request.path + "/");
    return {std::move(moved), {}};
  }
  return {StatusAnswer(404, "Not found."), {}};
}

std::optional<Response> RefusedUnlessReading(const Request& request) {
  if (request.method == "GET" || request.method == "HEAD") return std::nullopt;
  Response refused = StatusAnswer(405, "Only GET and HEAD.");
  refused.headers.emplace_back("Allow", "GET, HEAD");
  return refused;
}

// Must run after the answer's status and own headers are set, because it reads both to decide on
// the download header.
void AddCommonHeaders(Response& response, const Request& request, bool page) {
  response.headers.emplace_back("Cache-Control", "no-store");
  response.headers.emplace_back("X-Content-Type-Options", "nosniff");
  response.headers.emplace_back("Cross-Origin-Resource-Policy", "same-origin");
  response.headers.emplace_back("Referrer-Policy", "no-referrer");
  if (!page) {
    // Only the page is a document: an HTML, XML or SVG file of the folder,
    // shipped or written by the movie, never runs on this origin, and one
    // opened as a document is a download.
    response.headers.emplace_back("Content-Security-Policy", "sandbox; default-src 'none'");
    // One that names its file already is a download (a second header would
    // make the browser refuse the answer).
    const bool named = std::any_of(response.headers.begin(), response.headers.end(),
                                   [](const auto& header) { return header.first == "Content-Disposition"; });
    if (request.fetch_mode == "navigate" && response.status == 200 && !named) {
      response.headers.emplace_back("Content-Disposition", "attachment");
    }
  }
}

}  // namespace scores::web
