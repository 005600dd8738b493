#include "scores/record_line.h"

#include <algorithm>
#include <cstring>

namespace scores {
namespace {

// Whether the pair (the text after its "&") has the key of the word and the
// place, followed by "=". Compared by hand: the texts are a few bytes long.
bool HasKey(const char* pair, std::size_t size, std::string_view word, std::string_view number) {
  const std::size_t key = word.size() + number.size();
  if (size <= key || pair[key] != '=') return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (pair[i] != word[i]) return false;
  }
  for (std::size_t i = 0; i < number.size(); ++i) {
    if (pair[word.size() + i] != number[i]) return false;
  }
  return true;
}

}  // namespace

void ExtractValues(std::string_view line, std::span<const std::string_view> words, int place,
                   std::span<std::string_view> values) {
  const PlaceEnd place_end(place);
  const std::string_view number = place_end.digits();
  std::fill(values.begin(), values.end(), std::string_view());
  const std::size_t count = words.size();
  unsigned found = 0;
  const unsigned all = (1u << count) - 1;
  // Every head starts with "&", so it can only occur where a pair starts: each
  // pair is looked at once, and a word takes the first pair whose key is its.
  // The word after the last one found is tried first, since a file that this
  // program wrote holds the pairs in the order of the words.
  std::size_t next = 0;
  const char* const end = line.data() + line.size();
  const char* at = line.data();
  if (at != end && *at != '&') at = FindByte(at, end, '&');  // a line this program wrote starts with one
  while (at != end && found != all) {
    const char* const pair = ++at;
    at = FindByte(at, end, '&');
    const auto size = static_cast<std::size_t>(at - pair);
    std::size_t i = next;
    if ((found & (1u << i)) || !HasKey(pair, size, words[i], number)) {
      for (i = 0; i < count; ++i) {
        if (!(found & (1u << i)) && HasKey(pair, size, words[i], number)) break;
      }
      if (i == count) continue;
    }
    const std::size_t key = words[i].size() + number.size();
    values[i] = std::string_view(pair + key + 1, size - key - 1);
    found |= 1u << i;
    next = i + 1 == count ? 0 : i + 1;
  }
}

}  // namespace scores
