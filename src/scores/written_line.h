#pragma once

// The record lines of a table as this program writes them, read the quick
// way: a saved table is a hundred such lines, and a load of one is most of
// what a command does. Inline, for the one loop that reads them.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "scores/layouts.h"
#include "scores/record_line.h"

namespace scores {

// Reads lines that hold, for each field of a layout in order, its head for
// the place and its value, and end with a CR (an LF after it is skipped) or
// with the text. Such a line holds no "&" but those of its heads, so the
// values are exactly what ExtractValues finds in it; every other line is
// left to ExtractValues.
class WrittenLineReader {
 public:
  // A layout within its limits (layouts.h).
  explicit WrittenLineReader(TableLayout layout) : count_(layout.size()) {
    for (std::size_t i = 0; i < count_; ++i) starts_[i] = HeadStart(layout[i].word);
  }

  // Where the rest of a file's text (no Ctrl-Z in it) starts with such a line
  // for the place whose heads place_end ends, sets values (one per field),
  // moves the rest past the line and gives true; else gives false with the
  // rest unmoved.
  bool Read(std::string_view& rest, const PlaceEnd& place_end, std::span<std::string_view> values) const {
    const char* at = rest.data();
    const char* const text_end = at + rest.size();
    for (std::size_t i = 0; i < count_; ++i) {
      // A head is compared as two words: "&" and the word, then the place's
      // end. Near the end of the text, where they might not fit, the line is
      // left to ExtractValues.
      std::uint64_t start;
      std::uint32_t end;
      if (text_end - at < static_cast<std::ptrdiff_t>(sizeof start + sizeof end)) return false;
      std::memcpy(&start, at, sizeof start);
      std::memcpy(&end, at + starts_[i].size, sizeof end);
      if (((start ^ starts_[i].bytes) & starts_[i].mask) != 0 || ((end ^ place_end.bytes) & place_end.mask) != 0) {
        return false;
      }
      at += starts_[i].size + place_end.size;
      const char* const value = at;
      at = ValueEnd(at, text_end);
      values[i] = std::string_view(value, static_cast<std::size_t>(at - value));
    }
    // After the last value the line ends; a further pair is left to the search.
    if (at != text_end) {
      if (*at != '\r') return false;
      ++at;
      if (at != text_end && *at == '\n') ++at;
    }
    rest = std::string_view(at, static_cast<std::size_t>(text_end - at));
    return true;
  }

 private:
  // The first "&" or CR from at on, or the end. A value of a saved table is
  // mostly short, and its first 64 bytes are looked at eight at a time where
  // the machine is little-endian: a byte of the block xor "&" (or CR) is zero
  // where the block holds one, and the lowest byte that the zero test flags
  // is the first such byte (a borrow flags only bytes above a zero byte). A
  // longer value is left to the C library, quicker over many bytes: the next
  // "&", then a CR before it.
  static const char* ValueEnd(const char* at, const char* const end) {
    if constexpr (std::endian::native == std::endian::little) {
      constexpr std::uint64_t kOnes = 0x0101010101010101u;
      constexpr std::uint64_t kHighs = kOnes * 0x80;
      for (int block = 0; block < 8 && end - at >= 8; ++block, at += 8) {
        std::uint64_t bytes;
        std::memcpy(&bytes, at, sizeof bytes);
        const std::uint64_t ampersands = bytes ^ (kOnes * '&');
        const std::uint64_t crs = bytes ^ (kOnes * '\r');
        const std::uint64_t found = (((ampersands - kOnes) & ~ampersands) | ((crs - kOnes) & ~crs)) & kHighs;
        if (found != 0) return at + std::countr_zero(found) / 8;
      }
    }
    return FindByte(at, FindByte(at, end, '&'), '\r');
  }

  std::array<HeadStart, kMostFields> starts_;
  std::size_t count_;
};

}  // namespace scores
