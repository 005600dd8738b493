// A save removed by the game or by the player stays removed.
"use strict";

const assert = require("assert/strict");
const fs = require("fs");
const path = require("path");
const { visitsMovie } = require("../../player/swf.js");
const { main, scoresWeb } = require("../browser_entry.js");
const { start } = require("../server.js");
const { until } = require("../steps.js");
const { open, oneStart, savesOf, threeStarts } = require("./starts.js");

main([
  ["clear() removes the file", async (browser) => {
    const { game, data } = await threeStarts(browser, "clear", { name: "weg" }, "game.swf/weg.sol");
    fs.writeFileSync(path.join(game, "game.swf"), visitsMovie({ name: "weg", clear: true }));
    const file = path.join(savesOf(data, game), "game.swf", "weg.sol");
    const result = await oneStart(browser, path.join(game, "game.swf"), data, { saveFile: file, gone: true });
    assert.equal(result.visits, "4");
    assert.ok(!fs.existsSync(file), "the file is gone");
  }],
  ["a save the player deletes in the store stays deleted", async (browser) => {
    const { game, data } = await threeStarts(browser, "manager", { name: "stand" }, "game.swf/stand.sol");
    const server = await start(scoresWeb, path.join(game, "game.swf"), [], { env: { ...process.env, XDG_DATA_HOME: data } });
    const context = await browser.newContext();
    try {
      const page = await open(context, server.address);
      assert.equal(page.seen.visits, "4");
      // As Ruffle's save manager removes a save (the movie gone first, or
      // Ruffle would write it once more when the page ends).
      await page.tab.evaluate(() => document.querySelector("ruffle-player").remove());
      await page.tab.evaluate((secret) => window.localStorage.removeItem(`127.0.0.1/${secret}/game.swf/stand`), server.secret);
      await page.tab.close({ runBeforeUnload: true });
      await until("the file is gone", () => !fs.existsSync(path.join(savesOf(data, game), "game.swf", "stand.sol")));
    } finally {
      await context.close();
      await server.stop();
    }
    assert.equal((await oneStart(browser, path.join(game, "game.swf"), data)).visits, "1");
  }],
]);
