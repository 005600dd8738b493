/*
 * Reads a Windows batch file as plain text and works out which program calls it makes, without
 * handing it to a shell. ReadBatch cuts the content into lines, KindOf sorts each line, and
 * ParseExec decides whether a line is a call. One refused line discards the calls gathered so far,
 * so calls come back only from a file whose lines were all understood.
 */
#include "web/rules/batch_file.h"

#include "common/ascii_case.h"
#include "web/rules/encodings.h"

namespace scores::web {
namespace {

bool Blank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && Blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && Blank(text.back())) text.remove_suffix(1);
  return text;
}

// What cmd would expand (%), escape (^), chain (&, |) or redirect (<, >),
// and anything it might read otherwise than as plain text.
bool Harmless(std::string_view line) {
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    // Tab is the one control character let through, as it separates words.
    if (byte >= 0x80 || (byte < 0x20 && c != '\t') || byte == 0x7F) return false;
    if (std::string_view("%^&|<>").find(c) != std::string_view::npos) return false;
  }
  return true;
}

// The words of a line, lower case, split at blanks.
std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && Blank(line[at])) ++at;
    const std::size_t start = at;
    while (at < line.size() && !Blank(line[at])) ++at;
    // Blanks at the end of the line leave at equal to start, and no empty word is added.
    if (at > start) words.push_back(AsciiLower(line.substr(start, at - start)));
  }
  return words;
}

enum class Kind { kNothing, kExit, kCall, kRefused };

// Sets call for kCall only. The check of the characters comes before comments are recognised, so a
// "rem" line with a "%" in it is refused as well.
Kind KindOf(std::string_view line, std::optional<ExecCommand>& call) {
  if (!Harmless(line)) return Kind::kRefused;
  line = Trimmed(line);
  if (line.starts_with("::")) return Kind::kNothing;
  if (line.starts_with('@')) line = Trimmed(line.substr(1));
  const std::vector<std::string> words = Words(line);
  using Said = std::vector<std::string>;
  if (words.empty() || words.front() == "rem") return Kind::kNothing;
  // The whole word list must match: "ECHO  Off" does, "echo hello" goes on to ParseExec.
  if (words == Said{"echo", "off"} || words == Said{"cls"} || words == Said{"pause"}) return Kind::kNothing;
  if (words == Said{"exit"} || words == Said{"exit", "/b"}) return Kind::kExit;
  // Takes the line, not the words, so the arguments keep their upper and lower case.
  call = ParseExec(line);
  return call ? Kind::kCall : Kind::kRefused;
}

std::string Shown(std::string_view line) {
  std::string shown;
  for (const char c : line.substr(0, kLongestShown)) {
    const auto byte = static_cast<unsigned char>(c);
    shown += byte >= 0x20 && byte < 0x7F ? c : '?';
  }
  if (line.size() > kLongestShown) shown += "...";
  return shown;
}

}  // namespace

std::optional<std::string> BatchFileName(std::string_view text) {
  const std::string_view name = Trimmed(text);
  // Only a bare file name passes; "sub\a.bat" and "C:a.bat" give nothing.
  if (name.find_first_of("\\/:\"") != std::string_view::npos) return std::nullopt;
  const std::string lower = AsciiLower(name);
  // More than four characters, as ".bat" alone has no name in front.
  if (lower.size() <= 4 || !(lower.ends_with(".bat") || lower.ends_with(".cmd"))) return std::nullopt;
  return std::string(name);
}

BatchCalls ReadBatch(std::string_view content) {
  BatchCalls result;
  bool exited = false;
  std::size_t number = 0;
  while (!content.empty()) {
    const std::size_t end = content.find('\n');
    std::string_view line = content.substr(0, end);
    // The last line may lack its LF; then all that is left is removed and the loop ends.
    content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
    // Counts blank lines and comments too, so a refusal names the line's place in the file, from
    // 1.
    ++number;
    if (line.ends_with('\r')) line.remove_suffix(1);
    std::optional<ExecCommand> call;
    switch (KindOf(line, call)) {
      case Kind::kRefused: return BatchCalls{.calls = {}, .refused = BatchLine{number, Shown(line)}};
      case Kind::kExit:
        // Lines after it never run, but are still read: a file with a
        // harmful line is refused whole.
        exited = true;
        break;
      case Kind::kCall:
        if (!exited) result.calls.push_back(std::move(*call));
        break;
      case Kind::kNothing: break;
    }
  }
  // Checked after the loop, so a refused line is reported ahead of too many calls, and calls
  // behind an exit do not count.
  if (result.calls.size() > kMostBatchCalls) return BatchCalls{.calls = {}, .too_many = true};
  return result;
}

}  // namespace scores::web
