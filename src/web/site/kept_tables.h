#pragma once

// The tables of a game whose folder cannot be written (a read-only file
// system, a CD image, another user's collection), kept in a folder of the
// user's own so that entries are not lost. The rule:
//  - a file that has a kept copy is read and written there, even once the
//    game's folder can be written again;
//  - otherwise a command writes in the game's folder where it can (also a
//    writable table in a folder that takes no new file: the shared score
//    file is rewritten in place);
//  - where it cannot, the kept folder is made, and the shipped file, if
//    any, copied into it first, so that the first entry starts from it.
// Nothing in the game's folder is ever changed for it.

#include <mutex>
#include <optional>
#include <string>

#include "commands/commands.h"
#include "platform/platform.h"

namespace scores::web {

class KeptTables {
 public:
  // The game's folder (confined, held by the caller for as long as this
  // lives) and the kept folder's path; without a path (no home) nothing is
  // ever kept.
  // The game folder's path names the game in the kept folder.
  KeptTables(const platform::Folder& game, std::string game_path, std::optional<std::string> path);

  // The folder, confined, a command reads and writes the file in (on the
  // command thread only). A command that writes only where the file is
  // missing (hs_check) makes no kept copy of a file the game ships.
  platform::Folder FolderFor(const std::string& file, Writes writes);

  // The kept folder where it exists, for a load to look in first.
  std::optional<platform::Folder> Existing();

  // Where the game's tables go, as far as can be told before a command
  // names one: the kept folder's path where it exists or the game's folder
  // cannot be written; nothing where they go into the game's folder.
  std::optional<std::string> Where();

  // The kept folder's path, once: after the first command of this run that
  // was carried out there.
  std::optional<std::string> TakeNews();

 private:
  void CopyShipped(const platform::Folder& kept, const std::string& file) const;

  // Taken by the server's threads at once: the file thread looks for the
  // folder, the command thread makes it.

  const platform::Folder& game_;
  std::string game_path_;
  std::optional<std::string> path_;
  std::mutex mutex_;
  std::optional<platform::Folder> kept_;  // once it is known to exist
  bool used_ = false;
  bool told_ = false;
};

}  // namespace scores::web
