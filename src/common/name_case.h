#pragma once

// File names compared as Windows compares them, for a movie made on Windows
// that asks for "hiscore.txt" where its disc holds "HISCORE.TXT": each code
// point mapped through Unicode's simple upper-case mapping, then compared.
// No lower-casing, no full case folding ("ß" is not "SS"), no normalisation,
// and no locale: the same names match on every machine.

#include <cstddef>
#include <string>
#include <string_view>

namespace scores {

// The name as it compares: UTF-8 with each code point upper-cased. A name
// that is not valid UTF-8 has only its letters a to z made capital.
std::string CaseKey(std::string_view name);

inline bool SameNameIgnoringCase(std::string_view a, std::string_view b) { return CaseKey(a) == CaseKey(b); }

// The code point's simple upper-case mapping; itself where it has none.
char32_t SimpleUpperCase(char32_t code);

// A folder with more entries than this is not searched for a name whatever
// its case: no game's folder comes near it, and a folder that does (a home,
// a download folder) would make every missing name cost a long listing.
inline constexpr std::size_t kMostEntriesSearched = 10000;

}  // namespace scores
