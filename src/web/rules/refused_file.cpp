/*
 * Builds both texts of a refusal from one clipped name; only the line for standard error goes
 * through OneLine.
 */
#include "web/rules/refused_file.h"

#include "web/rules/encodings.h"

namespace scores::web {

RefusedFile RefusalOf(const std::string& name, std::string_view notice, std::string_view line) {
  const std::string shown = ClippedUtf8(name, kLongestShown);
  return RefusedFile("Das Spiel wollte „" + shown + "“ " + std::string(notice),
                     "\"" + OneLine(shown) + "\" " + std::string(line));
}

}  // namespace scores::web
