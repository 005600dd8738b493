#pragma once

// The text of a movie as its player reads it back from a file. A movie of
// SWF version 6 or later reads a loaded file as UTF-8; one of version 5 or
// earlier (Flash 5, the movies a projector starts this program from) reads
// it in the Windows code page 1252, as the projector's program stored it.
// The browser hands the movie's text over as Unicode, so the program stores
// it in the coding the movie reads back.

#include <string>
#include <string_view>

namespace scores::web {

enum class MovieCoding { kUtf8, kWindows1252 };

// The coding of a movie's loaded files by the movie's first bytes ("FWS",
// "CWS" or "ZWS" and the version); UTF-8 where they are no movie's.
MovieCoding CodingOfMovie(std::string_view header);

// UTF-8 text in code page 1252; a character that the code page does not
// hold becomes "?", as Windows converts it for the ANSI code page.
std::string Windows1252FromUtf8(std::string_view text);

// Code page 1252 text in UTF-8, as the browser decodes it (the five bytes
// the code page leaves free stand for U+0081, U+008D, U+008F, U+0090 and
// U+009D).
std::string Utf8FromWindows1252(std::string_view text);

}  // namespace scores::web
