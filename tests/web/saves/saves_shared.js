// Saves of one game in two tabs, and of two games on one shelf.
"use strict";

const assert = require("assert/strict");
const fs = require("fs");
const path = require("path");
const { visitsMovie } = require("../../player/swf.js");
const { main, scoresWeb } = require("../browser_entry.js");
const { freshFolder } = require("../folders.js");
const { start } = require("../server.js");
const { until } = require("../steps.js");
const { open, oneStart, savesOf, visitsIn } = require("./starts.js");

main([
  ["two tabs: the older one's end does not overwrite the newer one's count", async (browser) => {
    const game = freshFolder("game-tabs");
    const data = freshFolder("data-tabs");
    fs.writeFileSync(path.join(game, "game.swf"), visitsMovie({ name: "stand" }));
    const server = await start(scoresWeb, path.join(game, "game.swf"), [], { env: { ...process.env, XDG_DATA_HOME: data } });
    const context = await browser.newContext();
    const file = path.join(savesOf(data, game), "game.swf", "stand.sol");
    try {
      const older = await open(context, server.address);
      assert.equal(older.seen.visits, "1");
      const newer = await open(context, server.address);
      assert.equal(newer.seen.visits, "2");
      // Once the newer tab's flush has reached the file.
      const key = `127.0.0.1/${server.secret}/game.swf/stand`;
      const kept = Buffer.from((await newer.store())[key], "base64");
      await until("the newer tab's flush is kept", () => fs.existsSync(file) && fs.readFileSync(file).equals(kept));
      // The older tab's movie writes what it holds: refused, and said.
      await older.tab.evaluate((k) => { window.localStorage[k] = window.localStorage[k] + ""; }, key);
      await until("the older tab is told", async () => /zuletzt geöffnet/.test(await older.notice() || ""));
      // Its page's end (Ruffle writes its count of 1 into the store both
      // tabs share), then the newer one's: the count of 2 stays, and the
      // next start counts 3.
      await older.tab.close({ runBeforeUnload: true });
      await until("the older tab's end writes its count of 1 into the store",
        async () => visitsIn(Buffer.from((await newer.store())[key], "base64")) === "1");
      // What the newer tab sends at its page's end, once it is all answered.
      await newer.tab.evaluate(async () => {
        dispatchEvent(new PageTransitionEvent("pagehide"));
        await window.scoresSaves.settled();
      });
      assert.equal(visitsIn(file), "2", "the newer tab's save stays");
      await newer.tab.close({ runBeforeUnload: true });
    } finally {
      await context.close();
      await server.stop();
    }
    assert.equal((await oneStart(browser, path.join(game, "game.swf"), data, { saveFile: file })).visits, "3");
  }],
  ["two games on one shelf keep separate saves of the same name", async (browser) => {
    const shelf = freshFolder("shelf-games");
    const data = freshFolder("shelf-data");
    for (const game of ["a", "b"]) {
      fs.mkdirSync(path.join(shelf, game));
      fs.writeFileSync(path.join(shelf, game, "game.swf"), visitsMovie({ name: "stand" }));
    }
    const server = await start(scoresWeb, shelf, [], { env: { ...process.env, XDG_DATA_HOME: data } });
    const context = await browser.newContext();
    try {
      const counted = [];
      for (const game of ["a", "b", "a"]) {
        const page = await open(context, server.address, `${game}/game.swf`);
        counted.push(`${game} ${page.seen.visits}`);
        await page.tab.close({ runBeforeUnload: true });
      }
      assert.deepEqual(counted, ["a 1", "b 1", "a 2"]);
      for (const game of ["a", "b"]) {
        assert.ok(fs.existsSync(path.join(savesOf(data, path.join(shelf, game)), "game.swf", "stand.sol")), game);
      }
    } finally {
      await context.close();
      await server.stop();
    }
  }],
]);
