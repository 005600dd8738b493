// A game whose folder cannot be written: its tables are kept in the
// user's data folder, which the page names and the panel shows.
"use strict";

const assert = require("assert/strict");
const fs = require("fs");
const path = require("path");
const crypto = require("crypto");
const { gameMovie } = require("../../player/swf.js");
const { main } = require("../browser_entry.js");
const { freshFolder, programWrites } = require("../folders.js");
const { exec, movieCase, watchedTab } = require("./play.js");

const cases = [
  {
    name: "a read-only game folder: the entry lands in the kept copy and is loaded back in the same frame",
    readOnly: true,
    movie: gameMovie({
      execs: [exec("scores.exe", "hs_eintrag", "highscores.txt", "Anna", "120")],
      load: "highscores.txt", wait: "n1", show: ["n1", "n2"],
    }),
    // The shipped table, which the first entry starts from.
    files: { "highscores.txt": programWrites(["hs_eintrag", "highscores.txt", "Zoe", "500"], "highscores.txt") },
    async check(folder, result, server, data, browser) {
      assert.deepEqual(result.seen, { n1: "Zoe", n2: "Anna" });
      const kept = path.join(data, "scores-web", crypto.createHash("sha256").update(fs.realpathSync(folder)).digest("hex"));
      assert.match(fs.readFileSync(path.join(kept, "highscores.txt"), "latin1"), /^&n1=Zoe&p1=500&[^\r]*\r\n&n2=Anna&p2=120&/);
      assert.deepEqual(fs.readFileSync(path.join(folder, "highscores.txt")), this.files["highscores.txt"]);
      assert.deepEqual(fs.readdirSync(folder).sort(), ["game.swf", "highscores.txt"]);
      // The path with a button that copies it.
      assert.ok(result.notice.endsWith(`aufbewahrt: ${kept} Pfad kopieren`), result.notice);
      // The first line already says where the tables go.
      assert.ok(server.stderr().startsWith(`scores-web: the tables are kept in ${kept}\n`), server.stderr());
      assert.match(server.stderr(), /the movie's folder cannot be written; its tables are kept in /);
      // The panel shows the kept copy as kept, and downloads it.
      const { tab } = await watchedTab(browser, { width: 1024, height: 700 });
      await tab.goto(server.address);
      await tab.locator("#tables summary").click();
      await tab.locator("#panel h2").first().waitFor();
      assert.deepEqual(await tab.locator("#panel h2").allInnerTexts(), ["highscores.txt (aufbewahrt) herunterladen"]);
      assert.equal(await tab.locator("#panel .where .path").innerText(), kept);
      // The path wraps inside the panel instead of running out of it.
      const where = await tab.locator("#panel p.where").boundingBox();
      const panel = await tab.locator("#tables").boundingBox();
      assert.ok(where.x + where.width <= panel.x + panel.width + 1, JSON.stringify({ where, panel }));
      await tab.screenshot({ path: path.join(freshFolder("screenshots-kept"), "kept-panel.png") });
      const [download] = await Promise.all([tab.waitForEvent("download"), tab.locator("#panel h2 a").click()]);
      assert.deepEqual(fs.readFileSync(await download.path()), fs.readFileSync(path.join(kept, "highscores.txt")));
      await tab.close();
    },
  },
];

main(cases.map(movieCase));
