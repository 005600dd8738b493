// A game copied from a Windows disc, its names in capitals: the movie's
// own spellings find the shipped files, and the entries land in them.
"use strict";

const assert = require("assert/strict");
const fs = require("fs");
const path = require("path");
const { execFileSync } = require("child_process");
const { gameMovie } = require("../../player/swf.js");
const { main, scores } = require("../browser_entry.js");
const { freshFolder, programWrites } = require("../folders.js");
const { exec, movieCase } = require("./play.js");

const cases = [
  {
    name: "a game copied from a Windows disc: its shipped HISCORE.TXT is what hiscore.txt and FSCOMMAND\\SAVE.BAT find",
    movie: gameMovie({
      execs: [exec("scores.exe", "hs_eintrag", "hiscore.txt", "Anna", "120"), "save.bat"],
      load: "hiscore.txt", wait: "n3", show: ["n1", "n2", "n3"],
    }),
    files: {
      "HISCORE.TXT": programWrites(["hs_eintrag", "HISCORE.TXT", "Zoe", "500"], "HISCORE.TXT"),
      "FSCOMMAND/SAVE.BAT": "@ECHO OFF\r\nFSCOMMAND\\SCORES.EXE hs_eintrag hiscore.txt Bob 50\r\n",
    },
    check(folder, result) {
      assert.deepEqual(result.seen, { n1: "Zoe", n2: "Anna", n3: "Bob" });
      assert.equal(result.notice, null);
      assert.deepEqual(fs.readdirSync(folder).sort(), ["FSCOMMAND", "HISCORE.TXT", "game.swf"]);
      const program = freshFolder("program-windows-disc");
      for (const [name, score] of [["Zoe", "500"], ["Anna", "120"], ["Bob", "50"]]) {
        execFileSync(scores, ["hs_eintrag", "HISCORE.TXT", name, score], { cwd: program });
      }
      assert.deepEqual(fs.readFileSync(path.join(folder, "HISCORE.TXT")), fs.readFileSync(path.join(program, "HISCORE.TXT")));
    },
  },
];

main(cases.map(movieCase));
