// scores-web: serves one movie's folder to Ruffle in the user's browser and
// carries out the movie's commands of this program, until SIGINT, SIGTERM or SIGHUP.
// The page's address is the first line of standard output; everything else
// the server says goes to standard error. This is the one place that shows
// an error.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/error.h"
#include "platform/platform.h"
#include "platform/web_platform.h"
#include "web/http_server.h"
#include "web/movie_source.h"
#include "web/site.h"
#include "web/web_options.h"

namespace {

using scores::Error;
using scores::UsageError;
namespace platform = scores::platform;
namespace web = scores::web;

constexpr std::size_t kSecretBytes = 16;  // 128 bits

std::string Hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const char c : bytes) {
    hex += kDigits[static_cast<unsigned char>(c) >> 4];
    hex += kDigits[static_cast<unsigned char>(c) & 0xf];
  }
  return hex;
}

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

int Serve(const web::WebOptions& options) {
  const platform::StopSignals stop;  // before any thread starts, so that all hold them back
  web::MovieSource movie = web::OpenMovie(options.movie);
  const std::string movie_folder = movie.folder;
  const std::optional<std::string> ruffle = RuffleFolder();
  if (!ruffle) {
    throw UsageError(
        "Ruffle is missing: scores-web looks for share/scores/ruffle/ruffle.js beside its program. "
        "Building the preset \"web\" puts it there (cmake --workflow --preset web).");
  }
  std::optional<platform::ListeningSocket> socket;
  try {
    socket.emplace(options.port);
  } catch (const Error& error) {
    throw Error(error.number(), "cannot listen on 127.0.0.1:%s: " + error.text(), std::to_string(options.port));
  }
  const std::uint16_t port = socket->port();
  web::Site site(web::SiteSetup{
      .secret = Hex(platform::RandomBytes(kSecretBytes)),
      .port = port,
      .movie_folder = platform::Folder::Confined(movie.folder),
      .ruffle = platform::Folder::Confined(*ruffle),
      .movie_name = movie.name,
      .movie_bytes = std::move(movie.bytes),
      .coding = movie.coding,
      .kept_folder = platform::KeptFolderPath(movie_folder),
  });
  const std::string address = "http://127.0.0.1:" + std::to_string(port) + "/" + site.secret() + "/";
  web::HttpServer server(socket->Release(), [&site](const web::Request& request) { return site.Answer(request); });
  std::printf("%s\n", address.c_str());
  std::fflush(stdout);
  std::fprintf(stderr, "scores-web: the tables are kept in %s\n", movie_folder.c_str());
  std::optional<platform::BrowserStart> browser;
  if (options.open) {
    browser.emplace(address);
    if (!browser->warning().empty()) std::fprintf(stderr, "scores-web: %s\n", browser->warning().c_str());
  }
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
    return Serve(options);
  } catch (const Error& error) {
    std::fprintf(stderr, "scores-web: %s\n", scores::OneLine(error.text()).c_str());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "scores-web: %s\n", error.what());
  }
  return 1;
}
