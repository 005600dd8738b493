/*
 * Puts one game on the shared server. The socket is opened first, since the site is built with the
 * port it listens on and a fresh secret. The server is then given the socket and a handler that
 * passes requests to the site.
 */
#include "web/server/game_server.h"

#include <optional>

#include "common/error.h"
#include "common/hex.h"
#include "platform/web_platform.h"
#include "web/site/site.h"

namespace scores::web {

std::string NewSecret() {
  constexpr std::size_t kSecretBytes = 16;  // 128 bits
  return HexOf(platform::RandomBytes(kSecretBytes));
}

std::unique_ptr<platform::ListeningSocket> Listen(std::uint16_t port) {
  try {
    return std::make_unique<platform::ListeningSocket>(port);
  } catch (const Error& error) {
    // The number is kept, so a caller can still tell the cause by it.
    throw Error(error.number(), "cannot listen on 127.0.0.1:%s: " + error.text(), std::to_string(port));
  }
}

ServedGame ServeGame(HttpServer& server, MovieSource movie, std::shared_ptr<const platform::Folder> ruffle,
                     std::uint16_t port, std::vector<std::string> owned_by_others) {
  const std::unique_ptr<platform::ListeningSocket> socket = Listen(port);
  // Read back from the socket, because a port of 0 leaves the choice to the system.
  const std::uint16_t listening = socket->port();
  auto site = std::make_shared<Site>(SiteSetup{
      .secret = NewSecret(),
      .port = listening,
      .movie_folder = platform::Folder::Confined(movie.folder, platform::Folder::NameCase::kAsWindows),
      .ruffle = std::move(ruffle),
      .movie_name = movie.name,
      .movie_carried = movie.carried,
      .coding = movie.coding,
      .kept_folder = platform::KeptFolderPath(movie.folder),
      .folder_path = movie.folder,
      .saves_of = movie.folder,
      .projector = movie.carried ? std::optional<std::string>(movie.projector) : std::nullopt,
      .owned_by_others = std::move(owned_by_others),
  });
  ServedGame game{"http://127.0.0.1:" + std::to_string(listening) + "/" + site->secret() + "/",
                  site->KeptFolder().value_or(movie.folder)};
  // Release gives the socket up to the server, and the handler's copy of the shared pointer keeps
  // the site alive after this function returns.
  server.Serve(socket->Release(), [site](const Request& request) { return site->Answer(request); });
  return game;
}

}  // namespace scores::web
