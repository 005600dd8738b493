#include "web/server/game_server.h"

#include <optional>

#include "common/error.h"
#include "common/hex.h"
#include "platform/web_platform.h"

namespace scores::web {

std::string NewSecret() {
  constexpr std::size_t kSecretBytes = 16;  // 128 bits
  return HexOf(platform::RandomBytes(kSecretBytes));
}

std::unique_ptr<platform::ListeningSocket> Listen(std::uint16_t port) {
  try {
    return std::make_unique<platform::ListeningSocket>(port);
  } catch (const Error& error) {
    throw Error(error.number(), "cannot listen on 127.0.0.1:%s: " + error.text(), std::to_string(port));
  }
}

GameServer::GameServer(MovieSource movie, const std::string& ruffle_folder, std::uint16_t port)
    : folder_(movie.folder) {
  const std::unique_ptr<platform::ListeningSocket> socket = Listen(port);
  const std::uint16_t listening = socket->port();
  site_ = std::make_unique<Site>(SiteSetup{
      .secret = NewSecret(),
      .port = listening,
      .movie_folder = platform::Folder::Confined(movie.folder, platform::Folder::NameCase::kAsWindows),
      .ruffle = platform::Folder::Confined(ruffle_folder),
      .movie_name = movie.name,
      .movie_carried = movie.carried,
      .coding = movie.coding,
      .kept_folder = platform::KeptFolderPath(movie.folder),
      .saves_of = movie.folder,
      .projector = movie.carried ? std::optional<std::string>(movie.projector) : std::nullopt,
  });
  address_ = "http://127.0.0.1:" + std::to_string(listening) + "/" + site_->secret() + "/";
  Site& site = *site_;
  server_ =
      std::make_unique<HttpServer>(socket->Release(), [&site](const Request& request) { return site.Answer(request); });
}

}  // namespace scores::web
