// The panel's saves, and what the server refuses to store.
"use strict";

const assert = require("assert/strict");
const fs = require("fs");
const http = require("http");
const path = require("path");
const { visitsMovie } = require("../../player/swf.js");
const { main, scoresWeb, work } = require("../browser_entry.js");
const { freshFolder } = require("../folders.js");
const { start } = require("../server.js");
const { until } = require("../steps.js");
const { open, savesOf } = require("./starts.js");

main([
  ["the panel lists a save, downloads it, puts one in and removes one", async (browser) => {
    const game = freshFolder("game-panel");
    const data = freshFolder("data-panel");
    fs.writeFileSync(path.join(game, "game.swf"), visitsMovie({ name: "stand" }));
    const server = await start(scoresWeb, path.join(game, "game.swf"), [], { env: { ...process.env, XDG_DATA_HOME: data } });
    const context = await browser.newContext({ acceptDownloads: true, viewport: { width: 1024, height: 700 } });
    const file = path.join(savesOf(data, game), "game.swf", "stand.sol");
    try {
      const page = await open(context, server.address);
      assert.equal(page.seen.visits, "1");
      const { tab } = page;
      const counts = [];
      tab.on("console", (message) => {
        const match = /^fscommand seen:visits "(.*)"$/.exec(message.text());
        if (match) counts.push(match[1]);
      });
      await until("the first save is kept", () => fs.existsSync(file));
      await tab.locator("#tables summary").click();
      const row = tab.locator("#panel .save");
      await row.waitFor();
      assert.match(await row.innerText(), /^game\.swf\/stand \(\d+ Bytes, /);
      fs.mkdirSync(path.join(work, "screenshots"), { recursive: true });
      await tab.screenshot({ path: path.join(work, "screenshots", "panel-saves-1024x700.png") });
      const [download] = await Promise.all([tab.waitForEvent("download"), row.locator("a").click()]);
      assert.equal(download.suggestedFilename(), "stand.sol");
      assert.ok(fs.readFileSync(await download.path()).equals(fs.readFileSync(file)), "the download is the file");
      // From now on the movie does not write on its own: what the file holds
      // is what the panel put there.
      fs.writeFileSync(path.join(game, "game.swf"), visitsMovie({ name: "stand", flush: false }));
      const upload = Buffer.from(fs.readFileSync(file));
      const one = upload.indexOf(Buffer.from([0x3f, 0xf0, 0, 0, 0, 0, 0, 0]));
      assert.ok(one > 0, "the save holds a count of 1");
      Buffer.from([0x40, 0x44, 0x80, 0, 0, 0, 0, 0]).copy(upload, one); // 41
      await tab.locator("#panel input[type=file]").setInputFiles({ name: "stand.sol", mimeType: "application/octet-stream",
        buffer: upload });
      await until("the movie counts on from the save put in", () => counts.includes("42"));
      assert.ok(fs.readFileSync(file).equals(upload), "the file is the upload");
      await tab.locator("#tables summary").click();
      await tab.locator("#panel .save button").click();
      await until("the movie starts afresh", () => counts.includes("1"));
      assert.ok(!fs.existsSync(file), "the save is gone");
      await tab.close();
    } finally {
      await context.close();
      await server.stop();
    }
  }],
  ["what the server refuses to store", async (browser) => {
    const game = freshFolder("game-refused");
    const data = freshFolder("data-refused");
    fs.writeFileSync(path.join(game, "game.swf"), visitsMovie({ name: "stand" }));
    const server = await start(scoresWeb, path.join(game, "game.swf"), [], { env: { ...process.env, XDG_DATA_HOME: data } });
    try {
      // The status; a body refused before it is read may end the
      // connection under the writer.
      const ask = (method, pathname, body, headers = {}) => new Promise((resolve, reject) => {
        let status = null;
        const request = http.request({ host: "127.0.0.1", port: server.port, method, path: pathname,
          headers: { Origin: `http://127.0.0.1:${server.port}`, "Sec-Fetch-Site": "same-origin", ...headers } },
        (answer) => {
          status = answer.statusCode;
          answer.resume();
          answer.on("end", () => { resolve(status); request.destroy(); });
        });
        request.on("error", (error) => { if (status === null) reject(error); });
        if (body && body.length > 1024 * 1024) {
          // Refused on its length alone: the body is never sent.
          request.setHeader("Content-Length", body.length);
          request.flushHeaders();
        } else {
          request.end(body);
        }
      });
      const own = `/${server.secret}/.scores-web/`;
      assert.equal(await ask("GET", own + "saves", undefined), 200);
      const sol = (size) => {
        const rest = Buffer.concat([Buffer.from("TCSO\x00\x04\x00\x00\x00\x00\x00\x01x\x00\x00\x00\x00", "latin1"),
          Buffer.alloc(Math.max(0, size - 23), 0x78)]);
        const head = Buffer.from([0x00, 0xbf, 0, 0, 0, 0]);
        head.writeUInt32BE(rest.length, 2);
        return Buffer.concat([head, rest]);
      };
      const cases = [
        ["another origin", "POST", own + "save/1/game.swf/x", sol(30), { Origin: "http://127.0.0.1:1" }, 403],
        ["no .sol", "POST", own + "save/1/game.swf/x", Buffer.from("&n1=Anna&p1=5"), {}, 400],
        ["a folder above", "POST", own + "save/1/..%2Fx", sol(30), {}, 400],
        ["a hidden name", "POST", own + "save/1/game.swf/.x", sol(30), {}, 400],
        ["1 MiB and a byte", "POST", own + "save/1/game.swf/x", sol(1024 * 1024 + 1), {}, 413],
        ["an older tab", "POST", own + "save/0/game.swf/x", sol(30), {}, 409],
        ["1 MiB", "POST", own + "save/1/game.swf/x", sol(1024 * 1024), {}, 200],
      ];
      for (const [name, method, address, body, headers, status] of cases) {
        assert.equal(await ask(method, address, body, headers), status, name);
      }
      const files = fs.readdirSync(path.join(savesOf(data, game), "game.swf"));
      assert.deepEqual(files, ["x.sol"]);
    } finally {
      await server.stop();
    }
  }],
]);
