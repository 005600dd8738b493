// What a file holds as a game is read from its end and its movie's start
// only, so that a projector that claims a movie of gigabytes (a sparse file
// of a few KB on disk) costs no more than a small one.

#include "web/site/movie_source.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "common/error.h"
#include "support/env_setting.h"
#include "support/error_of.h"
#include "support/scratch_folder.h"

namespace scores::web {
namespace {

namespace fs = std::filesystem;

// The eight bytes at a projector's end: the marker, then the movie's length with its lowest byte
// first. Trailer(1000) ends in E8 03 00 00.
std::string Trailer(std::uint32_t length) {
  std::string end = "\x56\x34\x12\xFA";
  for (int i = 0; i < 4; ++i) end += static_cast<char>(length >> (8 * i) & 0xFF);
  return end;
}

TEST(LookInto, TheMovieOfAFileOrWhyItHoldsNone) {
  const ScratchFolder scratch("scores-movie-source");
  struct Case {
    std::string name;
    std::string bytes;
    std::optional<MovieSpan> span;
    int version = 0;
    std::string why_not = {};
  };
  // A projector's movie ends where the trailer starts, so its offset is the file's size less 8
  // less the length: the first game.exe has 20 bytes, and 20 - 8 - 4 = 8. In beyond.exe the
  // claimed 1000 bytes exceed the 15 of the file. In short.exe the movie is "FWS" without a
  // version byte.
  const Case cases[] = {
      {"game.swf", "FWS\x05 rest", MovieSpan{0, 9}, 5},
      {"game.exe", "MZ stub CWS\x08" + Trailer(4), MovieSpan{8, 4}, 8},
      {"GAME.EXE", "MZ" + std::string("FWS\x0A") + Trailer(4), MovieSpan{2, 4}, 10},
      {"page.swf", "<html>", std::nullopt, 0, "it does not start as one (FWS, CWS or ZWS)"},
      {"empty.swf", "", std::nullopt, 0, "it does not start as one (FWS, CWS or ZWS)"},
      {"stub.exe", "MZ a program", std::nullopt, 0, "it does not end with a projector's marker"},
      {"beyond.exe", "MZ FWS\x05" + Trailer(1000), std::nullopt, 0, "the movie's length at its end is beyond the file"},
      {"gif.exe", "MZGIF89a" + Trailer(6), std::nullopt, 0, "what its marker points at does not start as a movie"},
      {"short.exe", "MZFWS" + Trailer(3), std::nullopt, 0, "what its marker points at does not start as a movie"},
  };
  for (const Case& c : cases) {
    // The unnamed stream is closed at the end of this statement, so the bytes are in the file
    // before LookInto opens it.
    std::ofstream(scratch.path() / c.name, std::ios::binary) << c.bytes;
    const MovieInFile found = LookInto((scratch.path() / c.name).string());
    // An ASSERT, since the span is dereferenced below; why_not tells what went wrong where a movie
    // was expected.
    ASSERT_EQ(found.span.has_value(), c.span.has_value()) << c.name << ": " << found.why_not;
    if (c.span) {
      EXPECT_EQ(found.span->offset, c.span->offset) << c.name;
      EXPECT_EQ(found.span->length, c.span->length) << c.name;
      EXPECT_EQ(found.version, c.version) << c.name;
    }
    // Only the start of the text is compared, so the table may leave out the rest of a long
    // reason, as for stub.exe and gif.exe.
    EXPECT_TRUE(found.why_not.starts_with(c.why_not)) << c.name << ": " << found.why_not;
    EXPECT_EQ(found.projector, c.name.ends_with(".exe") || c.name.ends_with(".EXE")) << c.name;
  }
}

// A sparse projector whose end claims a movie of 1.5 GB: the start takes its
// place and length from the end and reads no more.
TEST(OpenMovie, ASparseProjectorIsNotReadWhole) {
  const ScratchFolder scratch("scores-movie-source");
  const fs::path file = scratch.path() / "huge.exe";
  // Fits the trailer's four bytes, which hold at most 4,294,967,295.
  constexpr std::uint32_t kLength = 1'500'000'000;
  {
    std::ofstream out(file, std::ios::binary);
    out << "MZ";
    // The movie starts at 2, after "MZ", and its last four bytes are "tail". Those begin at
    // 1,499,999,998 and end at 1,500,000,002, where the trailer has to follow for the offset to
    // come out as 2.
    out.seekp(2 + kLength - 4);  // the rest of the movie is a hole
    out << "tail";
    out << Trailer(kLength);
  }
  // Opened for reading and writing, since opening for writing alone would empty the file. The
  // header goes in at 2, over the start of the hole.
  std::fstream(file, std::ios::binary | std::ios::in | std::ios::out).seekp(2).write("FWS\x09", 4);
  const MovieSource source = OpenMovie(file.string());
  ASSERT_TRUE(source.carried);
  EXPECT_EQ(source.carried->offset, 2u);
  EXPECT_EQ(source.carried->length, kLength);
  EXPECT_EQ(source.name, "movie.swf");
  EXPECT_EQ(source.projector, "huge.exe");
  // Compared with the canonical path, because OpenMovie returns the real folder even where the
  // scratch folder is reached through a link.
  EXPECT_EQ(source.folder, fs::canonical(scratch.path()).string());
}

TEST(OpenMovie, SaysWhyAFileIsNoMovie) {
  const ScratchFolder scratch("scores-movie-source");
  std::ofstream(scratch.path() / "page.swf") << "<html>";
  std::ofstream(scratch.path() / "stub.exe") << "MZ";
  struct Case {
    std::string path;
    std::string text;
  };
  // The first two fail on what LookInto finds in the file; the last two are turned away by the
  // checks of the file's status, before it is opened.
  const Case cases[] = {
      {"page.swf", "'%s' is no movie: it does not start as one (FWS, CWS or ZWS)"},
      {"stub.exe",
       "'%s' is no projector that carries a movie: it does not end with a projector's marker 56 34 12 FA "
       "and a movie's length"},
      {"missing.swf", "the movie '%s' does not exist"},
      {".", "'%s' is no movie file"},
  };
  for (const Case& c : cases) {
    const std::string path = (scratch.path() / c.path).string();
    const std::optional<Error> error = ErrorOf([&] { OpenMovie(path); });
    ASSERT_TRUE(error) << c.path;
    // The format still holds its '%s': the path travels apart from it, as the error's subject.
    EXPECT_EQ(error->format(), c.text) << c.path;
    EXPECT_EQ(error->subject(), path);
  }
}

// The home, a folder above it and "/" hold far more than a game: never a
// game's folder, however they are reached.
TEST(MayBeGameFolder, NeverTheHomeNorAFolderAboveIt) {
  const ScratchFolder scratch("scores-movie-source");
  // Canonical, so that the folders above the home in this tree are the ones the walk up from it
  // meets.
  const fs::path root = fs::canonical(scratch.path());
  const fs::path home = root / "home" / "anna";
  fs::create_directories(home / "Spiele" / "Pacman");
  fs::create_directories(root / "other");
  fs::create_directory_symlink(home, root / "link-to-home");
  fs::create_directory_symlink(home / "Spiele", root / "link-to-games");
  struct Case {
    fs::path folder;
    bool may;
  };
  // The refused ones are the home under three spellings and the folders above it; the allowed ones
  // lie below the home or beside it. A comparison of path texts would miss the link and the "..".
  const Case cases[] = {
      {home, false},
      {root / "link-to-home", false},  // the home reached through a link
      {home / "Spiele" / "..", false},
      {root / "home", false},
      {root, false},
      {"/", false},
      {home / "Spiele", true},
      {home / "Spiele" / "Pacman", true},
      {root / "link-to-games", true},
      {root / "other", true},
  };
  // The home given plainly, through a link, and after one that does not exist, which must not end
  // the search. The verdicts are the same for each list.
  for (const std::vector<std::string>& homes :
       {std::vector<std::string>{home.string()}, {(root / "link-to-home").string()}, {"/nowhere", home.string()}}) {
    for (const Case& c : cases)
      EXPECT_EQ(MayBeGameFolder(c.folder.string(), homes), c.may) << c.folder << " " << homes[0];
  }
  // Without a home known, "/" is still none.
  EXPECT_FALSE(MayBeGameFolder("/", {}));
  // The folder refused above for lying over the home is allowed once no home is known.
  EXPECT_TRUE(MayBeGameFolder(root.string(), {}));
}

TEST(OpenMovie, RefusesAMovieInTheHomeAndSaysWhereToPutIt) {
  const ScratchFolder scratch("scores-movie-source");
  const fs::path home = fs::canonical(scratch.path());
  fs::create_directories(home / ".ssh");
  fs::create_directories(home / "Spiele" / "Zähler");
  std::ofstream(home / "game.swf", std::ios::binary) << "FWS\x05 rest";
  std::ofstream(home / "Spiele" / "Zähler" / "game.swf", std::ios::binary) << "FWS\x05 rest";
  // OpenMovie takes no list of homes but asks platform::HomeFolders, so the scratch folder is made
  // the home through the environment.
  const EnvSetting at_home("HOME", home.string().c_str());
  const std::string path = (home / "game.swf").string();
  const std::optional<Error> error = ErrorOf([&] { OpenMovie(path); });
  ASSERT_TRUE(error);
  // Filled in here, to check the whole sentence as the user reads it, with the path in its place.
  EXPECT_EQ(FillIn(error->format(), error->subject()),
            "'" + path +
                "' lies in your home folder or a folder above it, where a movie would reach all your files: put the "
                "game in a folder of its own (such as ~/Spiele/NAME/) and start it there");
  // The same movie two folders below the home is accepted: being below it is no reason to refuse.
  // The folder's name also shows that a letter beyond ASCII comes through unchanged.
  EXPECT_EQ(OpenMovie((home / "Spiele" / "Zähler" / "game.swf").string()).folder,
            (home / "Spiele" / "Zähler").string());
}

}  // namespace
}  // namespace scores::web
