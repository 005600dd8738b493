#pragma once

// The command line of the browser program:
//
//   scores-web [--port N] [--open] MOVIE|FOLDER
//   scores-web --help

#include <cstdint>
#include <string>
#include <vector>

namespace scores::web {

inline constexpr const char* kUsage = "usage: scores-web [--port N] [--open] MOVIE.swf|PROJECTOR.exe|FOLDER";

// What --help shows: the usage, what the program does, where the tables go
// and the options.
inline constexpr const char* kHelp =
    "usage: scores-web [--port N] [--open] MOVIE.swf|PROJECTOR.exe|FOLDER\n"
    "\n"
    "Plays a Flash movie in your browser with Ruffle and carries out its exec of\n"
    "scores, so that the movie keeps its high-score tables and settings as text\n"
    "files beside it, as with a projector. A projector .exe that carries its movie\n"
    "plays too. A Flash MX batch file (fscommand/NAME.bat) runs where every line\n"
    "is a call of scores or harmless (echo off, cls, pause, exit, rem).\n"
    "\n"
    "The tables and config.dat are kept in the movie's folder (the real file's\n"
    "folder, where MOVIE is a link); standard error names it. The page's address,\n"
    "http://127.0.0.1:PORT/SECRET/, is the first line of standard output. Ctrl-C,\n"
    "SIGTERM or closing the terminal ends the server. Where the movie's folder cannot\n"
    "be written, the tables are kept in $XDG_DATA_HOME/scores-web/ (else\n"
    "~/.local/share/scores-web/), in a folder named for the movie's folder.\n"
    "The movie's own saves (shared objects) are kept as .sol files in\n"
    "$XDG_DATA_HOME/scores-web/SharedObjects/localhost/, below the real path of\n"
    "the movie's folder, where Ruffle's desktop player keeps them, and survive\n"
    "every start.\n"
    "\n"
    "With a FOLDER, the page is a shelf of every movie and projector below it\n"
    "(links followed); each game plays on an address of its own, opened when it\n"
    "is first clicked.\n"
    "\n"
    "  --open      open the address in your browser (xdg-open)\n"
    "  --port N    listen on port N of 127.0.0.1 (by default a free one)\n"
    "  --help      show this and end\n"
    "\n"
    "See scores-web(1).\n";

struct WebOptions {
  std::uint16_t port = 0;  // 0: a free one
  bool open = false;
  bool help = false;  // nothing else is looked at
  std::string movie;
};

// The options of the arguments after the program's name; a wrong one raises
// Error 0 with the text that says what is wrong.
WebOptions ParseWebOptions(const std::vector<std::string>& arguments);

}  // namespace scores::web
