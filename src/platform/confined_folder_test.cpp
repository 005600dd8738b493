// The names a confined folder takes and refuses, on both systems (links
// that lead out are refused too: find_location-posix_test.cpp has them).

#include <gtest/gtest.h>

#include <filesystem>

#include "common/error.h"
#include "platform/platform.h"
#include "support/confinement_cases.h"
#include "support/scratch_folder.h"

namespace scores::platform {
namespace {

namespace fs = std::filesystem;

TEST(ConfinedFolder, TakesNamesInsideAndRefusesEveryWayOut) {
  const ScratchFolder scratch("scores-confined");
  const fs::path& root = scratch.path();
  const fs::path movie = root / "movie";
  fs::create_directories(movie / "sub");
  ExpectConfined(Folder::Confined(movie.string()), movie, kConfinementCases);
  EXPECT_FALSE(fs::exists(root / "x.txt"));
}

}  // namespace
}  // namespace scores::platform
