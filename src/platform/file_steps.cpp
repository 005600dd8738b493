/*
 * Reads and writes files through the virtual calls of OpenFile and ReplaceTarget, letting their
 * exceptions pass to the caller. WriteAll serves both ways of writing: RewriteInPlace gives it the
 * open target, ReplaceAtomically a new file beside it. The second leaves the old content alone
 * until MoveOver, its last step that can fail.
 */
#include "platform/file_steps.h"

#include <utility>

#include "common/error.h"
#include "platform/temp_name.h"

namespace scores::platform {
namespace {

constexpr std::size_t kPartSize = 64 * 1024;
constexpr int kMostNames = 100;

}  // namespace

void ReadInParts(OpenFile& file, const std::function<bool(std::string_view)>& take) {
  const auto part = std::make_unique_for_overwrite<char[]>(kPartSize);
  for (;;) {
    const std::size_t got = file.Read(part.get(), kPartSize);
    // The view points into the one reused buffer, so take must copy what it wants to keep.
    if (got == 0 || !take(std::string_view(part.get(), got))) break;
  }
}

void WriteAll(OpenFile& file, std::string_view content) {
  while (!content.empty()) {
    const std::size_t written = file.Write(content.data(), content.size());
    if (written == 0) throw IoError(kWriteFault);
    content.remove_prefix(written);
  }
}

void RewriteInPlace(OpenFile& file, std::string_view content) {
  file.Reserve(content.size());
  file.Rewind();
  WriteAll(file, content);
  file.Truncate(content.size());
  file.Flush();
  file.Close();
}

bool ReplaceAtomically(ReplaceTarget& target, std::string_view content) {
  std::uint64_t seed = target.Seed();
  std::unique_ptr<OpenFile> file;
  std::string name;
  for (int attempt = 1;; ++attempt) {
    name = TempFileName(seed);
    const ReplaceTarget::Created created = target.CreateNew(name, file);
    if (created == ReplaceTarget::Created::kYes) break;
    if (created == ReplaceTarget::Created::kFolderRefuses) return false;
    // Nothing needs removing here, since no attempt has made a file yet.
    if (attempt == kMostNames) throw IoError(kFileExists);
  }
  // Removes the temporary file, closed first, unless it was moved into place.
  struct Cleanup {
    ReplaceTarget& target;
    std::unique_ptr<OpenFile>& file;
    const std::string& name;
    bool done = false;
    ~Cleanup() {
      if (done) return;
      file.reset();
      target.Remove(name);
    }
  } cleanup{target, file, name};
  target.TakeOver(*file);
  WriteAll(*file, content);
  file->Flush();
  // Closed by hand so that a failed close throws while the target is still untouched; the cleanup
  // then removes the file.
  file->Close();
  file.reset();
  target.MoveOver(name);
  cleanup.done = true;
  return true;
}

}  // namespace scores::platform
