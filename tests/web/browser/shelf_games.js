// A shelf of games, each on an origin of its own and confined to its own
// folder.
"use strict";

const assert = require("assert/strict");
const fs = require("fs");
const path = require("path");
const http = require("http");
const { gameMovie } = require("../../player/swf.js");
const { main, scoresWeb } = require("../browser_entry.js");
const { freshFolder, projector } = require("../folders.js");
const { start } = require("../server.js");
const { until } = require("../steps.js");
const { newTab } = require("../watched_tabs.js");
const { exec, play, watchedTab } = require("./play.js");

// A shelf of three games, two in folders of the shelf (one a projector) and
// one in a folder elsewhere that a link leads to: each plays from the list,
// on an origin of its own, and keeps its table in its own folder; game A can
// neither write, nor read, nor command game B.
async function theShelf(browser) {
  const shelf = freshFolder("shelf-games");
  const other = freshFolder("shelf-other");
  const entry = (name) => gameMovie({
    execs: [exec("scores.exe", "hs_eintrag", "t.txt", name, "1")], load: "t.txt", wait: "n1", show: ["n1"],
  });
  for (const folder of [path.join(shelf, "a"), path.join(shelf, "b"), path.join(other, "c")]) fs.mkdirSync(folder);
  fs.writeFileSync(path.join(shelf, "a", "game.swf"), entry("Anna"));
  fs.writeFileSync(path.join(shelf, "b", "game.exe"), projector(entry("Bob")));
  fs.writeFileSync(path.join(other, "c", "game.swf"), entry("Carl"));
  fs.symlinkSync(path.join(other, "c"), path.join(shelf, "c"));
  const server = await start(scoresWeb, shelf, [], { env: { ...process.env, XDG_DATA_HOME: freshFolder("shelf-data") } });
  let stopped = false;
  try {
    const list = await newTab(browser, { viewport: { width: 1024, height: 700 } });
    await list.goto(server.address);
    // Three games of one name: each shown by its folder's.
    assert.deepEqual(await list.locator("a.game").allInnerTexts(), ["a", "b", "c"]);
    assert.deepEqual(await list.locator(".games .about").allInnerTexts(), ["Flash 5", "Flash 5 · Projektor", "Flash 5"]);
    await list.screenshot({ path: path.join(freshFolder("screenshots"), "shelf-1024x700.png") });
    await list.close();
    const games = [["a/game.swf", "a", "Anna", path.join(shelf, "a")], ["b/game.exe", "b", "Bob", path.join(shelf, "b")],
      ["c/game.swf", "c", "Carl", path.join(other, "c")]];
    const addresses = {};
    for (const [name, shown, player, folder] of games) {
      const result = await play(browser, null, {
        via: async (tab) => {
          await tab.goto(server.address);
          await tab.locator("#groups a.game", { hasText: new RegExp(`^${shown}$`) }).click();
        },
      });
      assert.deepEqual(result.failures, [], name);
      assert.equal(result.seen.n1, player, name);
      assert.match(fs.readFileSync(path.join(folder, "t.txt"), "latin1"), new RegExp(`^&n1=${player}&p1=1&`), name);
      // Led to with the sign of a shelf's game, never the shelf's address.
      assert.equal(new URL(result.url).hash, "#shelf", result.url);
      addresses[name] = result.url.replace(/#.*/, "");
    }
    const origins = new Set([server.address, ...Object.values(addresses)].map((address) => new URL(address).origin));
    assert.equal(origins.size, 4, "the shelf and its three games do not each have an origin of their own");
    assert.deepEqual(fs.readdirSync(shelf).sort(), ["a", "b", "c"]);

    // Game A turns against game B: an exec of B's table, a load of it, and a
    // command posted to B's own address from A's page.
    const tableOfB = fs.readFileSync(path.join(shelf, "b", "t.txt"));
    fs.writeFileSync(path.join(shelf, "a", "game.swf"), gameMovie({
      execs: [exec("scores.exe", "hs_reset", "..\\b\\t.txt")], load: "../b/t.txt", wait: "never", show: [],
    }));
    const { tab } = await watchedTab(browser, { width: 1024, height: 700 });
    const load = tab.waitForResponse((response) => response.url().endsWith("/b/t.txt"));
    await tab.goto(addresses["a/game.swf"]);
    const loaded = await load;
    await until("the report on B's table", () => tab.locator("#report").evaluate((dialog) => dialog.open));
    const report = await tab.locator("#text").innerText();
    const posted = await tab.evaluate(async (b) => {
      try {
        await fetch(b + ".scores-web/exec", { method: "POST", body: "scores.exe\ths_reset\tt.txt" });
        return "sent";
      } catch {
        return "blocked";
      }
    }, addresses["b/game.exe"]);
    await tab.close();
    // Were the page's policy gone, B's server would still refuse A's origin.
    const b = new URL(addresses["b/game.exe"]);
    const refused = await new Promise((resolve, reject) => {
      const request = http.request({ host: "127.0.0.1", port: b.port, method: "POST", path: `${b.pathname}.scores-web/exec`,
        headers: { Origin: new URL(addresses["a/game.swf"]).origin, "Sec-Fetch-Site": "same-site" } }, (response) => {
        response.resume();
        resolve(response.statusCode);
      });
      request.on("error", reject);
      request.end("scores.exe\ths_reset\tt.txt");
    });
    assert.equal(report, "Dateizugriff verweigert.");
    assert.equal(loaded.status(), 404);
    assert.equal(posted, "blocked");
    assert.equal(refused, 403);
    assert.deepEqual(fs.readFileSync(path.join(shelf, "b", "t.txt")), tableOfB, "game A changed game B's table");
    // SIGTERM ends the shelf and its three games' servers.
    stopped = true;
    const { code } = await server.stop();
    assert.equal(code, 0);
    for (const address of Object.values(addresses)) {
      const gone = await fetch(address).then(() => false, () => true);
      assert.ok(gone, `${address} still answers after the end`);
    }
    return "a/game.swf, b/game.exe (a projector) and c/game.swf (through a link) listed and each played from the list " +
      `on an origin of its own, their tables Anna, Bob and Carl in their own folders; A against B: exec "${report}", ` +
      `load ${loaded.status()}, a post from A's page ${posted}, from A's origin ${refused}; B's table unchanged; ` +
      "SIGTERM: exit 0, no game's server answers";
  } finally {
    if (!stopped) await server.stop();
  }
}

main([["the shelf", theShelf]]);
