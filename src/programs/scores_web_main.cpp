// scores-web: serves one movie's folder to Ruffle in the user's browser and
// carries out the movie's commands of this program, or a shelf of the games
// below a folder, each on an origin of its own, until SIGINT, SIGTERM or
// SIGHUP.
// The page's address is the first line of standard output; everything else
// the server says goes to standard error. This is the one place that shows
// an error.

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/error.h"
#include "platform/platform.h"
#include "platform/web_platform.h"
#include "web/rules/web_options.h"
#include "web/server/game_server.h"
#include "web/server/http_server.h"
#include "web/site/movie_source.h"
#include "web/site/shelf_site.h"

namespace {

using scores::Error;
using scores::UsageError;
namespace platform = scores::platform;
namespace web = scores::web;

// Ruffle's folder: share/scores/ruffle beside the installed program (its
// bin folder's sibling) or in the build folder beside the program.
std::optional<std::string> RuffleFolder() {
  const std::filesystem::path program_folder = std::filesystem::path(platform::ProgramFile()).parent_path();
  for (const auto& folder :
       {program_folder.parent_path() / "share/scores/ruffle", program_folder / "share/scores/ruffle"}) {
    std::error_code failed;
    if (std::filesystem::is_regular_file(folder / "ruffle.js", failed)) return folder.string();
  }
  return std::nullopt;
}

// Ruffle's folder, confined, shared by every game.
std::shared_ptr<const platform::Folder> RequireRuffle() {
  const std::optional<std::string> ruffle = RuffleFolder();
  if (!ruffle) {
    throw UsageError(
        "Ruffle is missing: scores-web looks for share/scores/ruffle/ruffle.js beside its program. "
        "Building the preset \"web\" puts it there (cmake --workflow --preset web).");
  }
  return std::make_shared<const platform::Folder>(platform::Folder::Confined(*ruffle));
}

// Once the address is out: the browser, where asked for, with the limit of
// descriptors the process was given; then the process takes all it may have.
void OpenBrowser(const web::WebOptions& options, const std::string& address,
                 std::optional<platform::BrowserStart>& browser) {
  if (options.open) {
    browser.emplace(address);
    if (!browser->warning().empty()) std::fprintf(stderr, "scores-web: %s\n", browser->warning().c_str());
  }
  platform::RaiseDescriptorLimit();
}

int Serve(const web::WebOptions& options) {
  const platform::StopSignals stop;  // before any thread starts, so that all hold them back
  web::MovieSource movie = web::OpenMovie(options.movie);
  const std::shared_ptr<const platform::Folder> ruffle = RequireRuffle();
  web::HttpServer server;
  const web::ServedGame game = web::ServeGame(server, std::move(movie), ruffle, options.port);
  std::printf("%s\n", game.address.c_str());
  std::fflush(stdout);
  std::fprintf(stderr, "scores-web: the tables are kept in %s\n", game.folder.c_str());
  std::optional<platform::BrowserStart> browser;
  OpenBrowser(options, game.address, browser);
  stop.Wait();
  return 0;
}

// A shelf: its page lists the games below the folder; each game plays on an
// origin of its own (a listening socket, port and secret), opened when it is
// first clicked and kept until the end, all on the one server.
int ServeShelf(const web::WebOptions& options) {
  const platform::StopSignals stop;
  const std::shared_ptr<const platform::Folder> ruffle = RequireRuffle();
  std::mutex games_mutex;
  std::map<std::string, web::ServedGame> games;  // by the real file; outlives the server, which opens them
  web::HttpServer server;
  const auto open_game = [&](const web::ShelfGame& shelved) {
    const std::lock_guard<std::mutex> hold(games_mutex);
    if (const auto running = games.find(shelved.file); running != games.end()) return running->second.address;
    // A game more only while the games already open keep the descriptors
    // their connections need.
    if (!platform::DescriptorsToSpare(web::kDescriptorsKept)) throw scores::IoError(scores::kTooManyOpenFiles);
    web::ServedGame game = web::ServeGame(server, web::OpenMovie(shelved.file), ruffle, 0, shelved.owned_by_others);
    std::fprintf(stderr, "scores-web: %s plays on an origin of its own; its tables are kept in %s\n",
                 scores::OneLine(shelved.name).c_str(), game.folder.c_str());
    return games.emplace(shelved.file, std::move(game)).first->second.address;
  };
  const std::unique_ptr<platform::ListeningSocket> socket = web::Listen(options.port);
  const std::uint16_t port = socket->port();
  const std::filesystem::path folder = std::filesystem::absolute(options.movie).lexically_normal();
  const std::string title = (folder.has_filename() ? folder : folder.parent_path()).filename().string();
  auto shelf = std::make_shared<web::ShelfSite>(web::ShelfSetup{
      .secret = web::NewSecret(),
      .port = port,
      .folder = folder.string(),
      .title = title.empty() ? folder.string() : title,
      .open_game = open_game,
      .real_folder = std::filesystem::weakly_canonical(folder).string(),
      .log = {},
  });
  const std::string address = "http://127.0.0.1:" + std::to_string(port) + "/" + shelf->secret() + "/";
  // Its scans on a thread of their own: a large folder must not hold a
  // game's entry back.
  server.Serve(
      socket->Release(), [shelf](const web::Request& request) { return shelf->Answer(request); },
      web::HttpServer::Worker::kOwn);
  std::printf("%s\n", address.c_str());
  std::fflush(stdout);
  std::fprintf(stderr, "scores-web: a shelf of the games below %s\n", folder.c_str());
  std::optional<platform::BrowserStart> browser;
  OpenBrowser(options, address, browser);
  stop.Wait();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  platform::PrepareProcess();
  web::WebOptions options;
  try {
    options = web::ParseWebOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const Error& error) {
    std::fprintf(stderr, "scores-web: %s\n%s\n", scores::OneLine(error.text()).c_str(), web::kUsage);
    return 2;
  }
  if (options.help) {
    std::fputs(web::kHelp, stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
  }
  try {
    std::error_code failed;
    if (std::filesystem::is_directory(options.movie, failed)) return ServeShelf(options);
    return Serve(options);
  } catch (const Error& error) {
    std::fprintf(stderr, "scores-web: %s\n", scores::OneLine(error.text()).c_str());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "scores-web: %s\n", error.what());
  }
  return 1;
}
