#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace scores {

// The first c from `from` on, or end: the C library's search, which is quick
// over many bytes. An empty range (a line may have no data) is not searched.
inline const char* FindByte(const char* from, const char* end, char c) {
  if (from == end) return end;
  const void* found = std::memchr(from, c, static_cast<std::size_t>(end - from));
  return found != nullptr ? static_cast<const char*>(found) : end;
}

// The mask that keeps the first size bytes of a machine word in memory
// order, for the parts of a head, which are compared a word at a time.
template <class Word>
constexpr Word FirstBytesMask(std::size_t size) {
  static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big);
  const Word all = ~Word{0};
  if (size >= sizeof(Word)) return all;
  if constexpr (std::endian::native == std::endian::little) return static_cast<Word>(~(all << (8 * size)));
  return static_cast<Word>(~(all >> (8 * size)));
}

// The start of a field's head in a record line: "&" and the field word (at
// most kLongestFieldWord bytes), as the first bytes of a machine word.
struct HeadStart {
  HeadStart() = default;
  explicit HeadStart(std::string_view word) : size(1 + word.size()), mask(FirstBytesMask<std::uint64_t>(size)) {
    char text[sizeof bytes] = {'&'};
    word.copy(text + 1, sizeof text - 1);
    std::memcpy(&bytes, text, sizeof bytes);
  }

  std::size_t size = 0;
  std::uint64_t bytes = 0;
  std::uint64_t mask = 0;
};

// The end of each head of a record line for a place: the place's decimal
// digits (1 to 999) and "=", as the first bytes of a machine word.
struct PlaceEnd {
  explicit PlaceEnd(int place) {
    char text[sizeof bytes] = {};
    char* out = text;
    if (place >= 100) *out++ = static_cast<char>('0' + place / 100 % 10);
    if (place >= 10) *out++ = static_cast<char>('0' + place / 10 % 10);
    *out++ = static_cast<char>('0' + place % 10);
    *out++ = '=';
    size = static_cast<std::size_t>(out - text);
    mask = FirstBytesMask<std::uint32_t>(size);
    std::memcpy(&bytes, text, sizeof bytes);
  }
  std::string_view digits() const { return {reinterpret_cast<const char*>(&bytes), size - 1}; }

  // Becomes the end for the next place (up to 999), without a division: a
  // load and a save go through the places in turn.
  void Advance() {
    char text[sizeof bytes];
    std::memcpy(text, &bytes, sizeof text);
    std::size_t digit = size - 1;
    while (digit > 0 && text[digit - 1] == '9') text[--digit] = '0';
    if (digit > 0) {
      ++text[digit - 1];
    } else {  // all nines: a digit more, "1" in front of the zeros
      text[3] = text[2];
      text[2] = text[1];
      text[1] = text[0];
      text[0] = '1';
      ++size;
      mask = FirstBytesMask<std::uint32_t>(size);
    }
    std::memcpy(&bytes, text, sizeof bytes);
  }

  std::size_t size;
  std::uint32_t bytes;
  std::uint32_t mask;
};

// Writes the head of a field in a record line at out: its start, the place
// and "=" (for example &p7=). Gives the end of what it wrote; writes up to 8
// bytes beyond that end, which the caller has room for. Inline: a save
// writes hundreds of them.
inline char* PutHead(char* out, const HeadStart& start, const PlaceEnd& end) {
  std::memcpy(out, &start.bytes, sizeof start.bytes);
  out += start.size;
  std::memcpy(out, &end.bytes, sizeof end.bytes);
  return out + end.size;
}

// The values of the heads of several field words of one place, in one pass
// over the line: values[i] gets the value behind the first occurrence of
// words[i]'s head, up to the next "&" or the end of the line, or empty where
// the line lacks it (the rule ExtractValue states plainly, in
// tests/support/reference_forms.h).
void ExtractValues(std::string_view line, std::span<const std::string_view> words, int place,
                   std::span<std::string_view> values);

}  // namespace scores
