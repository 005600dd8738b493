/*
 * Builds names for temporary files from a generator state the caller keeps, and recognises them by
 * the same prefix, suffix, length and alphabet, so both sides must change together.
 */
#include "platform/temp_name.h"

namespace scores {
namespace {

constexpr std::string_view kPrefix = ".scores-";
constexpr std::string_view kSuffix = ".tmp";
constexpr std::size_t kRandomLength = 6;
constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";

}  // namespace

std::string TempFileName(std::uint64_t& state) {
  std::string name(kPrefix);
  for (std::size_t i = 0; i < kRandomLength; ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // The low bits of such a generator repeat after short cycles, so the character is taken from
    // bit 33 up.
    name += kAlphabet[(state >> 33) % kAlphabet.size()];
  }
  name += kSuffix;
  return name;
}

bool IsTempFileName(std::string_view name) {
  if (name.size() != kPrefix.size() + kRandomLength + kSuffix.size() || !name.starts_with(kPrefix) ||
      !name.ends_with(kSuffix)) {
    return false;
  }
  const std::string_view random = name.substr(kPrefix.size(), kRandomLength);
  return random.find_first_not_of(kAlphabet) == std::string_view::npos;
}

bool IsOwnFileName(std::string_view name) {
  // The middle may be empty here: twelve characters are enough.
  return name.size() >= kPrefix.size() + kSuffix.size() && name.starts_with(kPrefix) && name.ends_with(kSuffix);
}

}  // namespace scores
