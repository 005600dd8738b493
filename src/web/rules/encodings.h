#pragma once

// The texts the browser program writes into its answers: content types,
// JSON strings and percent-encoded paths, as pure functions.

#include <cstddef>
#include <string>
#include <string_view>

namespace scores::web {

// The Content-Type of a served file by its extension (any case);
// application/octet-stream for any other.
std::string_view ContentType(std::string_view name);

// The text as a JSON string, quotes included. Bytes from 0x80 on are passed
// as they are (the text is UTF-8).
std::string JsonString(std::string_view text);

// The text with every byte but letters, digits and "-._~" as %XX: a path
// segment that HTML and a URL take as it is.
std::string PercentEncoded(std::string_view text);

// The text for HTML's text and attributes: &, <, >, " and ' as references,
// control bytes (which a file name may hold) as "?".
std::string HtmlEscaped(std::string_view text);

// How many bytes of a movie's text (a program's name, a batch file's name
// or line) a notice shows at most.
inline constexpr std::size_t kLongestShown = 80;

// The text cut to at most `longest` bytes, never inside a UTF-8 character,
// with "..." where it was cut: a movie's text shown in a notice.
std::string ClippedUtf8(std::string_view text, std::size_t longest);

// The bytes in base64 (RFC 4648, with padding), as the browser's atob reads
// them.
std::string Base64(std::string_view bytes);

// The path with each %XX replaced by its byte, except %00: a NUL would end
// the path early where it is handed on as a C string, so it stays as it is
// (and names no file). Never longer than the path.
std::string PercentDecoded(std::string_view path);

}  // namespace scores::web
