#pragma once

// What the browser program answers to each request, decided apart from the
// HTTP library: the page, Ruffle's files, the movie, the files of the
// movie's folder, and the movie's commands. Every path lies under the
// secret; anything else is not found.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/web_platform.h"
#include "web/kept_tables.h"
#include "web/movie_text.h"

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
  // Where set, this is a command of the movie still to be carried out, and
  // what the function gives is the answer. Commands may wait seconds for a
  // table's lock, so the server runs them one at a time in the order they
  // came, away from the threads that serve files; one it never runs (it is
  // stopping) is answered with the rest of this response, a 503.
  std::function<Response()> command;
};

struct SiteSetup {
  std::string secret;
  std::uint16_t port = 0;
  platform::Folder movie_folder;            // confined
  std::optional<platform::Folder> ruffle;   // confined; missing where Ruffle was not found
  std::string movie_name;                   // the page's movie, in the movie's folder
  std::optional<std::string> movie_bytes;   // the movie read out of a projector, served as movie_name
  MovieCoding coding = MovieCoding::kUtf8;  // what the movie reads its files in
  // Where the tables are kept when the movie's folder cannot be written;
  // nothing: never kept elsewhere.
  std::optional<std::string> kept_folder;
};

class Site {
 public:
  explicit Site(SiteSetup setup) : setup_(std::move(setup)), kept_(setup_.movie_folder, setup_.kept_folder) {}

  Response Answer(const Request& request) const;
  const std::string& secret() const { return setup_.secret; }

  // What every answer carries, the page's own policy or the policy of a
  // file that must not run.
  static void AddCommonHeaders(Response& response, const Request& request, bool page);
  // The answer to a request refused before its path is looked at (a
  // repeated header, another host, no secret or a wrong one); otherwise
  // nothing, and rest is the path under the secret.
  static std::optional<Response> RefusedOutright(const Request& request, std::uint16_t port, std::string_view secret,
                                                 std::string_view& rest);

  // Where a refused exec is told (one line each); standard error by default.
  void set_log(std::function<void(const std::string&)> log) { log_ = std::move(log); }

 private:
  Response Command(const Request& request) const;
  Response CarryOut(const Request& request) const;
  Response File(const platform::Folder& folder, std::string_view name) const;
  // A Flash MX batch file of the movie's folder, read through the same
  // confined open as every file it serves.
  std::optional<std::string> ReadBatchFile(const std::string& name) const;

  // A file of the movie's folder, or its kept copy where one exists.
  Response MovieFile(std::string_view name) const;
  void Log(const std::string& line) const;
  // The page's panel of the game's tables, as JSON.
  std::string Panel() const;

  SiteSetup setup_;
  KeptTables kept_;
  std::function<void(const std::string&)> log_;
};

}  // namespace scores::web
