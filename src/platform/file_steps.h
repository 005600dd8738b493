#pragma once

// The steps of reading and writing a file, said once for both platforms:
// reading it whole or in parts, writing all of a buffer, the life of the
// temporary file of an atomic replace, and the rewrite in place. Each
// platform gives only the primitives below; they raise the platform's
// input/output error on failure.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace scores::platform {

// One open file.
class OpenFile {
 public:
  virtual ~OpenFile() = default;
  // Up to size bytes from the current position; 0 at the end.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
  // Up to size bytes at the current position; how many went out.
  virtual std::size_t Write(const char* data, std::size_t size) = 0;
  // Makes the file at least size bytes long with its space taken, so that
  // no later write up to there fails for want of space or the size limit.
  virtual void Reserve(std::uint64_t size) = 0;
  // Cuts the file to size bytes.
  virtual void Truncate(std::uint64_t size) = 0;
  virtual void Rewind() = 0;
  // Makes what was written durable.
  virtual void Flush() = 0;
  // Closes it; a failed close is an error, since data may be lost with it.
  virtual void Close() = 0;
};

// The content in parts, in order, until the end or until take returns false.
void ReadInParts(OpenFile& file, const std::function<bool(std::string_view)>& take);

// Writes all of the content; a write that takes nothing is an error, not a
// reason to try for ever.
void WriteAll(OpenFile& file, std::string_view content);

// Rewrites the file in place with the content, then closes it. The file is
// first grown to the new length, so that a full disk or the file-size limit
// fails with the old content whole; then the content is written, the file
// cut to its length and flushed. Inode, owner, group, mode, ACL and
// attributes stay, but this is not atomic: a reader may see it half written,
// and a power cut may leave it so.
void RewriteInPlace(OpenFile& file, std::string_view content);

// The target of an atomic replace, in its folder, as each platform gives it.
class ReplaceTarget {
 public:
  enum class Created { kYes, kNameTaken, kFolderRefuses };

  virtual ~ReplaceTarget() = default;
  // A new file of that name beside the target, open for writing.
  virtual Created CreateNew(const std::string& name, std::unique_ptr<OpenFile>& file) = 0;
  // Gives the new file what the target has (owner, mode, ACL; attributes,
  // DACL), where there is a target.
  virtual void TakeOver(OpenFile& file) = 0;
  // Moves the named file over the target in one step, durably.
  virtual void MoveOver(const std::string& name) = 0;
  virtual void Remove(const std::string& name) noexcept = 0;
  // Where the names of temporary files start, different for each run.
  virtual std::uint64_t Seed() = 0;
};

// Replaces the target with the content in one step: the content goes to a
// temporary file beside it, which takes over what the target has, is
// flushed, closed and moved over the target; on any failure it is removed
// and the target stays as it was. False, with nothing changed, where the
// folder takes no new file.
bool ReplaceAtomically(ReplaceTarget& target, std::string_view content);

}  // namespace scores::platform
