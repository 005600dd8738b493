#include "web/site/game_saves.h"

#include <map>
#include <set>

#include "common/error.h"
#include "platform/platform.h"
#include "platform/web_platform.h"
#include "web/rules/save_file.h"

namespace scores::web {
namespace {

// What a listing looks through at most: far more saves than a game makes.
constexpr std::size_t kMostSaves = 1000;

constexpr std::string_view kServedMovie = "movie.swf/";

std::string Joined(const std::vector<std::string>& folders) {
  std::string joined;
  for (const std::string& folder : folders) joined += (joined.empty() ? "" : "/") + folder;
  return joined;
}

SaveOutcome Refused(int status, std::string problem) { return SaveOutcome{status, std::move(problem)}; }

SaveOutcome NotKept(const Error& error) {
  return Refused(500,
                 "Der Spielstand konnte nicht gespeichert werden: " + FillIn(ReportFormat(error), error.subject()));
}

// The saves below a save folder: each .sol whose path is a save's place.
std::vector<std::pair<SavePlace, platform::PlainFile>> SavesBelow(const platform::Folder& folder) {
  std::vector<std::pair<SavePlace, platform::PlainFile>> saves;
  for (platform::PlainFile& file : platform::PlainFilesBelow(folder, static_cast<int>(kMostSaveParts), kMostSaves)) {
    if (!file.path.ends_with(".sol")) continue;
    if (std::optional<SavePlace> place = SavePlaceOf(file.path.substr(0, file.path.size() - 4))) {
      saves.emplace_back(std::move(*place), std::move(file));
    }
  }
  return saves;
}

// The content of the save, or nothing where there is none.
std::optional<std::string> Stored(const platform::LockedFile& stored) {
  if (!stored.Exists()) return std::nullopt;
  std::string content;
  stored.ReadInParts([&](std::string_view part) {
    content += part;
    return content.size() <= kLongestSave;
  });
  return content;
}

}  // namespace

GameSaves::GameSaves(std::string game_folder, std::optional<std::string> projector)
    : game_folder_(std::move(game_folder)), projector_(std::move(projector)) {}

std::string GameSaves::FileKey(std::string_view key) const {
  if (projector_ && key.starts_with(kServedMovie))
    return *projector_ + "/" + std::string(key.substr(kServedMovie.size()));
  return std::string(key);
}

std::string GameSaves::PageKey(std::string_view file_key) const {
  if (projector_ && file_key.starts_with(*projector_ + "/")) {
    return std::string(kServedMovie) + std::string(file_key.substr(projector_->size() + 1));
  }
  return std::string(file_key);
}

bool GameSaves::HeldBy(std::uint64_t tab) {
  const std::lock_guard lock(mutex_);
  return tab == tab_;
}

std::optional<std::string> GameSaves::TakeOver() {
  struct Found {
    SavePlace place;
    std::string content;
    std::string from;
    std::int64_t changed = 0;
    bool newer_wins = true;  // false for Ruffle's desktop player's, which wins over any
  };
  std::map<std::string, Found> found;  // by the save's path below the game's save folder
  std::vector<std::string> spellings = {game_folder_};
  if (AsInAddress(game_folder_) != game_folder_) spellings.push_back(AsInAddress(game_folder_));
  // Ruffle's desktop player's folder comes first and wins; of Flash
  // Player's, the newest file.
  for (const platform::FoundFolder& other : platform::OtherPlayersSaveFolders(spellings)) {
    for (const auto& [place, file] : SavesBelow(other.folder)) {
      const auto known = found.find(file.path);
      if (known != found.end() && (!known->second.newer_wins || known->second.changed >= file.changed)) continue;
      try {
        std::string content = platform::ReadableFile(other.folder, file.path).ReadStart(kLongestSave + 1);
        if (content.size() > kLongestSave || !IsSolFile(content)) continue;
        found[file.path] = Found{place, std::move(content), other.path, file.changed, !other.ruffle};
      } catch (const Error&) {
        // Gone or changed since it was listed: not taken.
      }
    }
  }
  if (found.empty()) return std::nullopt;
  std::set<std::string> sources;
  for (const auto& [path, save] : found) {
    const std::optional<platform::Folder> folder =
        platform::OpenSaveFolder(game_folder_, Joined(save.place.folders), true);
    const platform::LockedFile file(*folder, save.place.file);
    if (file.Exists()) continue;
    file.Replace(save.content);
    sources.insert(save.from);
  }
  std::string from;
  for (const std::string& source : sources) from += (from.empty() ? "" : ", ") + source;
  return "Spielstände dieses Spiels aus einem anderen Player übernommen, aus " + from;
}

GameSaves::Listing GameSaves::Open() {
  Listing listing;
  std::uint64_t bytes = 0;
  try {
    // The game's first start here: saves from before, where there are any.
    std::optional<platform::Folder> folder = platform::OpenSaveFolder(game_folder_, "", false);
    if (!folder) {
      listing.taken_over = TakeOver();
      folder = platform::OpenSaveFolder(game_folder_, "", false);
    }
    for (const auto& [place, file] :
         folder ? SavesBelow(*folder) : std::vector<std::pair<SavePlace, platform::PlainFile>>{}) {
      try {
        std::string content = platform::ReadableFile(*folder, file.path).ReadStart(kLongestSave + 1);
        bytes += content.size();
        if (content.size() > kLongestSave || !IsSolFile(content)) continue;
        listing.saves.emplace_back(PageKey(SaveKeyOf(place)), std::move(content));
      } catch (const Error&) {
        // Gone or changed since it was listed: not handed on.
      }
    }
  } catch (const Error& error) {
    listing.problem =
        "Der Spielstand dieses Spiels wird nicht gespeichert: " + FillIn(ReportFormat(error), error.subject());
  }
  const std::lock_guard lock(mutex_);
  listing.tab = ++tab_;
  bytes_ = bytes;
  return listing;
}

std::vector<GameSaves::Shown> GameSaves::Show() {
  std::vector<Shown> shown;
  try {
    const std::optional<platform::Folder> folder = platform::OpenSaveFolder(game_folder_, "", false);
    if (!folder) return shown;
    for (const auto& [place, file] : SavesBelow(*folder)) {
      try {
        shown.push_back(
            Shown{PageKey(SaveKeyOf(place)), platform::ReadableFile(*folder, file.path).Size(), file.changed});
      } catch (const Error&) {
        // Gone since it was listed.
      }
    }
  } catch (const Error&) {
    // No save folder to show.
  }
  return shown;
}

std::optional<std::string> GameSaves::Content(std::string_view key) {
  const std::optional<SavePlace> place = SavePlaceOf(FileKey(key));
  if (!place) return std::nullopt;
  try {
    const std::optional<platform::Folder> folder = platform::OpenSaveFolder(game_folder_, "", false);
    if (!folder) return std::nullopt;
    std::string content = platform::ReadableFile(*folder, place->Path()).ReadStart(kLongestSave + 1);
    if (content.size() > kLongestSave) return std::nullopt;
    return content;
  } catch (const Error&) {
    return std::nullopt;
  }
}

SaveOutcome GameSaves::Write(std::uint64_t tab, std::string_view key, std::string_view bytes) {
  if (!HeldBy(tab)) return Refused(409, "");
  const std::optional<SavePlace> place = SavePlaceOf(FileKey(key));
  if (!place)
    return Refused(400, "Das Spiel wollte einen Spielstand unter einem Namen speichern, der hier nicht geht.");
  if (bytes.size() > kLongestSave)
    return Refused(413, "Der Spielstand ist größer als 1 MiB und wird nicht gespeichert.");
  if (!IsSolFile(bytes)) return Refused(400, "Was das Spiel speichern wollte, ist kein Spielstand.");
  try {
    const std::optional<platform::Folder> folder = platform::OpenSaveFolder(game_folder_, Joined(place->folders), true);
    const platform::LockedFile file(*folder, place->file);
    const std::optional<std::string> old = Stored(file);
    if (old == bytes) return {};
    const std::uint64_t old_size = old ? old->size() : 0;
    {
      const std::lock_guard lock(mutex_);
      if (bytes_ - std::min(bytes_, old_size) + bytes.size() > kMostSaveBytes) {
        return Refused(
            413, "Die Spielstände dieses Spiels sind zusammen größer als 16 MiB; der neue wird nicht gespeichert.");
      }
    }
    file.Replace(bytes);
    const std::lock_guard lock(mutex_);
    bytes_ = bytes_ - std::min(bytes_, old_size) + bytes.size();
  } catch (const Error& error) {
    return NotKept(error);
  }
  return {};
}

SaveOutcome GameSaves::Remove(std::uint64_t tab, std::string_view key) {
  if (!HeldBy(tab)) return Refused(409, "");
  const std::optional<SavePlace> place = SavePlaceOf(FileKey(key));
  if (!place) return {};  // no such save was ever kept
  try {
    const std::optional<platform::Folder> folder =
        platform::OpenSaveFolder(game_folder_, Joined(place->folders), false);
    if (!folder) return {};
    const platform::LockedFile file(*folder, place->file);
    const std::optional<std::string> old = Stored(file);
    file.Remove();
    const std::lock_guard lock(mutex_);
    bytes_ -= std::min<std::uint64_t>(bytes_, old ? old->size() : 0);
  } catch (const Error& error) {
    return NotKept(error);
  }
  return {};
}

}  // namespace scores::web
