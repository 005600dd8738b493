// A browser entry with a hang planted in it fails within the steps' bound,
// naming the step and where the page stood: its last notice, its last
// request and what its movie said last. Only the planted step's bound is
// short; the steps before it may take as long as a busy machine needs.
//
//   node hang_is_named.js SCORES-WEB SCORES WORK
"use strict";

const assert = require("assert/strict");
const path = require("path");
const { spawnSync } = require("child_process");

const planted = spawnSync(process.execPath, [path.join(__dirname, "browser", "planted_hang.js"), ...process.argv.slice(2)],
  { encoding: "utf8" });
const said = planted.stdout + planted.stderr;
try {
  assert.equal(planted.status, 1, "the entry with the planted hang did not fail");
  assert.match(said, new RegExp(`^FAIL a notice that never comes \\(\\d+ s\\): Error: step "the notice „Spielstand ` +
    `gespeichert“" made no progress in 10 s`, "m"));
  // The page's last notice is the refused exec's; its last request and
  // what the movie said last are named.
  assert.match(said, /tab \/: the page's last notice: [^;]*„sh“[^;]*; open report: none; last request: \w+ \/\S*/);
  assert.match(said, /its movie said last: tick;/);
  console.log("ok   a planted hang is named: " + said.split("\n").slice(0, 2).join(" / "));
} catch (error) {
  console.log(`FAIL a planted hang is named: ${error.message}\nwhat the planted entry said:\n${said}`);
  process.exit(1);
}
