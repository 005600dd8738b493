#pragma once

// A game's saves (Ruffle's shared objects) as files of the player's own, so
// that they outlive every start of the server (whose address, and so the
// browser's store for it, changes each time). The page hands every write
// and delete of the store here; the server keeps each save as a .sol in the
// game's save folder (platform::OpenSaveFolder), written whole or not at
// all.
//
// One tab holds a game's saves: the page that opened the game last. A write
// of an older tab is refused, so that it never overwrites the newer one's.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace scores::web {

// What became of a write or a delete: kept (200), or refused with the
// status that says why and a text for the player (German).
struct SaveOutcome {
  int status = 200;
  std::string problem;
};

class GameSaves {
 public:
  // The real path of the game's folder; where the movie is served out of a
  // projector (as "movie.swf"), the projector's file name, which its saves
  // use in that place.
  GameSaves(std::string game_folder, std::optional<std::string> projector);

  struct Listing {
    std::uint64_t tab = 0;                                   // the tab whose writes are kept from now on
    std::vector<std::pair<std::string, std::string>> saves;  // the key's part after the secret, the .sol
    std::optional<std::string> problem;                      // why saves cannot be kept, for the player
    std::optional<std::string> taken_over;                   // which saves came from another player, and whence
  };
  // The saves, for a page that opens the game; it becomes the tab that holds
  // them. At the game's first start here, the saves that Ruffle's desktop
  // player or Flash Player keep of the same game are taken over first.
  Listing Open();

  // The saves as the page's panel shows them, without changing which tab
  // holds them.
  struct Shown {
    std::string key;  // as the page names it
    std::uint64_t size = 0;
    std::int64_t changed = 0;  // seconds since 1970
  };
  std::vector<Shown> Show();
  // The save's .sol, for a download; nothing where there is none.
  std::optional<std::string> Content(std::string_view key);

  // Writes or removes the save at the key's part after the secret, for the
  // tab. Run one at a time (on the command queue).
  SaveOutcome Write(std::uint64_t tab, std::string_view key, std::string_view bytes);
  SaveOutcome Remove(std::uint64_t tab, std::string_view key);

 private:
  // The key as it names a file: a projector's movie by the projector's name.
  std::string FileKey(std::string_view key) const;
  std::string PageKey(std::string_view file_key) const;
  bool HeldBy(std::uint64_t tab);
  // Copies in the saves other players keep of the game; what it took, and
  // whence.
  std::optional<std::string> TakeOver();

  std::string game_folder_;
  std::optional<std::string> projector_;
  std::mutex mutex_;
  std::uint64_t tab_ = 0;
  std::uint64_t bytes_ = 0;  // of all the game's saves, as of the last listing and since
};

}  // namespace scores::web
