#pragma once

// A command of the movie that names a file it may not touch (a hidden one,
// one that is no table): the report is "Dateizugriff verweigert" (error 5),
// as for a file outside the game's folder; the notice (German, for the
// player) and the line (English, for standard error) say why.

#include <string>
#include <string_view>

#include "common/error.h"

namespace scores::web {

class RefusedFile : public Error {
 public:
  RefusedFile(std::string notice, std::string line)
      : Error(IoError(kAccessDenied)), notice_(std::move(notice)), line_(std::move(line)) {}
  const std::string& notice() const noexcept { return notice_; }
  const std::string& line() const noexcept { return line_; }

 private:
  std::string notice_;
  std::string line_;
};

// The refusal of the file the movie named: the notice "Das Spiel wollte
// „NAME“ " and what follows, the line "\"NAME\" " and why (the name clipped,
// and shown on one line).
RefusedFile RefusalOf(const std::string& name, std::string_view notice, std::string_view line);

}  // namespace scores::web
