/*
 * Pure functions that turn names, texts and bytes into the forms that HTTP headers, JSON, HTML,
 * URLs and base64 need. They share no state and none calls another, so their order is free. The
 * escaping ones walk the input once, byte by byte, and build a new string. They test control bytes
 * as unsigned char, since a signed char from 0x80 on is negative and would pass for one below
 * 0x20.
 */
#include "web/rules/encodings.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "common/ascii_case.h"
#include "common/hex.h"

namespace scores::web {

std::string_view ContentType(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 13> kTypes{{
      {"swf", "application/x-shockwave-flash"},
      {"txt", "text/plain"},
      {"dat", "text/plain"},
      {"xml", "text/xml"},
      {"html", "text/html"},
      {"htm", "text/html"},
      {"js", "text/javascript"},
      {"wasm", "application/wasm"},
      {"mp3", "audio/mpeg"},
      {"wav", "audio/wav"},
      {"jpg", "image/jpeg"},
      {"png", "image/png"},
      {"gif", "image/gif"},
  }};
  // Separators are searched along with the dot, so a dot in a folder's name gives no extension: in
  // "sub.swf/readme" the last match is "/".
  const std::size_t dot = name.find_last_of("./\\");
  if (dot != std::string_view::npos && name[dot] == '.') {
    const std::string extension = AsciiLower(name.substr(dot + 1));
    for (const auto& [known, type] : kTypes) {
      if (extension == known) return type;
    }
    if (extension == "jpeg") return "image/jpeg";
  }
  return "application/octet-stream";
}

std::string JsonString(std::string_view text) {
  std::string json = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (byte < 0x20 || byte == 0x7f) {
      json += "\\u00";
      AppendHex(json, byte);
    } else {
      json += c;
    }
  }
  return json + "\"";
}

std::string ClippedUtf8(std::string_view text, std::size_t longest) {
  if (text.size() <= longest) return std::string(text);
  // text[end] is the first byte dropped, and it exists because the text is longer than the limit.
  // The "..." comes on top of the limit.
  std::size_t end = longest;
  // Back to the first byte of the character the cut falls in.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end)) + "...";
}

std::string HtmlEscaped(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&#39;"; break;
      default: escaped += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    }
  }
  return escaped;
}

std::string PercentEncoded(std::string_view text) {
  std::string encoded;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      encoded += c;
    } else {
      encoded += '%';
      AppendHex(encoded, byte, HexCase::kUpper);
    }
  }
  return encoded;
}

std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  // Each started group of three bytes takes four digits: 4 bytes give (4 + 2) / 3 * 4 = 8.
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    for (std::size_t j = 0; j < 3; ++j) {
      // Absent bytes count as zero, so the group is 24 bits wide and the shifts below hold for a
      // short last group too.
      group = group << 8 | (j < count ? static_cast<unsigned char>(bytes[i + j]) : 0u);
    }
    // A group of count bytes fills count + 1 digits and "=" the rest: "f" is 0x660000, whose first
    // two digits are 25 and 32, so "Zg==".
    for (std::size_t j = 0; j < 4; ++j) text += j <= count ? kDigits[(group >> (18 - 6 * j)) & 0x3F] : '=';
  }
  return text;
}

std::string PercentDecoded(std::string_view path) {
  std::string decoded;
  decoded.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '%' && i + 2 < path.size() && HexValue(path[i + 1]) >= 0 && HexValue(path[i + 2]) >= 0) {
      const int byte = HexValue(path[i + 1]) * 16 + HexValue(path[i + 2]);
      // For %00 only the "%" is copied below, and the two zeros follow as ordinary characters.
      if (byte != 0) {
        decoded += static_cast<char>(byte);
        // With the loop's own step this passes the whole escape, so a decoded byte is never
        // decoded again: "%2541" gives "%41".
        i += 2;
        continue;
      }
    }
    decoded += path[i];
  }
  return decoded;
}

}  // namespace scores::web
