// What a movie's exec may and may not do: a report as the page's dialog,
// another program never started, Flash MX batch files carried out or
// refused whole, and nothing written outside the movie's folder.
"use strict";

const assert = require("assert/strict");
const fs = require("fs");
const path = require("path");
const { gameMovie } = require("../../player/swf.js");
const { main } = require("../browser_entry.js");
const { exec, movieCase } = require("./play.js");

const cases = [
  {
    name: "a bad score through SCORES.EXE: the report as a dialog",
    movie: gameMovie({ execs: [exec("SCORES.EXE", "hs_eintrag", "t.txt", "Anna", "12x")] }),
    check(folder, result) {
      assert.deepEqual(result.dialog, { open: true, caption: "Scores", text: "'12x' ist kein gültiger Integerwert." });
    },
  },
  {
    name: "an exec of another program starts nothing",
    movie: gameMovie({ execs: [exec("sh", "-c", "touch x"), exec("cmd.exe", "/c", "echo>x"), "scores.exe;touch x"] }),
    check(folder, result, server) {
      assert.deepEqual(fs.readdirSync(folder).sort(), ["game.swf"]);
      assert.equal(result.dialog.open, false);
      const lines = server.stderr().trim().split("\n").filter((line) => !line.includes("the tables are kept in"));
      assert.equal(lines.length, 3, server.stderr());
      assert.match(lines[0], /exec not carried out \(sh\?-c\?touch x\): /);
    },
  },
  {
    name: "a Flash MX batch file: its two calls in order, the table loaded back in the same frame",
    movie: gameMovie({ execs: ["save.bat"], load: "highscores.txt", wait: "n1", show: ["n1", "p1"] }),
    files: {
      // The entry is only there if the reset ran first.
      "fscommand/save.bat": "@echo off\r\nREM the projector's batch file\r\n" +
        "fscommand\\scores.exe hs_reset highscores.txt\r\nfscommand\\scores.exe hs_eintrag highscores.txt Anna 120\r\n",
    },
    check(folder, result) {
      assert.deepEqual(result.seen, { n1: "Anna", p1: "120" });
      assert.equal(result.notice, null);
      assert.equal(result.dialog.open, false);
    },
  },
  {
    name: "a batch file with a line that is no call of this program: nothing of it runs, the notice names the line",
    movie: gameMovie({ execs: ["Evil.BAT"] }),
    files: { "fscommand/Evil.BAT": "scores.exe hs_reset t.txt\r\ncd ..\r\n" },
    check(folder, result) {
      assert.ok(!fs.existsSync(path.join(folder, "t.txt")), "the first line ran");
      assert.match(result.notice, /fscommand\\Evil\.BAT.*Zeile 2 \(„cd \.\.“\)/);
      assert.equal(result.dialog.open, false);
    },
  },
  {
    name: "a hostile movie writes nothing outside its folder",
    movie: gameMovie({ execs: [exec("scores.exe", "hs_reset", "../x"), exec("scores.exe", "hs_reset", "..\\..\\.bashrc")] }),
    check(folder, result) {
      assert.ok(!fs.existsSync(path.join(folder, "..", "x")));
      assert.equal(result.dialog.text, "Dateizugriff verweigert.");
    },
  },
];

main(cases.map(movieCase));
