// One browser test: a list of cases run one at a time in one headless
// Chromium, each with what scores-web and the page do for one feature.
//
//   node tests/web/browser/ENTRY.js SCORES-WEB SCORES WORK
//
// WORK is the entry's own folder: its movies, data folders and
// screenshots, so that entries run side by side. WEB_ONLY=text runs the
// cases whose name holds text, for a quick look. Each case says how long
// it took; a case that hangs is named with its step and where each tab
// stood, and the entry goes on with the next.
"use strict";

const fs = require("fs");
const path = require("path");
const { launch } = require("./chromium.js");
const { killAll } = require("./server.js");
const { BOUND, noHang } = require("./steps.js");
const { whereTabsStand, closeTabs } = require("./watched_tabs.js");

const [scoresWeb, scores, work] = process.argv.slice(2).map((p) => path.resolve(p));

// cases: [name, run(browser) giving what was seen, or nothing].
async function runCases(cases) {
  fs.mkdirSync(work, { recursive: true });
  // No server of a test reaches the user's own data folder; a case that
  // looks at its data gives a folder of its own.
  process.env.XDG_DATA_HOME = path.join(work, "data-of-the-user");
  const browser = await launch(BOUND);
  let failed = 0;
  try {
    for (const [name, run] of cases) {
      if (process.env.WEB_ONLY && !name.includes(process.env.WEB_ONLY)) continue;
      const began = Date.now();
      const took = () => `${Math.round((Date.now() - began) / 1000)} s`;
      try {
        const seen = await noHang(() => run(browser));
        console.log(`ok   ${name} (${took()})${seen ? `: ${seen}` : ""}`);
      } catch (error) {
        failed++;
        console.log(`FAIL ${name} (${took()}): ${error.stack || error}\n${await whereTabsStand()}`);
      } finally {
        await closeTabs();
        killAll();
      }
    }
  } finally {
    await browser.close();
  }
  process.exitCode = failed ? 1 : 0;
  // What a hung case still waits on must not hold the entry open.
  setTimeout(() => process.exit(), 5000).unref();
}

function main(cases) {
  runCases(cases).catch((error) => {
    console.error(`${path.basename(process.argv[1])}: ${error.stack || error}`);
    process.exit(1);
  });
}

module.exports = { main, scoresWeb, scores, work };
