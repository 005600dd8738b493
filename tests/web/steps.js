// A browser test's case is a run of named steps. A step that makes no
// progress fails its case with the step's name, so that a hang is named
// instead of being cut off by CTest's limit with a bare "Timeout".
//
// The bound is minutes: ten times and more what any one step takes on a
// quiet machine, so that it names a hang and never judges speed. A busy
// machine only makes a step slower. WEB_STEP_SECONDS sets it (the test that
// plants a hang sets it low).
"use strict";

const BOUND = Number(process.env.WEB_STEP_SECONDS || 180) * 1000;

// The step under way, and since when nothing has moved on.
const progress = { step: "the start", since: Date.now() };

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Runs work as the step named what.
async function step(what, work) {
  progress.step = `step "${what}"`;
  progress.since = Date.now();
  try {
    return await work();
  } finally {
    progress.step = `the step after "${what}"`;
    progress.since = Date.now();
  }
}

// Waits as the step named what until the condition holds.
function until(what, condition) {
  return step(what, async () => {
    while (!(await condition())) await sleep(100);
  });
}

// Runs a case, failing it once a step has made no progress within the
// bound: also a wait that is no named step (an evaluate in a page that
// hangs, a server that never answers) is caught, under the name of the
// step before it.
function noHang(work) {
  progress.step = "the case's first step";
  progress.since = Date.now();
  let watchdog;
  const hung = new Promise((_, reject) => {
    watchdog = setInterval(() => {
      if (Date.now() - progress.since <= BOUND) return;
      // Where the watchdog stood says nothing: the step's name says it all.
      reject(Object.assign(new Error(`${progress.step} made no progress in ${BOUND / 1000} s`), { stack: undefined }));
    }, 1000);
  });
  return Promise.race([work(), hung]).finally(() => clearInterval(watchdog));
}

module.exports = { BOUND, step, until, noHang, sleep };
