// A browser test's case is a run of named steps. A step that makes no
// progress fails its case with the step's name, so that a hang is named
// instead of being cut off by CTest's limit with a bare "Timeout".
//
// The bound is minutes: ten times and more what any one step takes on a
// quiet machine, so that it names a hang and never judges speed. A busy
// machine only makes a step slower.
"use strict";

const BOUND = 180000;

// The step under way, since when nothing has moved on, and for how long
// that may last.
const progress = { step: "the start", since: Date.now(), bound: BOUND };

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Runs work as the step named what (a test of this naming gives a bound of
// its own to a step that never ends).
async function step(what, work, { bound = BOUND } = {}) {
  Object.assign(progress, { step: `step "${what}"`, since: Date.now(), bound });
  try {
    return await work();
  } finally {
    Object.assign(progress, { step: `the step after "${what}"`, since: Date.now(), bound: BOUND });
  }
}

// Waits as the step named what until the condition holds.
function until(what, condition, options) {
  return step(what, async () => {
    while (!(await condition())) await sleep(100);
  }, options);
}

// Runs a case, failing it once a step has made no progress within the
// bound: also a wait that is no named step (an evaluate in a page that
// hangs, a server that never answers) is caught, under the name of the
// step before it.
function noHang(work) {
  Object.assign(progress, { step: "the case's first step", since: Date.now(), bound: BOUND });
  let watchdog;
  const hung = new Promise((_, reject) => {
    watchdog = setInterval(() => {
      if (Date.now() - progress.since <= progress.bound) return;
      // Where the watchdog stood says nothing: the step's name says it all.
      reject(Object.assign(new Error(`${progress.step} made no progress in ${progress.bound / 1000} s`), { stack: undefined }));
    }, 1000);
  });
  return Promise.race([work(), hung]).finally(() => clearInterval(watchdog));
}

module.exports = { BOUND, step, until, noHang, sleep };
