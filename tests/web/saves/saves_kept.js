// A game's saves outlive every start of scores-web (a new port and secret
// each time, and a browser that remembers nothing), as files equal byte for
// byte to what Ruffle stored: whether the game flushes or not.
"use strict";

const { main } = require("../browser_entry.js");
const { threeStarts } = require("./starts.js");

main([
  ["a game that flushes counts on at every start", (browser) => threeStarts(browser, "flush",
    { name: "spielstand" }, "game.swf/spielstand.sol")],
  ["a game that never flushes keeps what it had when its player went", (browser) => threeStarts(browser, "removed",
    { name: "spielstand", flush: false }, "game.swf/spielstand.sol", { remove: true })],
  // What Ruffle wrote at the page's end cannot be read from the page any more.
  ["a game that never flushes keeps what it had when its page ended", (browser) => threeStarts(browser, "noflush",
    { name: "spielstand", flush: false }, "game.swf/spielstand.sol", { compare: false })],
]);
