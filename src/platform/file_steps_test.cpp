/*
 * Checks the file steps without a disk. FakeFile works on a string and a step log that its owner
 * holds, so a test can look at both after the file is gone. FakeTarget keeps a folder as a map
 * from name to content and hands out FakeFiles that write straight into its entries. Naming a step
 * in fail_at makes that step throw.
 */
#include "platform/file_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "common/error.h"
#include "platform/temp_name.h"
#include "support/error_of.h"

namespace scores::platform {
namespace {

// A file in memory that logs its steps and can fail one of them.
class FakeFile final : public OpenFile {
 public:
  FakeFile(std::string& content, std::vector<std::string>& log) : content_(content), log_(log) {}

  std::size_t Read(char* buffer, std::size_t size) override {
    // position_ must not lie past the end of the content, or the subtraction would wrap round to a
    // huge size.
    const std::size_t n = std::min({size, content_.size() - position_, read_limit});
    std::copy_n(content_.data() + position_, n, buffer);
    position_ += n;
    return n;
  }
  std::size_t Write(const char* data, std::size_t size) override {
    const std::size_t n = std::min(size, write_limit);
    // The step may throw, so it comes before the content changes: a failed write leaves none of
    // its bytes.
    Step("write");
    if (content_.size() < position_ + n) content_.resize(position_ + n);
    std::copy_n(data, n, content_.data() + position_);
    position_ += n;
    return n;
  }
  void Reserve(std::uint64_t size) override {
    Step("reserve");
    if (content_.size() < size) content_.resize(size, '\0');
  }
  void Truncate(std::uint64_t size) override {
    Step("truncate");
    content_.resize(size);
  }
  void Rewind() override {
    Step("rewind");
    position_ = 0;
  }
  void Flush() override { Step("flush"); }
  void Close() override { Step("close"); }

  std::size_t read_limit = SIZE_MAX;
  std::size_t write_limit = SIZE_MAX;
  std::string fail_at;

 private:
  void Step(const std::string& step) {
    if (step == fail_at) throw IoError(kDiskFull);
    // Repeats in a row are logged once, so a write in several parts still shows as a single write.
    if (log_.empty() || log_.back() != step) log_.push_back(step);
  }
  std::string& content_;
  std::vector<std::string>& log_;
  std::size_t position_ = 0;
};

TEST(FileSteps, ReadInPartsThroughShortReads) {
  std::string content(200'000, 'c');
  content[123'456] = 'x';
  std::vector<std::string> log;
  FakeFile file(content, log);
  // Smaller than the 64 KiB buffer, so this limit rules: 28 parts of 7,000 bytes, one of 4,000,
  // then the 0 that ends the loop. The x lies in the 18th part and shows if parts change places.
  file.read_limit = 7'000;
  std::string parts;
  ReadInParts(file, [&](std::string_view part) {
    parts += part;
    return true;
  });
  EXPECT_EQ(parts, content);
}

TEST(FileSteps, AWriteThatTakesNothingIsAnError) {
  std::string content;
  std::vector<std::string> log;
  FakeFile file(content, log);
  // The eight bytes go out as 3, 3 and 2.
  file.write_limit = 3;
  WriteAll(file, "abcdefgh");
  EXPECT_EQ(content, "abcdefgh");
  file.write_limit = 0;
  EXPECT_EQ(ErrorNumberOf([&] { WriteAll(file, "more"); }), kWriteFault) << "a write of nothing went round";
}

// The space is taken before a byte changes, so that a full disk leaves the
// old content whole; the rest is cut off after the new content is written.
TEST(FileSteps, RewriteInPlaceGrowsFirstAndCutsLast) {
  std::string content = "the old content";
  std::vector<std::string> log;
  FakeFile file(content, log);
  // Reserve leaves the 15 old bytes alone, the write turns them into "new old content", and the
  // cut to 3 bytes leaves "new".
  RewriteInPlace(file, "new");
  EXPECT_EQ(content, "new");
  EXPECT_EQ(log, (std::vector<std::string>{"reserve", "rewind", "write", "truncate", "flush", "close"}));

  content = "old";
  FakeFile full(content, log);
  full.fail_at = "reserve";
  EXPECT_THROW(RewriteInPlace(full, "a longer content"), Error);
  EXPECT_EQ(content, "old");
}

// A folder in memory whose files are FakeFiles.
class FakeTarget final : public ReplaceTarget {
 public:
  Created CreateNew(const std::string& name, std::unique_ptr<OpenFile>& file) override {
    if (refuses) return Created::kFolderRefuses;
    if (files.count(name) != 0) return Created::kNameTaken;
    // files[name] makes the entry at once, so a temporary left behind shows in files. The FakeFile
    // keeps a reference to it, which std::map holds valid while other entries are added.
    auto fake = std::make_unique<FakeFile>(files[name], log);
    fake->fail_at = fail_at;
    file = std::move(fake);
    return Created::kYes;
  }
  void TakeOver(OpenFile&) override { log.push_back("take over"); }
  void MoveOver(const std::string& name) override {
    // No FakeFile step is called move, so this failure strikes after the new file was written and
    // closed.
    if (fail_at == "move") throw IoError(5);
    files["target"] = files[name];
    files.erase(name);
  }
  void Remove(const std::string& name) noexcept override { files.erase(name); }
  std::uint64_t Seed() override { return 7; }

  std::map<std::string, std::string> files{{"target", "old"}};
  std::vector<std::string> log;
  std::string fail_at;
  bool refuses = false;
};

// Whatever step fails, the target is its old content or its new one, the
// temporary file is gone, and a file that held the first name chosen is
// left alone.
TEST(FileSteps, AnAtomicReplaceLeavesTheOldFileOrTheNewOneAndNoTemporary) {
  for (const std::string fail_at : {"", "write", "flush", "close", "move"}) {
    FakeTarget target;
    // The same seed as FakeTarget gives, so this is the first name ReplaceAtomically tries; it
    // finds it taken and goes on to another.
    std::uint64_t seed = 7;
    const std::string taken = TempFileName(seed);
    target.files[taken] = "somebody's";
    target.fail_at = fail_at;
    if (fail_at.empty()) {
      EXPECT_TRUE(ReplaceAtomically(target, "new"));
    } else {
      EXPECT_THROW(ReplaceAtomically(target, "new"), Error) << fail_at;
    }
    EXPECT_EQ(target.files,
              (std::map<std::string, std::string>{{"target", fail_at.empty() ? "new" : "old"}, {taken, "somebody's"}}))
        << fail_at;
    // Nothing was written before the new file took over what the target has.
    EXPECT_EQ(target.log.front(), "take over") << fail_at;
  }
  FakeTarget refusing;
  refusing.refuses = true;
  EXPECT_FALSE(ReplaceAtomically(refusing, "new"));
  EXPECT_EQ(refusing.files, (std::map<std::string, std::string>{{"target", "old"}}));
}

}  // namespace
}  // namespace scores::platform
