#include "web/rules/shelf_list.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <tuple>
#include <utility>

#include "common/name_case.h"
#include "web/rules/encodings.h"
#include "web/rules/page.h"

namespace scores::web {
namespace {

struct PathParts {
  std::vector<std::string> folders;
  std::string file;
};

PathParts PartsOf(std::string_view path) {
  PathParts parts;
  for (std::size_t at = 0;;) {
    const std::size_t slash = path.find('/', at);
    if (slash == std::string_view::npos) {
      parts.file = std::string(path.substr(at));
      return parts;
    }
    parts.folders.emplace_back(path.substr(at, slash - at));
    at = slash + 1;
  }
}

std::string Joined(const std::vector<std::string>& parts, std::size_t count, std::string_view between) {
  std::string joined;
  for (std::size_t i = 0; i < count; ++i) joined += (i == 0 ? "" : std::string(between)) + parts[i];
  return joined;
}

std::string Stem(const std::string& file) {
  const std::size_t dot = file.rfind('.');
  return dot == 0 || dot == std::string::npos ? file : file.substr(0, dot);
}

// The names a game may be shown by, from the first choice to the last.
constexpr std::size_t kChoices = 5;
std::vector<std::string> Choices(const ShelfEntry& game) {
  const PathParts parts = PartsOf(game.path);
  const std::string stem = Stem(parts.file);
  // A game right in the shelf has no folder to be told by.
  if (parts.folders.empty()) return {stem, parts.file, parts.file, parts.file, game.path};
  return {stem, parts.folders.back(), Joined(parts.folders, parts.folders.size(), "/"), parts.file, game.path};
}

// Each game's name: every game whose name another shows too moves on to its
// next choice, until none does (or those that do have run out of choices).
std::vector<std::string> ShownNames(const std::vector<ShelfEntry>& games) {
  std::vector<std::vector<std::string>> choices;
  for (const ShelfEntry& game : games) choices.push_back(Choices(game));
  std::vector<std::size_t> chosen(games.size(), 0);
  for (bool moved = true; moved;) {
    moved = false;
    std::map<std::string, std::size_t> showing;
    for (std::size_t i = 0; i < games.size(); ++i) ++showing[CaseKey(choices[i][chosen[i]])];
    for (std::size_t i = 0; i < games.size(); ++i) {
      if (showing[CaseKey(choices[i][chosen[i]])] > 1 && chosen[i] + 1 < kChoices) {
        ++chosen[i];
        moved = true;
      }
    }
  }
  std::vector<std::string> names;
  for (std::size_t i = 0; i < games.size(); ++i) names.push_back(choices[i][chosen[i]]);
  return names;
}

// How many games lie in each folder and below, by its path ("a/b").
std::map<std::string, std::size_t> GamesBelow(const std::vector<ShelfEntry>& games) {
  std::map<std::string, std::size_t> count;
  for (const ShelfEntry& game : games) {
    const PathParts parts = PartsOf(game.path);
    for (std::size_t depth = 1; depth <= parts.folders.size(); ++depth) ++count[Joined(parts.folders, depth, "/")];
  }
  return count;
}

const char* Boolean(bool value) { return value ? "true" : "false"; }

// A JSON string that can stand inside a script element: "<" as its escape,
// so that no "</script" ends it.
std::string ScriptJsonString(std::string_view text) {
  std::string json;
  for (const char c : JsonString(text)) json += c == '<' ? std::string("\\u003c") : std::string(1, c);
  return json;
}

}  // namespace

std::vector<ShelfGroup> ShelfGroups(const std::vector<ShelfEntry>& games) {
  const std::vector<std::string> names = ShownNames(games);
  const std::map<std::string, std::size_t> below = GamesBelow(games);
  // By the heading's folders, the games right in the shelf first.
  std::map<std::pair<std::vector<std::string>, std::string>, ShelfGroup> groups;
  for (std::size_t i = 0; i < games.size(); ++i) {
    const PathParts parts = PartsOf(games[i].path);
    std::size_t depth = parts.folders.size();
    if (depth > 0 && below.at(Joined(parts.folders, depth, "/")) == 1) --depth;
    const std::vector<std::string> folders(parts.folders.begin(), parts.folders.begin() + static_cast<long>(depth));
    std::vector<std::string> keys;
    for (const std::string& folder : folders) keys.push_back(CaseKey(folder));
    // Folders only the case tells apart stay apart.
    ShelfGroup& group = groups[{keys, Joined(folders, depth, "/")}];
    group.heading = Joined(folders, depth, " / ");
    group.games.push_back({games[i].path, names[i], games[i].version, games[i].projector, games[i].refused});
  }
  std::vector<ShelfGroup> ordered;
  for (auto& [key, group] : groups) {
    std::sort(group.games.begin(), group.games.end(), [](const ShownGame& a, const ShownGame& b) {
      return std::make_tuple(CaseKey(a.name), a.path) < std::make_tuple(CaseKey(b.name), b.path);
    });
    ordered.push_back(std::move(group));
  }
  return ordered;
}

std::string PlayLink(std::string_view path) { return std::string(kOwnFolder) + "play/" + PercentEncoded(path); }

std::string ShelfListingJson(const ShelfListing& listing) {
  std::string json = "{\"groups\":[";
  for (const ShelfGroup& group : listing.groups) {
    json += (&group != &listing.groups.front() ? ",{\"heading\":" : "{\"heading\":") + ScriptJsonString(group.heading) +
            ",\"games\":[";
    for (const ShownGame& game : group.games) {
      json += (&game != &group.games.front() ? ",{\"name\":" : "{\"name\":") + ScriptJsonString(game.name) +
              ",\"path\":" + ScriptJsonString(game.path) + ",\"link\":" + ScriptJsonString(PlayLink(game.path)) +
              ",\"version\":" + std::to_string(game.version) + ",\"projector\":" + Boolean(game.projector) +
              ",\"refused\":" + (game.refused.empty() ? std::string("null") : ScriptJsonString(game.refused)) + "}";
    }
    json += "]}";
  }
  json += "],\"recent\":[";
  for (const std::string& path : listing.recent) {
    json += (&path != &listing.recent.front() ? "," : "") + ScriptJsonString(PlayLink(path));
  }
  json += "],\"notices\":[";
  for (const std::string& notice : listing.notices) {
    json += (&notice != &listing.notices.front() ? "," : "") + ScriptJsonString(notice);
  }
  return json + "],\"empty\":" + Boolean(listing.empty) + "}";
}

}  // namespace scores::web
