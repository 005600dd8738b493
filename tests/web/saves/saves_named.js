// Where a save is kept: its localPath, a name with "/", a movie the game
// loads, and a save too large for one piece.
"use strict";

const { main } = require("../browser_entry.js");
const { threeStarts } = require("./starts.js");

main([
  ["a save of the localPath \"/\" is the game's own", (browser) => threeStarts(browser, "root",
    { name: "oben", localPath: "/" }, "oben.sol")],
  ["a name holding \"/\"", (browser) => threeStarts(browser, "slash",
    { name: "spiel/stand" }, "game.swf/#spiel/stand.sol")],
  ["a movie that the game loads keeps its save under its own name", (browser) => threeStarts(browser, "loaded",
    { name: "stand", loaded: true }, "counter.swf/stand.sol")],
  ["a save over 64 KiB that the game flushes", (browser) => threeStarts(browser, "large",
    { name: "gross", filler: "x".repeat(30 * 1024) }, "game.swf/gross.sol")],
]);
