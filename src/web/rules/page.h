#pragma once

// The page that plays the movie in Ruffle, its script, and the policy that
// keeps its traffic on this server.

#include <string>
#include <string_view>
#include <vector>

#include "web/rules/shelf_list.h"

namespace scores::web {

// Where the program's own files lie under the secret: a name no movie's file
// is likely to have.
inline constexpr std::string_view kOwnFolder = ".scores-web/";

// The page for the movie (its file name in the movie's folder), titled with
// the name the player knows it by (a projector's .exe name).
std::string PageHtml(std::string_view movie_name, std::string_view title);

// The shelf's page: the games as a player's list (shelf_list.h), each a
// link that plays it, with its Flash version, the games played last on top
// and a search field; titled with the shelf folder's name; and what the
// player should know about the list (folders it could not look into, a list
// cut short, a game that could not be started and why). The page's script
// builds the list from its templates.
struct ShelfPage {
  std::vector<ShelfEntry> games;
  std::vector<std::string> recent;      // paths of listed games, the last played first
  std::vector<std::string> unreadable;  // folders below the shelf ("." the shelf's own)
  bool out_of_descriptors = false;      // the process has no descriptor left for a folder or a game
  std::string cut_short;  // where the scan stopped at its bound: which bound ("100000 Einträgen oder 2000 Spielen")
  std::string notice;     // a sentence for the player, in German
};
std::string ShelfHtml(std::string_view title, const ShelfPage& page);

// The sentence of a shelf whose process has no descriptor left: the games
// already open play on.
inline constexpr std::string_view kTooManyGames =
    "Zu viele Spiele sind offen: scores-web kann gerade keine weitere Datei öffnen. Die offenen Spiele laufen weiter; "
    "um ein anderes zu starten, beenden Sie scores-web und starten es neu.";
// Why a game of the shelf that lies in the user's home or a folder above
// it cannot be played: it would reach all the user's files.
inline constexpr std::string_view kNoGameFolder =
    "Liegt im persönlichen Ordner oder darüber, wo es alle Ihre Dateien erreichen könnte. Legen Sie das Spiel in einen "
    "eigenen Ordner.";
// The sentence of a shelf that cannot start a game for want of memory or a
// thread.
inline constexpr std::string_view kNoMoreGames =
    "scores-web kann gerade kein weiteres Spiel starten: Arbeitsspeicher oder Threads reichen nicht. Die offenen "
    "Spiele laufen weiter.";
std::string_view ShelfStyle();
std::string_view ShelfScript();

// The page's style sheet.
std::string_view PageStyle();

// The page's script: plays the movie and carries out its fscommands.
std::string_view PageScript();

// The page's first script: the game's saves into the browser's store and
// every change of them back to the server.
std::string_view SavesScript();

// The Content-Security-Policy of the page: scripts from this server only
// (and Ruffle's WebAssembly), no connection to any other host.
std::string_view PagePolicy();

}  // namespace scores::web
