/*
 * Turns settings text into a list of key and value pairs and back. Take gathers characters into
 * piece_ until an ampersand, CR or Ctrl-Z ends it, and EndPiece stores it as an entry; piece_ and
 * after_cr_ carry over between calls, so a part may break off anywhere. Finish comes last, since
 * it moves the entries out.
 */
#include "settings/settings_table.h"

#include <algorithm>
#include <utility>

#include "common/error.h"

namespace scores {
namespace {

Error TooManySettings() { return Error(kOwnCheck, "Zu viele Einstellungen in config.dat"); }

}  // namespace

bool SettingsReader::Take(std::string_view part) {
  while (!part.empty() && !ended_) {
    // An LF right after a CR belongs to that line end, also across parts.
    if (std::exchange(after_cr_, false) && part.front() == '\n') {
      part.remove_prefix(1);
      continue;
    }
    // By hand: find_first_of would call the library once per byte.
    std::size_t stop = 0;
    while (stop < part.size() && part[stop] != '&' && part[stop] != '\r' && part[stop] != '\x1A') ++stop;
    // piece_ never exceeds kLongestPiece, so the subtraction cannot wrap below zero.
    if (stop > kLongestPiece - piece_.size()) throw OutOfMemoryError();
    piece_.append(part.substr(0, stop));
    if (stop == part.size()) break;
    const char separator = part[stop];
    part.remove_prefix(stop + 1);
    EndPiece();
    after_cr_ = separator == '\r';
    ended_ = separator == '\x1A';
  }
  return !ended_;
}

void SettingsReader::EndPiece() {
  const std::size_t equals = piece_.find('=');
  // Splits at the first =, so "a=b=c" gives key a and value b=c; a piece without = or starting
  // with it is dropped.
  if (equals != std::string::npos && equals > 0) {
    if (entries_.size() == kSettingSlots) throw TooManySettings();
    entries_.push_back({piece_.substr(0, equals), piece_.substr(equals + 1)});
  }
  piece_.clear();
}

SettingsTable SettingsReader::Finish() {
  // Text after the last separator is a piece too; a Ctrl-Z has already ended its own.
  if (!ended_) EndPiece();
  ended_ = true;
  return std::move(entries_);
}

std::string FormatSettings(const SettingsTable& entries) {
  std::string content;
  for (const Setting& s : entries) {
    content += '&';
    content += s.key;
    content += '=';
    content += s.value;
  }
  return content;
}

void SetEntry(SettingsTable& entries, const std::string& key, const std::string& value) {
  // Searched from the back, so of two equal keys the later one changes, even in a full table.
  const auto last_match =
      std::find_if(entries.rbegin(), entries.rend(), [&](const Setting& s) { return s.key == key; });
  if (last_match != entries.rend()) {
    last_match->value = value;
  } else if (entries.size() < kSettingSlots) {
    entries.push_back({key, value});
  } else {
    throw TooManySettings();
  }
}

}  // namespace scores
