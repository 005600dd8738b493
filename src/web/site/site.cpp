/*
 * Answers the requests to one game's own origin: its page and scripts, the movie and its files,
 * the saves, the table panel and the commands the movie sends. Answer checks the door and picks by
 * path; commands and changes to saves are left in the response to be done later, the rest is
 * answered at once. A command runs through CarryOut and RunExec, which calls back into
 * CommandFolder and ReadBatchFile. kept_ stands for a second folder that takes files the movie's
 * folder cannot, so MovieFile and Panel prefer its copies to the shipped ones.
 */
#include "web/site/site.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "common/error.h"
#include "common/name_case.h"
#include "platform/temp_name.h"
#include "web/rules/batch_file.h"
#include "web/rules/encodings.h"
#include "web/rules/game_folders.h"
#include "web/rules/hidden_name.h"
#include "web/rules/page.h"
#include "web/rules/request_rules.h"
#include "web/rules/table_panel.h"
#include "web/rules/table_start.h"
#include "web/rules/unclear_name.h"
#include "web/site/exec_run.h"

namespace scores::web {
namespace {

std::string OutcomeJson(const ExecOutcome& outcome) {
  std::string json = std::string("{\"ran\":") + (outcome.ran ? "true" : "false") + ",\"dialogs\":[";
  for (const Dialog& dialog : outcome.dialogs) {
    // The first element is known by its address, which works only because the loop takes
    // references. Without dialogs or a notice the result is
    // {"ran":true,"dialogs":[],"notice":null}.
    if (&dialog != &outcome.dialogs.front()) json += ",";
    json += "{\"caption\":" + JsonString(dialog.caption) + ",\"text\":" + JsonString(dialog.text) + "}";
  }
  return json + "],\"notice\":" + (outcome.notice ? JsonString(*outcome.notice) : "null") + "}";
}

}  // namespace

// kept_ is built from setup_, as the parameter has been moved from by then; setup_ must therefore
// stay declared before kept_. Without saves_of, saves_ stays empty: the listing is then empty and
// a write gets 404.
Site::Site(SiteSetup setup)
    : setup_(std::move(setup)), kept_(setup_.movie_folder, setup_.folder_path, setup_.kept_folder) {
  if (setup_.saves_of) saves_.emplace(*setup_.saves_of, setup_.projector);
}

Response Site::Answer(const Request& request) {
  bool page = false;
  Response response = [&] {
    const DoorVerdict door = AtTheDoor(request, setup_.port, setup_.secret);
    if (door.refused) return *door.refused;
    const std::string_view rest = door.rest;
    const std::string own = std::string(kOwnFolder);
    // Commands and saves come as POST or DELETE, so they are routed ahead of the check that lets
    // only reading requests pass; Command and Save check the method themselves.
    if (rest == own + "exec") return Command(request);
    // The prefix ends in a slash, so "saves" and "savefile/" do not match it and reach their own
    // lines below.
    if (const std::string save = own + "save/"; rest.starts_with(save)) return Save(request, rest.substr(save.size()));
    if (rest == own + "saves") return Saves(request);
    if (const std::string file = own + "savefile/"; rest.starts_with(file)) return SaveFile(rest.substr(file.size()));
    if (std::optional<Response> refused = RefusedUnlessReading(request)) return *refused;
    if (rest.empty()) {
      page = true;
      Response answer = TextAnswer(200, "text/html; charset=utf-8",
                                   PageHtml(setup_.movie_name, setup_.projector.value_or(setup_.movie_name)));
      answer.headers.emplace_back("Content-Security-Policy", std::string(PagePolicy()));
      return answer;
    }
    if (rest == own + "page.js") return TextAnswer(200, "text/javascript; charset=utf-8", std::string(PageScript()));
    if (rest == own + "saves.js") return TextAnswer(200, "text/javascript; charset=utf-8", std::string(SavesScript()));
    if (rest == own + "page.css") return TextAnswer(200, "text/css; charset=utf-8", std::string(PageStyle()));
    if (rest == own + "tables") return TextAnswer(200, "application/json", Panel());
    if (const std::string ruffle = own + "ruffle/"; rest.starts_with(ruffle)) {
      if (!setup_.ruffle) return StatusAnswer(404, "Not found.");
      return File(*setup_.ruffle, rest.substr(ruffle.size()));
    }
    // A movie carried inside a projector is no file of its own in the folder, so its name has to
    // be caught before MovieFile would look for it.
    if (setup_.movie_carried && setup_.projector && rest == setup_.movie_name) return CarriedMovie();
    return MovieFile(rest);
  }();
  AddCommonHeaders(response, request, page);
  return response;
}

Response Site::Command(const Request& request) {
  if (request.method != "POST") {
    Response refused = StatusAnswer(405, "Only POST.");
    refused.headers.emplace_back("Allow", "POST");
    return refused;
  }
  if (!CommandAllowed(request.origin, request.fetch_site, setup_.port)) {
    return StatusAnswer(403, "Commands come from this server's own page only.");
  }
  Response later = StatusAnswer(503, "The server is stopping; the command was not carried out.");
  // The 503 above is sent only if this never runs. The response made here is a new one, so it
  // needs the common headers itself; the request is copied because Answer has returned by then.
  later.command = [this, request] {
    Response done = CarryOut(request);
    AddCommonHeaders(done, request, false);
    return done;
  };
  return later;
}

Response Site::Saves(const Request& request) {
  if (std::optional<Response> refused = RefusedUnlessReading(request)) return *refused;
  // The page's own request only: the saves are the player's.
  if (request.fetch_site != "same-origin") return StatusAnswer(403, "The saves go to this server's own page only.");
  if (!saves_) return TextAnswer(200, "application/json", R"({"tab":0,"saves":{},"problem":null,"taken_over":null})");
  const GameSaves::Listing listing = saves_->Open();
  std::string json = "{\"tab\":" + std::to_string(listing.tab) + ",\"saves\":{";
  for (const auto& [key, content] : listing.saves) {
    if (&key != &listing.saves.front().first) json += ",";
    // The content is bytes, which JSON text cannot carry as they are, hence Base64.
    json += JsonString(key) + ":" + JsonString(Base64(content));
  }
  json += "},\"problem\":" + (listing.problem ? JsonString(*listing.problem) : std::string("null")) +
          ",\"taken_over\":" + (listing.taken_over ? JsonString(*listing.taken_over) : std::string("null")) + "}";
  return TextAnswer(200, "application/json", json);
}

Response Site::SaveFile(std::string_view key) {
  const std::optional<std::string> content = saves_ ? saves_->Content(key) : std::nullopt;
  if (!content) return StatusAnswer(404, "Not found.");
  Response answer = TextAnswer(200, "application/octet-stream", *content);
  const std::size_t slash = key.rfind('/');
  // The name's characters need no quoting (getLocal refuses quotes).
  answer.headers.emplace_back("Content-Disposition",
                              "attachment; filename=\"" + std::string(key.substr(slash + 1)) + ".sol\"");
  return answer;
}

Response Site::Save(const Request& request, std::string_view tab_and_key) {
  if (request.method != "POST" && request.method != "DELETE") {
    Response refused = StatusAnswer(405, "Only POST and DELETE.");
    refused.headers.emplace_back("Allow", "POST, DELETE");
    return refused;
  }
  if (!CommandAllowed(request.origin, request.fetch_site, setup_.port)) {
    return StatusAnswer(403, "Saves come from this server's own page only.");
  }
  // Split at the first slash only, since a key may hold more: "12/a/b" is tab 12 and key "a/b".
  const std::size_t slash = tab_and_key.find('/');
  const std::string_view tab = tab_and_key.substr(0, slash);
  // These checks keep std::stoull below from throwing: it gets digits only, and the largest number
  // of 19 digits, 9999999999999999999, still fits 64 bits (up to 18446744073709551615).
  if (!saves_ || slash == std::string_view::npos || tab.empty() || tab.size() > 19 ||
      tab.find_first_not_of("0123456789") != std::string_view::npos) {
    return StatusAnswer(404, "Not found.");
  }
  Response later = StatusAnswer(503, "The server is stopping; the save was not kept.");
  later.command = [this, request, tab = std::stoull(std::string(tab)),
                   key = std::string(tab_and_key.substr(slash + 1))] {
    // The method was checked before this was queued, so what is not POST is DELETE here. Tab and
    // key are captured as values, as the view they came from need not last until now.
    const SaveOutcome outcome =
        request.method == "POST" ? saves_->Write(tab, key, request.body) : saves_->Remove(tab, key);
    Response done =
        TextAnswer(outcome.status, "application/json",
                   "{\"problem\":" + (outcome.problem.empty() ? "null" : JsonString(outcome.problem)) + "}");
    AddCommonHeaders(done, request, false);
    return done;
  };
  return later;
}

Response Site::CarryOut(const Request& request) {
  const ExecPlace place{
      .coding = setup_.coding,
      .open_folder = [this](const std::string& file, Writes writes) { return CommandFolder(file, writes); },
      .read_batch_file = [this](const std::string& name) { return ReadBatchFile(name); },
  };
  ExecOutcome outcome = RunExec(request.body, place);
  for (const std::string& warning : outcome.warnings) Log("scores-web: " + warning);
  // A notice of a command that did run goes to the page only; one that explains a refusal is
  // logged as well.
  if (outcome.notice && !outcome.ran) {
    Log("scores-web: exec not carried out (" + OneLine(request.body) + "): " + OneLine(*outcome.notice));
  }
  // Asked after RunExec, because it is the command's call to CommandFolder that can turn to the
  // kept folder. A notice the command already has goes first, and the news is then only in the
  // log.
  if (const std::optional<std::string> kept = kept_.TakeNews()) {
    Log("scores-web: the movie's folder cannot be written; its tables are kept in " + OneLine(*kept));
    if (!outcome.notice) {
      outcome.notice =
          "In den Ordner des Spiels kann nicht geschrieben werden. Seine Bestenlisten und Einstellungen "
          "werden darum hier aufbewahrt: " +
          *kept;
    }
  }
  return TextAnswer(200, "application/json", OutcomeJson(outcome));
}

// Decides which folder a command works in, or raises an error to refuse it. The refusals by name
// and by owner come first, before any file is opened or a folder chosen.
platform::Folder Site::CommandFolder(const std::string& file, Writes writes) {
  RefuseHiddenName(file);
  if (platform::HeldWithin(setup_.movie_folder, file, setup_.owned_by_others)) RefuseOtherGamesFile(file);
  const auto refuse_unless_table = [&file](const platform::Folder& in) {
    std::string start;
    try {
      start = platform::ReadableFile(in, file).ReadStart(kTableStart);
    } catch (const UnclearName&) {
      throw;
    } catch (const Error&) {
      // Nothing there to keep (or what the command refuses itself: a
      // folder, a device, a name out of the folder).
      return;
    }
    RefuseUnlessTable(file, start);
  };
  // The game's own file first: a kept copy of it, which the folder for the
  // command may make, would stand in for it at every load.
  if (writes == Writes::kAlways) refuse_unless_table(setup_.movie_folder);
  platform::Folder folder = kept_.FolderFor(file, writes);
  // The folder chosen may be the kept one, whose file of this name is a different one from that
  // checked above.
  if (writes == Writes::kAlways) refuse_unless_table(folder);
  return folder;
}

void Site::Log(const std::string& line) const {
  if (log_) {
    log_(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

std::string Site::Panel() {
  // Folders far larger than a game's are looked through no further.
  constexpr std::size_t kMostFiles = 1000;
  const std::optional<platform::Folder> kept = kept_.Existing();
  std::vector<std::string> kept_names;
  if (kept) kept_names = platform::PlainFiles(*kept, kMostFiles);
  // The program's own files (the note that names the game, a command's
  // temporary file) are no table of the game's, and a hidden file is no
  // game's at all.
  std::erase_if(kept_names, [](const std::string& name) { return IsOwnFileName(name); });
  std::vector<std::string> names = platform::PlainFiles(setup_.movie_folder, kMostFiles);
  std::erase_if(names, [](const std::string& name) { return HasHiddenPart(name); });
  // A shipped file with a kept copy is shown as the copy, which the movie
  // loads instead; the copy has the spelling of the movie's first command.
  std::set<std::string> kept_keys;
  for (const std::string& name : kept_names) kept_keys.insert(CaseKey(name));
  // Compared by case key, not by spelling: a shipped "Scores.txt" gives way to a kept
  // "scores.txt", so the panel does not show both.
  std::erase_if(names, [&](const std::string& name) { return kept_keys.contains(CaseKey(name)); });
  names.insert(names.end(), kept_names.begin(), kept_names.end());
  std::sort(names.begin(), names.end());
  std::vector<PanelFile> files;
  for (const std::string& name : names) {
    // No shipped name equal to a kept one is left, so a name found here means the kept file. It
    // also means that kept holds a folder, which the dereference below relies on.
    const bool is_kept = std::binary_search(kept_names.begin(), kept_names.end(), name);
    try {
      const std::string head =
          platform::ReadableFile(is_kept ? *kept : setup_.movie_folder, name).ReadStart(kPanelHead);
      // Only the head of each file is read, and a file that PanelTableOf does not take for a table
      // is left out.
      if (std::optional<PanelTable> table = PanelTableOf(name, head, setup_.coding)) {
        files.push_back(PanelFile{name, is_kept, std::move(*table)});
      }
    } catch (const Error&) {
      // Gone or changed since it was listed: not shown.
    }
  }
  std::vector<PanelSave> saves;
  if (saves_) {
    for (const GameSaves::Shown& save : saves_->Show()) saves.push_back(PanelSave{save.key, save.size, save.changed});
  }
  return PanelJson(kept ? setup_.kept_folder : std::nullopt, files, saves);
}

// The kept copy is tried first, so the movie loads what its commands last wrote there; if File
// does not find one, the shipped file is served. Hidden names are turned away before either folder
// is asked.
Response Site::MovieFile(std::string_view name) {
  if (HasHiddenPart(name)) return StatusAnswer(404, "Not found.");
  if (const std::optional<platform::Folder> kept = kept_.Existing()) {
    Response copy = File(*kept, name);
    if (copy.status == 200) return copy;
  }
  return File(setup_.movie_folder, name);
}

std::optional<std::string> Site::ReadBatchFile(const std::string& name) const {
  if (HasHiddenPart(name)) return std::nullopt;
  try {
    // One byte more than the limit is asked for, so that a file over the limit can be told from
    // one that just reaches it.
    return platform::ReadableFile(setup_.movie_folder, std::string(kBatchFolder) + "/" + name)
        .ReadStart(kBatchLimit + 1);
  } catch (const UnclearName&) {
    throw;
  } catch (const Error&) {
    return std::nullopt;
  }
}

Response Site::CarriedMovie() const {
  Response movie = File(setup_.movie_folder, *setup_.projector);
  // A projector changed since the start no longer has its movie there.
  const MovieSpan span = *setup_.movie_carried;
  // The span comes from the setup, while the file is opened anew at each request. With offset 1000
  // and length 500, a file below 1500 bytes gets 404 instead of a range past its end.
  if (!movie.file || movie.file->Size() < span.offset + span.length) return StatusAnswer(404, "Not found.");
  // File chose the type by the projector's name; what is sent is the movie, so its own name
  // decides.
  movie.content_type = ContentType(setup_.movie_name);
  movie.file_offset = span.offset;
  movie.file_length = span.length;
  return movie;
}

// The response holds the open file, not its content. Opening it here lets a failure still become a
// 404, and lets CarriedMovie ask the size and narrow the range afterwards.
Response Site::File(const platform::Folder& folder, std::string_view name) const {
  try {
    Response response;
    response.content_type = ContentType(name);
    response.file = std::make_shared<platform::ReadableFile>(folder, std::string(name));
    return response;
  } catch (const UnclearName& unclear) {
    // The reason goes to the log only; the browser gets the same 404 as for a missing file.
    Log("scores-web: not served: " + UnclearNameLine(unclear));
    return StatusAnswer(404, "Not found.");
  } catch (const Error&) {
    // Missing, outside the folder, a link out, a device or a folder: all
    // look alike to the page.
    return StatusAnswer(404, "Not found.");
  }
}

}  // namespace scores::web
