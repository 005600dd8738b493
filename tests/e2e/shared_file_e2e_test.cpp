// The shared score file: a table that players may write in a folder they may
// not, and tables that another user may write through a group or an ACL. A
// run never changes a table's owner; where it cannot keep the owner or make
// a file beside the table, it rewrites the table in place.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "harness.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr gid_t kGames = 100;
const std::vector<std::string> kPlayer = {"setpriv", "--reuid=65534", "--regid=65534", "--groups=100"};

// The games-group file in a root-owned folder: the players' entries land in
// the same file (inode, owner, group, mode), and no other file appears; a
// settings file that is not there cannot be made, as with a plain create.
TEST(LinuxSharedFile, APlayerWritesTheGroupFileInAFolderOnlyRootMayWrite) {
  if (const std::string why = NoRoot(); !why.empty()) SKIP_OR_FAIL(why);
  Folder folder;
  folder.ShareProgramWithOtherUsers();
  fs::permissions(folder.path(), fs::perms(0755));
  for (const char* name : {"t.txt", "u.txt"}) {
    folder.Write(name, Fixture("first_kind.txt"));
    ASSERT_EQ(::chown((folder.path() / name).c_str(), 0, kGames), 0);
    fs::permissions(folder.path() / name, fs::perms(0664));
  }
  const struct stat before = StatOf(folder.path() / "t.txt");

  Result r = folder.Spawn({"hs_eintrag", "t.txt", "Anna", "500"}, kPlayer).Wait();
  EXPECT_EQ(r.exit_code, 0) << r.err;
  r = folder.Spawn({"hs_reset", "u.txt"}, kPlayer).Wait();
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const struct stat after = StatOf(folder.path() / "t.txt");
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_uid, 0u);
  EXPECT_EQ(after.st_gid, kGames);
  EXPECT_EQ(after.st_mode & 07777, 0664u);
  EXPECT_EQ(folder.Read("t.txt"), FirstKindFile({{"Anna", 500, Today()},
                                                 {"Anna", 300, "01.12.2026"},
                                                 {"Bernd", 200, "02.12.2026"},
                                                 {"Carla", 100, "03.12.2026"}}));
  EXPECT_EQ(folder.Read("u.txt"), FirstKindFile({}));

  r = folder.Spawn({"config", "a", "1"}, kPlayer).Wait();
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, Report("Dateizugriff verweigert."));
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"t.txt", "u.txt"}));
}

// An ACL in the system's format: the owner, user 1002, the group and others,
// each with the permission bits given.
std::string Acl(uid_t extra_user) {
  struct Entry {
    std::uint16_t tag, perm;
    std::uint32_t id;
  };
  const Entry entries[] = {{0x01, 6, ~0u}, {0x02, 6, extra_user}, {0x04, 4, ~0u}, {0x10, 6, ~0u}, {0x20, 4, ~0u}};
  std::string acl(4, '\0');
  const std::uint32_t version = 2;
  std::memcpy(acl.data(), &version, 4);
  for (const Entry& e : entries) acl.append(reinterpret_cast<const char*>(&e), sizeof e);
  return acl;
}

std::string AclOf(const fs::path& path) {
  char value[256];
  const ssize_t size = ::getxattr(path.c_str(), "system.posix_acl_access", value, sizeof value);
  return size < 0 ? std::string() : std::string(value, static_cast<std::size_t>(size));
}

// A table of user 1001 that user 1002 may write through an ACL, in a folder
// both may write to: whoever runs, in either order, the table stays 1001's
// and keeps its ACL, so neither locks the other out.
TEST(LinuxSharedFile, AnAclSharedTableKeepsItsOwnerAndItsAcl) {
  if (const std::string why = NoRoot(); !why.empty()) SKIP_OR_FAIL(why);
  const std::vector<std::string> owner = {"setpriv", "--reuid=1001", "--regid=1001", "--clear-groups"};
  const std::vector<std::string> other = {"setpriv", "--reuid=1002", "--regid=1002", "--clear-groups"};
  for (const auto& order : {std::vector{owner, other}, std::vector{other, owner}}) {
    Folder folder;
    folder.ShareProgramWithOtherUsers();
    fs::permissions(folder.path(), fs::perms(0777));
    folder.Write("t.txt", FirstKindFile({}));
    const fs::path table = folder.path() / "t.txt";
    ASSERT_EQ(::chown(table.c_str(), 1001, 1001), 0);
    fs::permissions(table, fs::perms(0664));
    const std::string acl = Acl(1002);
    if (::setxattr(table.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0) {
      SKIP_OR_FAIL(std::string("the file system here takes no ACL: ") + std::strerror(errno));
    }
    int points = 10;
    for (const auto& user : order) {
      const Result r = folder.Spawn({"hs_eintrag", "t.txt", user[1], std::to_string(points++)}, user).Wait();
      EXPECT_EQ(r.exit_code, 0) << user[1] << ": " << r.err;
      EXPECT_EQ(StatOf(table).st_uid, 1001u) << user[1];
      EXPECT_EQ(StatOf(table).st_gid, 1001u) << user[1];
      EXPECT_EQ(AclOf(table), acl) << user[1];
    }
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"t.txt"});
  }
}

// Rewritten in place on a full disk, the shared table stays whole: the file
// is grown to its new length before a byte of it changes.
TEST(LinuxSharedFile, AFullDiskDuringARewriteInPlaceKeepsTheOldTable) {
  if (const std::string why = NoRoot(); !why.empty()) SKIP_OR_FAIL(why);
  Folder folder;
  folder.ShareProgramWithOtherUsers();
  const SmallDisk disk(folder.path());
  if (!disk.failure().empty()) SKIP_OR_FAIL("cannot mount a small file system: " + disk.failure());
  const std::string old = FirstKindFile({{"Anna", 300, "01.12.2026"}});
  folder.Write("t.txt", old);
  ASSERT_EQ(::chown((folder.path() / "t.txt").c_str(), 0, kGames), 0);
  fs::permissions(folder.path() / "t.txt", fs::perms(0664));
  folder.Write("filler", std::string(1 << 20, 'f'));  // as much as fits
  const Result r = folder.Spawn({"hs_eintrag", "t.txt", std::string(8000, 'x'), "500"}, kPlayer).Wait();
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, Report("Zu wenig Speicherplatz."));
  EXPECT_EQ(folder.Read("t.txt"), old);
}

}  // namespace
}  // namespace e2e
