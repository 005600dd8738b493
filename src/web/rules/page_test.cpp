// The page's policy, whole: any directive more or less changes what a movie
// or a file of its folder could do in the page.

#include "web/rules/page.h"

#include <gtest/gtest.h>

namespace scores::web {
namespace {

TEST(PagePolicy, ScriptsFromThisServerAndNoTrafficToAnyOther) {
  EXPECT_EQ(PagePolicy(),
            "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; "
            "connect-src 'self'; img-src 'self' data: blob:; media-src 'self' data: blob:; font-src 'self' data:; "
            "worker-src 'self' blob:; form-action 'none'; base-uri 'none'; frame-ancestors 'none'");
}

}  // namespace
}  // namespace scores::web
