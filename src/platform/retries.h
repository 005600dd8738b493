#pragma once

// Trying a step again while the system refuses it only for a moment: on
// Windows, virus scanners and indexers hold files open briefly. Plain C++,
// so that the rule is tested on every system.

namespace scores::platform {

// Runs the step until it works (gives 0), fails with an error that
// is_transient does not accept, or has been tried again `retries` times;
// pause runs between two tries. Gives the step's last error, 0 where it
// worked.
template <class Step, class IsTransient, class Pause>
unsigned long WithRetries(Step step, IsTransient is_transient, int retries, Pause pause) {
  for (int attempt = 0;; ++attempt) {
    const unsigned long error = step();
    if (error == 0 || !is_transient(error) || attempt == retries) return error;
    pause();
  }
}

}  // namespace scores::platform
