// A game's saves, played by Ruffle in headless Chromium from scores-web:
// they outlive every start of the server (a new port and secret each time,
// and a browser that remembers nothing), as files equal byte for byte to
// what Ruffle stored.
//
//   node saves.js SCORES-WEB WORK
"use strict";

const assert = require("assert/strict");
const fs = require("fs");
const http = require("http");
const path = require("path");
const { visitsMovie, levelLoaderMovie } = require("../player/swf.js");
const { launch } = require("./chromium.js");
const { start } = require("./server.js");

const [scoresWeb, work] = process.argv.slice(2).map((p) => path.resolve(p));
// Only catches a hang: a movie takes seconds on a quiet machine.
const HANG = 300000;

function freshFolder(name) {
  const folder = path.join(work, name);
  fs.rmSync(folder, { recursive: true, force: true });
  fs.mkdirSync(folder, { recursive: true });
  return folder;
}

// A port that no one listens on now, below the range the system takes
// outgoing connections' ports from (the browser's connections must not
// take it between two starts).
async function freePort() {
  for (;;) {
    const port = 20000 + Math.floor(Math.random() * 10000);
    const free = await new Promise((resolve) => {
      const probe = require("net").createServer();
      probe.on("error", () => resolve(false));
      probe.listen(port, "127.0.0.1", () => probe.close(() => resolve(true)));
    });
    if (free) return port;
  }
}

// Waits, without a deadline of its own (a busy machine may be slow), until
// the condition holds; only a hang ends it.
async function until(condition, what) {
  const given = Date.now();
  while (!(await condition())) {
    if (Date.now() - given > HANG) throw new Error(`never: ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// The count of visits a save of visitsMovie holds (its AMF0 number), or
// null where there is no such file; of a file's path or its bytes.
function visitsIn(file) {
  if (typeof file === "string" && !fs.existsSync(file)) return null;
  const bytes = typeof file === "string" ? fs.readFileSync(file) : file;
  const at = bytes.indexOf("visits\x00", 0, "latin1");
  return at < 0 ? null : String(bytes.readDoubleBE(at + 7));
}

// The folder that holds the game's saves.
const savesOf = (data, game) => path.join(data, "scores-web", "SharedObjects", "localhost", fs.realpathSync(game));

// Opens the page in the context (a browser's profile) and waits until the
// movie reports "done": what it saw, the notice the page showed, and the tab
// (still open).
async function open(context, address, via = null) {
  const tab = await context.newPage();
  tab.setDefaultTimeout(HANG);
  const seen = {};
  const failures = [];
  let done;
  const finished = new Promise((resolve) => { done = resolve; });
  tab.on("console", (message) => {
    if (message.type() === "error") failures.push(message.text());
    const match = /^fscommand (\S+) (.*)$/s.exec(message.text());
    if (!match) return;
    if (match[1].startsWith("seen:")) seen[match[1].slice(5)] = JSON.parse(match[2]);
    if (match[1] === "done") done();
  });
  tab.on("pageerror", (error) => failures.push(String(error)));
  // Every notice the page shows, however briefly (it hides a notice after
  // a while, which a slow machine may reach before the movie is done).
  await tab.addInitScript(() => {
    Object.defineProperty(window, "scoresNotice", {
      configurable: true,
      get() { return this.recordedNotice; },
      set(show) {
        window.noticesShown = window.noticesShown || [];
        window.noticesShown.push(...(window.scoresNoticesWaiting || []));
        this.recordedNotice = (text) => { window.noticesShown.push(text); show(text); };
      },
    });
  });
  await tab.goto(address);
  // The shelf's line of the game: its path is the link's title.
  if (via) await tab.locator(`#groups a.game[title="${via}"]`).click();
  let timer;
  await Promise.race([finished, new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`the movie did not finish: ${JSON.stringify(failures)}`)), HANG);
  })]).finally(() => clearTimeout(timer));
  const notice = () => tab.evaluate(() => (window.noticesShown && window.noticesShown.length ?
    window.noticesShown.join("\n") : null));
  // What Ruffle keeps in the store, by key (base64 of a .sol).
  const store = () => tab.evaluate(() => Object.fromEntries(Object.keys(window.localStorage).map(
    (key) => [key, window.localStorage.getItem(key)])));
  return { tab, seen, failures, notice, store };
}

// One start of scores-web for the movie, with the data folder, and one page
// in a browser that remembers nothing: what the movie counted, what Ruffle
// stored, the page's notice; the tab is closed (its page ends) before the
// server stops, once the save file (where given) holds the count the movie
// showed, or is gone (with gone).
async function oneStart(browser, movieFile, data,
  { port = null, context = null, refused = false, remove = false, home = null, saveFile = null, gone = false } = {}) {
  const server = await start(scoresWeb, movieFile, port ? ["--port", String(port)] : [],
    { env: { ...process.env, XDG_DATA_HOME: data, ...(home ? { HOME: home } : {}) } });
  const own = context || await browser.newContext();
  try {
    const page = await open(own, server.address);
    // Ruffle writes a save that the movie did not flush when its player goes.
    if (remove) await page.tab.evaluate(() => document.querySelector("ruffle-player").remove());
    const store = await page.store();
    const notice = await page.notice();
    await page.tab.close({ runBeforeUnload: true });
    // The page's last requests reach the server before it stops.
    if (saveFile && gone) await until(() => !fs.existsSync(saveFile), `${saveFile} is gone`);
    else if (saveFile) await until(() => visitsIn(saveFile) === page.seen.visits, `${saveFile} counts ${page.seen.visits}`);
    // A refused save shows as a failed request on the console; a player
    // removed at once may not have started its sound yet.
    const failures = page.failures.filter((text) => !(remove && /AudioContext closed/.test(text)));
    if (!refused) assert.deepEqual(failures, [], `the page ran without errors: ${JSON.stringify(failures)}`);
    return { visits: page.seen.visits, store, notice, secret: server.secret };
  } finally {
    if (!context) await own.close();
    const { code } = await server.stop();
    assert.equal(code, 0, "scores-web ended with 0 on SIGTERM");
  }
}

// Three starts of a game that counts its visits: 1, 2, 3, and the file
// holds what Ruffle stored.
async function threeStarts(browser, name, movieOptions, saveFile, { remove = false, compare = true } = {}) {
  const game = freshFolder("game-" + name);
  const data = freshFolder("data-" + name);
  const main = movieOptions.loaded ? levelLoaderMovie("counter.swf") : visitsMovie(movieOptions);
  fs.writeFileSync(path.join(game, "game.swf"), main);
  if (movieOptions.loaded) fs.writeFileSync(path.join(game, "counter.swf"), visitsMovie(movieOptions));
  const counted = [];
  const file = path.join(fs.realpathSync(data), "scores-web", "SharedObjects", "localhost", fs.realpathSync(game),
    saveFile);
  for (let i = 0; i < 3; i++) {
    const result = await oneStart(browser, path.join(game, "game.swf"), data, { remove, saveFile: file });
    counted.push(result.visits);
    assert.equal(result.notice, null, "no notice");
    if (!compare) continue;
    const [key] = Object.keys(result.store).filter((k) => k.includes("/" + result.secret + "/") ||
      k.startsWith("127.0.0.1//"));
    assert.ok(key, `Ruffle stored the save: ${JSON.stringify(Object.keys(result.store))}`);
    assert.ok(fs.readFileSync(file).equals(Buffer.from(result.store[key], "base64")), "the file is what Ruffle stored");
  }
  assert.deepEqual(counted, ["1", "2", "3"]);
  return { game, data };
}

const cases = [
  ["a game that flushes counts on at every start", () => threeStarts(browser, "flush",
    { name: "spielstand" }, "game.swf/spielstand.sol")],
  ["a game that never flushes keeps what it had when its player went", () => threeStarts(browser, "removed",
    { name: "spielstand", flush: false }, "game.swf/spielstand.sol", { remove: true })],
  // What Ruffle wrote at the page's end cannot be read from the page any more.
  ["a game that never flushes keeps what it had when its page ended", () => threeStarts(browser, "noflush",
    { name: "spielstand", flush: false }, "game.swf/spielstand.sol", { compare: false })],
  ["a save of the localPath \"/\" is the game's own", () => threeStarts(browser, "root",
    { name: "oben", localPath: "/" }, "oben.sol")],
  ["a name holding \"/\"", () => threeStarts(browser, "slash",
    { name: "spiel/stand" }, "game.swf/#spiel/stand.sol")],
  ["a movie that the game loads keeps its save under its own name", () => threeStarts(browser, "loaded",
    { name: "stand", loaded: true }, "counter.swf/stand.sol")],
  ["a save over 64 KiB that the game flushes", () => threeStarts(browser, "large",
    { name: "gross", filler: "x".repeat(30 * 1024) }, "game.swf/gross.sol")],
  ["clear() removes the file", async () => {
    const { game, data } = await threeStarts(browser, "clear", { name: "weg" }, "game.swf/weg.sol");
    fs.writeFileSync(path.join(game, "game.swf"), visitsMovie({ name: "weg", clear: true }));
    const file = path.join(savesOf(data, game), "game.swf", "weg.sol");
    const result = await oneStart(browser, path.join(game, "game.swf"), data, { saveFile: file, gone: true });
    assert.equal(result.visits, "4");
    assert.ok(!fs.existsSync(file), "the file is gone");
  }],
  ["saves of Ruffle's desktop player and of Flash Player are taken over at the first start; ours win after", async () => {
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
  ["a save the player deletes in the store stays deleted", async () => {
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
      await until(() => !fs.existsSync(path.join(savesOf(data, game), "game.swf", "stand.sol")), "the file is gone");
    } finally {
      await context.close();
      await server.stop();
    }
    assert.equal((await oneStart(browser, path.join(game, "game.swf"), data)).visits, "1");
  }],
  ["two tabs: the older one's end does not overwrite the newer one's count", async () => {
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
      await until(() => fs.existsSync(file) && fs.readFileSync(file).equals(kept), "the newer tab's flush is kept");
      // The older tab's movie writes what it holds: refused, and said.
      await older.tab.evaluate((k) => { window.localStorage[k] = window.localStorage[k] + ""; }, key);
      await until(async () => /zuletzt geöffnet/.test(await older.notice() || ""), "the older tab is told");
      // Its page's end (Ruffle writes its count of 1 into the store both
      // tabs share), then the newer one's: the count of 2 stays, and the
      // next start counts 3.
      await older.tab.close({ runBeforeUnload: true });
      await until(async () => visitsIn(Buffer.from((await newer.store())[key], "base64")) === "1",
        "the older tab's end writes its count of 1 into the store");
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
  ["a save an earlier start with the same port left in the browser is taken over", async () => {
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
  ["two games on one shelf keep separate saves of the same name", async () => {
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
  ["the panel lists a save, downloads it, puts one in and removes one", async () => {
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
      await until(() => fs.existsSync(file), "the first save is kept");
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
      await until(() => counts.includes("42"), "the movie counts on from the save put in");
      assert.ok(fs.readFileSync(file).equals(upload), "the file is the upload");
      await tab.locator("#tables summary").click();
      await tab.locator("#panel .save button").click();
      await until(() => counts.includes("1"), "the movie starts afresh");
      assert.ok(!fs.existsSync(file), "the save is gone");
      await tab.close();
    } finally {
      await context.close();
      await server.stop();
    }
  }],
  ["what the server refuses to store", async () => {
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
];

let browser;
async function main() {
  browser = await launch(HANG);
  let failed = 0;
  try {
    for (const [name, run] of cases) {
      // SAVES_ONLY=panel runs the cases whose name holds "panel", for a quick look.
      if (process.env.SAVES_ONLY && !name.includes(process.env.SAVES_ONLY)) continue;
      try {
        await run();
        console.log(`ok   ${name}`);
      } catch (error) {
        failed++;
        console.log(`FAIL ${name}: ${error.stack || error.message}`);
      }
    }
  } finally {
    await browser.close();
  }
  if (failed) process.exit(1);
}

main().catch((error) => {
  console.error(`saves: ${error.stack || error}`);
  process.exit(1);
});
