// Movies made by tests/player/swf.js do what a Flash 5 game does with this
// program, played by Ruffle from scores-web: the files on disk are what the
// program itself writes, byte for byte, and the movie sees what it wrote.
"use strict";

const assert = require("assert/strict");
const fs = require("fs");
const path = require("path");
const { gameMovie, loaderMovie, clipMovie } = require("../../player/swf.js");
const { main, work } = require("../browser_entry.js");
const { programWrites } = require("../folders.js");
const { exec, movieCase } = require("./play.js");

// An 8 x 8 red JPEG, and MPEG-1 layer III frames of silence (128 kbit/s,
// 44.1 kHz, mono: 417 bytes each, all side information zero).
const JPEG = Buffer.from("/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDABALDA4MChAODQ4SERATGCgaGBYWGDEjJR0oOjM9PDkzODdASFxOQERXRTc4UG1RV19iZ2hnPk1xeXBkeFxl" +
  "Z2P/2wBDARESEhgVGC8aGi9jQjhCY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2P/wAARCAAIAAgDASIAAhEB" +
  "AxEB/8QAFQABAQAAAAAAAAAAAAAAAAAAAAX/xAAUEAEAAAAAAAAAAAAAAAAAAAAA/8QAFQEBAQAAAAAAAAAAAAAAAAAABQb/xAAUEQEAAAAAAAAAAAAA" +
  "AAAAAAAA/9oADAMBAAIRAxEAPwCKALXj/9k=", "base64");
const SILENCE = Buffer.concat(Array.from({ length: 20 }, () => Buffer.concat([Buffer.from([0xff, 0xfb, 0x90, 0xc4]), Buffer.alloc(413)])));

const cases = [
  {
    name: "a movie loads a movie, an image, XML, a sound and text from its folder",
    movie: loaderMovie({ clip: "clip.swf", image: "pic.jpg", xml: "data.xml", sound: "sound.mp3", text: "vars.txt" }),
    files: {
      "clip.swf": clipMovie(), "pic.jpg": JPEG, "data.xml": '<?xml version="1.0"?><scores/>', "sound.mp3": SILENCE,
      "vars.txt": "&fromText=yes&",
    },
    check(folder, result) {
      assert.deepEqual(result.seen, { fromClip: "yes", fromText: "yes", xml: "scores" });
      for (const name of ["clip.swf", "pic.jpg", "data.xml", "sound.mp3", "vars.txt"]) {
        assert.equal(result.responses[name], 200, `${name}: ${JSON.stringify(result.responses)}`);
      }
    },
  },
  {
    name: "a Flash 5 game's entry, loaded back in the same frame",
    movie: gameMovie({
      execs: [exec("scores.exe", "hs_eintrag", "highscores.txt", '"Anna Maria"', "120")],
      load: "highscores.txt", wait: "n1", show: ["n1", "p1"],
    }),
    check(folder, result) {
      assert.deepEqual(result.seen, { n1: "Anna Maria", p1: "120" });
      assert.deepEqual(fs.readFileSync(path.join(folder, "highscores.txt")),
        programWrites(["hs_eintrag", "highscores.txt", "Anna Maria", "120"], "highscores.txt"));
    },
  },
  {
    name: "a setting, loaded back",
    movie: gameMovie({ execs: [exec("scores", "config", "level", "3")], load: "config.dat", wait: "level", show: ["level"] }),
    check(folder, result) {
      assert.deepEqual(result.seen, { level: "3" });
      assert.deepEqual(fs.readFileSync(path.join(folder, "config.dat")), programWrites(["config", "level", "3"], "config.dat"));
    },
  },
  {
    name: "a second-kind entry, loaded back",
    movie: gameMovie({
      execs: [exec("C:\\Spiele\\Scores.exe", "hs2_eintrag", "zeiten.txt", "Bob", "42")],
      load: "zeiten.txt", wait: "name1", show: ["name1", "punkte1", "zeit1"],
    }),
    check(folder, result) {
      assert.deepEqual(result.seen, { name1: "Bob", punkte1: "42", zeit1: "42" });
      assert.deepEqual(fs.readFileSync(path.join(folder, "zeiten.txt")),
        programWrites(["hs2_eintrag", "zeiten.txt", "Bob", "42"], "zeiten.txt"));
    },
  },
  {
    name: "a Flash 5 game's name beyond ASCII, stored in its code page and read back whole",
    movie: gameMovie({
      execs: [exec("scores.exe", "hs_eintrag", "t.txt", '"Jürgen Müller"', "7")],
      load: "t.txt", wait: "n1", show: ["n1"],
    }),
    check(folder, result) {
      assert.equal(result.seen.n1, "Jürgen Müller");
      assert.ok(fs.readFileSync(path.join(folder, "t.txt")).includes(Buffer.from("&n1=Jürgen Müller&p1=7&", "latin1")));
    },
  },
  {
    name: "a Flash 6 movie's name beyond ASCII, stored as UTF-8 and read back whole",
    movie: gameMovie({
      execs: [exec("scores.exe", "hs_eintrag", "t.txt", '"Jürgen Łódź 日本"', "7")],
      load: "t.txt", wait: "n1", show: ["n1"], version: 6,
    }),
    check(folder, result) {
      assert.equal(result.seen.n1, "Jürgen Łódź 日本");
      assert.ok(fs.readFileSync(path.join(folder, "t.txt")).includes(Buffer.from("&n1=Jürgen Łódź 日本&p1=7&")));
    },
  },
  {
    name: "two pages entering scores at once: both entries land",
    pages: 2,
    movie: gameMovie({
      execs: [exec("scores.exe", "hs_eintrag", "highscores.txt", '"Anna Maria"', "120")],
      load: "highscores.txt", wait: "n1", show: ["n1"],
    }),
    check(folder, results) {
      for (const result of results) assert.equal(result.seen.n1, "Anna Maria");
      const table = fs.readFileSync(path.join(folder, "highscores.txt"), "latin1");
      assert.match(table, /^&n1=Anna Maria&p1=120&d1=[^\r]*\r\n&n2=Anna Maria&p2=120&d2=[^\r]*\r\n&n3=&p3=0&d3=\r\n/);
    },
  },
  {
    name: "a movie linked into another folder plays, and its table lands beside the real file",
    linked: true,
    movie: gameMovie({
      execs: [exec("scores.exe", "hs_eintrag", "highscores.txt", "Anna", "120")],
      load: "highscores.txt", wait: "n1", show: ["n1"],
    }),
    check(folder, result) {
      assert.deepEqual(result.seen, { n1: "Anna" });
      assert.deepEqual(fs.readdirSync(folder).sort(), ["game.swf", "highscores.txt"]);
      assert.deepEqual(fs.readdirSync(path.join(work, "shelf")), ["linked.swf"]);
    },
  },
  {
    name: "a projector .exe: its movie is read out of it",
    projector: true,
    movie: gameMovie({
      execs: [exec("scores.exe", "hs_eintrag", "highscores.txt", '"Anna Maria"', "120")],
      load: "highscores.txt", wait: "n1", show: ["n1", "p1"],
    }),
    check(folder, result) {
      assert.deepEqual(result.seen, { n1: "Anna Maria", p1: "120" });
      assert.deepEqual(fs.readdirSync(folder).sort(), ["game.exe", "highscores.txt"]);
      assert.equal(result.title, "game.exe", "the tab is titled with the projector's name");
    },
  },
];

main(cases.map(movieCase));
