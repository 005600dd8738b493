#pragma once

// A request as the browser program's sites see it, and the answer they give:
// plain data, apart from the HTTP library, so that the rules and the sites
// are tested without a server.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace scores::platform {
class ReadableFile;
}  // namespace scores::platform

namespace scores::web {

struct Request {
  std::string method;
  std::string path;  // decoded, as the client named it
  std::string host;
  std::string origin;
  std::string fetch_site;  // Sec-Fetch-Site
  std::string body;
  std::string fetch_mode;        // Sec-Fetch-Mode: "navigate" where the browser opens it as a document
  bool repeated_header = false;  // Host, Origin or Sec-Fetch-Site came more than once
};

struct Response {
  int status = 200;
  std::string content_type = "text/plain; charset=utf-8";
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::shared_ptr<platform::ReadableFile> file;  // served instead of the body where set
  std::uint64_t file_offset = 0;                 // from where in the file
  std::optional<std::uint64_t> file_length;      // how much of it; to its end where unset
  // Where set, this is a command of the movie still to be carried out, and
  // what the function gives is the answer. Commands may wait seconds for a
  // table's lock, so the server runs them one at a time in the order they
  // came, away from the threads that serve files; one it never runs (it is
  // stopping) is answered with the rest of this response, a 503.
  std::function<Response()> command;
};

// An answer of the status with a text of the type.
inline Response TextAnswer(int status, std::string_view content_type, std::string body) {
  Response response;
  response.status = status;
  response.content_type = content_type;
  response.body = std::move(body);
  return response;
}

// An answer of the status whose plain text is the line.
inline Response StatusAnswer(int status, std::string_view line) {
  return TextAnswer(status, "text/plain; charset=utf-8", std::string(line) + "\n");
}

}  // namespace scores::web
