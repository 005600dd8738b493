#pragma once

// The error an action throws, for tests of what the program refuses.

#include <functional>
#include <optional>

#include "common/error.h"

namespace scores {

// The error the action threw, or none where it ended without one.
inline std::optional<Error> ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& e) {
    return e;
  }
  return std::nullopt;
}

// The number of the error the action threw, or 0 where it threw none.
inline int ErrorNumberOf(const std::function<void()>& action) {
  const std::optional<Error> error = ErrorOf(action);
  return error ? error->number() : 0;
}

}  // namespace scores
