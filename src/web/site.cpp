/*
 * Decides the answers of one movie's site. Answer passes a request through RefusedOutright, then
 * tries the path in a fixed order: exec, the page and its own files, Ruffle, the movie out of a
 * projector, and last the movie's folder; AddCommonHeaders completes whatever comes out. An exec
 * is not run there: Command returns a 503 holding a function, and calling that runs CarryOut,
 * whose answer is JSON. CarryOut, Panel and MovieFile share kept_, so commands, the tables panel
 * and file requests all take account of tables kept outside the movie's folder.
 */
#include "web/site.h"

#include <algorithm>
#include <cstdio>

#include "common/error.h"
#include "web/batch_file.h"
#include "web/encodings.h"
#include "web/exec_run.h"
#include "web/page.h"
#include "web/request_rules.h"
#include "web/table_panel.h"

namespace scores::web {
namespace {

Response Status(int status, std::string text) {
  Response response;
  response.status = status;
  response.body = std::move(text) + "\n";
  return response;
}

Response Text(std::string_view content_type, std::string body) {
  Response response;
  response.content_type = content_type;
  response.body = std::move(body);
  return response;
}

// A run that shows nothing gives {"ran":true,"dialogs":[],"notice":null}; the page can thus tell a
// missing notice from an empty one.
std::string OutcomeJson(const ExecOutcome& outcome) {
  std::string json = std::string("{\"ran\":") + (outcome.ran ? "true" : "false") + ",\"dialogs\":[";
  for (const Dialog& dialog : outcome.dialogs) {
    // Compares addresses, not contents, so a comma precedes each dialog but the first even where
    // two are equal.
    if (&dialog != &outcome.dialogs.front()) json += ",";
    json += "{\"caption\":" + JsonString(dialog.caption) + ",\"text\":" + JsonString(dialog.text) + "}";
  }
  return json + "],\"notice\":" + (outcome.notice ? JsonString(*outcome.notice) : "null") + "}";
}

bool Reads(const Request& request) { return request.method == "GET" || request.method == "HEAD"; }

}  // namespace

Response Site::Answer(const Request& request) const {
  bool page = false;
  Response response = [&] {
    std::string_view rest;
    if (std::optional<Response> refused = RefusedOutright(request, setup_.port, setup_.secret, rest)) return *refused;
    const std::string own = std::string(kOwnFolder);
    // Comes before the check for GET and HEAD, which would refuse the POST that an exec needs.
    if (rest == own + "exec") return Command(request);
    if (!Reads(request)) {
      Response refused = Status(405, "Only GET and HEAD.");
      refused.headers.emplace_back("Allow", "GET, HEAD");
      return refused;
    }
    if (rest.empty()) {
      page = true;
      Response answer = Text("text/html; charset=utf-8", PageHtml(setup_.movie_name));
      answer.headers.emplace_back("Content-Security-Policy", std::string(PagePolicy()));
      return answer;
    }
    if (rest == own + "page.js") return Text("text/javascript; charset=utf-8", std::string(PageScript()));
    if (rest == own + "page.css") return Text("text/css; charset=utf-8", std::string(PageStyle()));
    if (rest == own + "tables") return Text("application/json", Panel());
    if (const std::string ruffle = own + "ruffle/"; rest.starts_with(ruffle)) {
      // Answered here, so that without Ruffle its paths do not fall through to the movie's folder.
      if (!setup_.ruffle) return Status(404, "Not found.");
      return File(*setup_.ruffle, rest.substr(ruffle.size()));
    }
    // Comes before the folder, so a file there with the movie's name does not take the place of
    // the movie from the projector.
    if (setup_.movie_bytes && rest == setup_.movie_name) {
      return Text(ContentType(setup_.movie_name), *setup_.movie_bytes);
    }
    return MovieFile(rest);
  }();
  AddCommonHeaders(response, request, page);
  return response;
}

// Callers may use rest only where nothing is returned; on a refusal it is left untouched.
std::optional<Response> Site::RefusedOutright(const Request& request, std::uint16_t port, std::string_view secret,
                                              std::string_view& rest) {
  // Which of two values counts is up to each reader: neither does.
  if (request.repeated_header) return Status(400, "Host, Origin and Sec-Fetch-Site may come once only.");
  if (!HostAllowed(request.host, port)) return Status(403, "This server answers to 127.0.0.1 only.");
  const std::optional<std::string_view> under = PathUnderSecret(request.path, secret);
  if (!under) {
    // The secret without its closing slash is sent on to the address with one, as relative links
    // would otherwise resolve against the root. The size check also keeps substr(1) from throwing
    // on an empty path.
    if (request.path.size() > 1 && SameSecret(std::string_view(request.path).substr(1), secret)) {
      Response moved = Status(308, "");
      moved.headers.emplace_back("Location", request.path + "/");
      return moved;
    }
    return Status(404, "Not found.");
  }
  rest = *under;
  return std::nullopt;
}

void Site::AddCommonHeaders(Response& response, const Request& request, bool page) {
  response.headers.emplace_back("Cache-Control", "no-store");
  response.headers.emplace_back("X-Content-Type-Options", "nosniff");
  response.headers.emplace_back("Cross-Origin-Resource-Policy", "same-origin");
  response.headers.emplace_back("Referrer-Policy", "no-referrer");
  if (!page) {
    // Only the page is a document: an HTML, XML or SVG file of the folder,
    // shipped or written by the movie, never runs on this origin, and one
    // opened as a document is a download.
    response.headers.emplace_back("Content-Security-Policy", "sandbox; default-src 'none'");
    // Only a file really served becomes a download; an error opened in the browser stays readable
    // there.
    if (request.fetch_mode == "navigate" && response.status == 200) {
      response.headers.emplace_back("Content-Disposition", "attachment");
    }
  }
}

Response Site::Command(const Request& request) const {
  if (request.method != "POST") {
    Response refused = Status(405, "Only POST.");
    refused.headers.emplace_back("Allow", "POST");
    return refused;
  }
  // Checked before the function is made, so a refused command never reaches a queue.
  if (!CommandAllowed(request.origin, request.fetch_site, setup_.port)) {
    return Status(403, "Commands come from this server's own page only.");
  }
  Response later = Status(503, "The server is stopping; the command was not carried out.");
  // The request is copied because the function may run after Answer has returned; the site is held
  // by pointer only and must outlive it.
  later.command = [this, request] {
    Response done = CarryOut(request);
    // Answer puts the common headers on the 503 alone, so the answer that replaces it needs its
    // own.
    AddCommonHeaders(done, request, false);
    return done;
  };
  return later;
}

Response Site::CarryOut(const Request& request) const {
  const ExecPlace place{
      .coding = setup_.coding,
      .open_folder = [this](const std::string& file) { return kept_.FolderFor(file); },
      .read_batch_file = [this](const std::string& name) { return ReadBatchFile(name); },
  };
  ExecOutcome outcome = RunExec(request.body, place);
  if (outcome.notice) {
    Log("scores-web: exec not carried out (" + OneLine(request.body) + "): " + OneLine(*outcome.notice));
  }
  // Asked after RunExec, since the folder for a table is chosen while the command runs. A notice
  // of the exec itself goes first: the player then does not see this news, which is still logged.
  if (const std::optional<std::string> kept = kept_.TakeNews()) {
    Log("scores-web: the movie's folder cannot be written; its tables are kept in " + OneLine(*kept));
    if (!outcome.notice) {
      outcome.notice =
          "In den Ordner des Spiels kann nicht geschrieben werden. Seine Bestenlisten und Einstellungen "
          "werden darum hier aufbewahrt: " +
          *kept;
    }
  }
  return Text("application/json", OutcomeJson(outcome));
}

void Site::Log(const std::string& line) const {
  // Calling an empty std::function would throw, so without a log the line goes to standard error.
  if (log_) {
    log_(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

// Lists the tables of both folders by name, each once. With a and b in the movie's folder and b
// kept, the names a, b, b shrink to a, b, and b is read from the kept folder and marked as kept,
// the same choice that MovieFile makes.
std::string Site::Panel() const {
  // Folders far larger than a game's are looked through no further.
  constexpr std::size_t kMostFiles = 1000;
  const std::optional<platform::Folder> kept = kept_.Existing();
  std::vector<std::string> kept_names;
  if (kept) kept_names = platform::PlainFiles(*kept, kMostFiles);
  std::vector<std::string> names = platform::PlainFiles(setup_.movie_folder, kMostFiles);
  names.insert(names.end(), kept_names.begin(), kept_names.end());
  std::sort(names.begin(), names.end());
  // unique drops equal neighbours only, hence the sort before it.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  std::vector<PanelFile> files;
  for (const std::string& name : names) {
    // kept_names is searched as PlainFiles gave it: binary_search relies on that order being
    // ascending.
    const bool is_kept = std::binary_search(kept_names.begin(), kept_names.end(), name);
    try {
      const std::string head =
          platform::ReadableFile(is_kept ? *kept : setup_.movie_folder, name).ReadStart(kPanelHead);
      // A file for which PanelRows gives nothing is left out of the panel.
      if (std::optional<std::vector<std::string>> rows = PanelRows(name, head, setup_.coding)) {
        files.push_back(PanelFile{name, is_kept, std::move(*rows)});
      }
    } catch (const Error&) {
      // Gone or changed since it was listed: not shown.
    }
  }
  // The kept folder is named only once it exists, not merely because one is set up.
  return PanelJson(kept ? setup_.kept_folder : std::nullopt, files);
}

Response Site::MovieFile(std::string_view name) const {
  if (const std::optional<platform::Folder> kept = kept_.Existing()) {
    Response copy = File(*kept, name);
    // Anything but a 200 means there is no kept copy to serve, and the movie's folder decides, its
    // 404 included.
    if (copy.status == 200) return copy;
  }
  return File(setup_.movie_folder, name);
}

std::optional<std::string> Site::ReadBatchFile(const std::string& name) const {
  try {
    // One byte past the limit is enough to tell: a file of exactly kBatchLimit bytes passes, while
    // a longer one comes back as kBatchLimit + 1 and RunExec refuses it whole instead of running a
    // cut-off part.
    return platform::ReadableFile(setup_.movie_folder, std::string(kBatchFolder) + "/" + name)
        .ReadStart(kBatchLimit + 1);
  } catch (const Error&) {
    return std::nullopt;
  }
}

Response Site::File(const platform::Folder& folder, std::string_view name) const {
  try {
    Response response;
    response.content_type = ContentType(name);
    // Opened while the answer is made, so a failure can still become a 404; the shared pointer
    // keeps the file open for as long as a copy of the response is around.
    response.file = std::make_shared<platform::ReadableFile>(folder, std::string(name));
    return response;
  } catch (const Error&) {
    // Missing, outside the folder, a link out, a device or a folder: all
    // look alike to the page.
    return Status(404, "Not found.");
  }
}

}  // namespace scores::web
