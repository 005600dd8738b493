// Saves that another player or an earlier start kept are taken over.
"use strict";

const assert = require("assert/strict");
const fs = require("fs");
const path = require("path");
const { visitsMovie } = require("../../player/swf.js");
const { main } = require("../browser_entry.js");
const { freshFolder } = require("../folders.js");
const { freePort, oneStart, savesOf, threeStarts } = require("./starts.js");

main([
  ["saves of Ruffle's desktop player and of Flash Player are taken over at the first start; ours win after", async (browser) => {
    const { game, data } = await threeStarts(browser, "before", { name: "spielstand" }, "game.swf/spielstand.sol");
    const third = fs.readFileSync(path.join(savesOf(data, game), "game.swf", "spielstand.sol"));
    const encoded = (folder) => fs.realpathSync(folder).split("/").map((part) => encodeURIComponent(part)).join("/");
    for (const player of ["ruffle", "flash"]) {
      const other = freshFolder(`game-${player}`);
      fs.writeFileSync(path.join(other, "game.swf"), visitsMovie({ name: "spielstand" }));
      const otherData = freshFolder(`data-${player}`);
      const home = freshFolder(`home-${player}`);
      const folder = player === "ruffle" ?
        path.join(otherData, "ruffle", "SharedObjects", "localhost", encoded(other)) :
        path.join(home, ".macromedia", "Flash_Player", "#SharedObjects", "K3Q8ZP2X", "localhost", fs.realpathSync(other));
      fs.mkdirSync(path.join(folder, "game.swf"), { recursive: true });
      fs.writeFileSync(path.join(folder, "game.swf", "spielstand.sol"), third);
      const saveFile = path.join(otherData, "scores-web", "SharedObjects", "localhost", fs.realpathSync(other),
        "game.swf", "spielstand.sol");
      const first = await oneStart(browser, path.join(other, "game.swf"), otherData, { home, saveFile });
      assert.equal(first.visits, "4", player);
      assert.match(first.notice || "", /übernommen/, player);
      // Ours wins once it exists: the other player's save is not read again.
      fs.writeFileSync(path.join(folder, "game.swf", "spielstand.sol"), fs.readFileSync(
        path.join(savesOf(data, game), "game.swf", "spielstand.sol")));
      const second = await oneStart(browser, path.join(other, "game.swf"), otherData, { home, saveFile });
      assert.equal(second.visits, "5", player);
    }
  }],
  ["a save an earlier start with the same port left in the browser is taken over", async (browser) => {
    const game = freshFolder("game-port");
    const data = freshFolder("data-port");
    fs.writeFileSync(path.join(game, "game.swf"), visitsMovie({ name: "stand" }));
    const port = await freePort();
    const context = await browser.newContext();
    try {
      // The first start's saves never reach a file: its data folder is a file.
      const notAFolder = path.join(data, "file");
      fs.writeFileSync(notAFolder, "");
      const first = await oneStart(browser, path.join(game, "game.swf"), notAFolder, { port, context, refused: true });
      assert.equal(first.visits, "1");
      assert.match(first.notice, /nicht gespeichert/);
      const second = await oneStart(browser, path.join(game, "game.swf"), data,
        { port, context, saveFile: path.join(savesOf(data, game), "game.swf", "stand.sol") });
      assert.equal(second.visits, "2");
      assert.ok(fs.existsSync(path.join(savesOf(data, game), "game.swf", "stand.sol")));
    } finally {
      await context.close();
    }
  }],
]);
