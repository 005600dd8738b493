#pragma once

// The browser page's files as they stand in src/web/page, carried in the
// program (the build writes their definitions). In the page, {{own}} stands
// for the program's own folder, {{movie}} for the movie's address and
// {{title}} for its name.

#include <string_view>

namespace scores::web {

extern const std::string_view kPageHtml;
extern const std::string_view kPageStyle;
extern const std::string_view kPageScript;
extern const std::string_view kSavesScript;
// The shelf's page, style and script; {{listing}} stands for the list's
// data (JSON).
extern const std::string_view kShelfHtml;
extern const std::string_view kShelfStyle;
extern const std::string_view kShelfScript;

}  // namespace scores::web
