// A game's saves as the saves tests play them: starts of scores-web for a
// game that counts its visits, each with a browser profile that remembers
// nothing, and where the saves are kept.
"use strict";

const assert = require("assert/strict");
const fs = require("fs");
const net = require("net");
const path = require("path");
const { visitsMovie, levelLoaderMovie } = require("../../player/swf.js");
const { scoresWeb } = require("../browser_entry.js");
const { freshFolder } = require("../folders.js");
const { start } = require("../server.js");
const { step, until } = require("../steps.js");
const { newTab } = require("../watched_tabs.js");

// A port that no one listens on now, below the range the system takes
// outgoing connections' ports from (the browser's connections must not
// take it between two starts).
async function freePort() {
  for (;;) {
    const port = 20000 + Math.floor(Math.random() * 10000);
    const free = await new Promise((resolve) => {
      const probe = net.createServer();
      probe.on("error", () => resolve(false));
      probe.listen(port, "127.0.0.1", () => probe.close(() => resolve(true)));
    });
    if (free) return port;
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
  const tab = await newTab(context);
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
  await step("the movie says done", () => finished);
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
    if (saveFile && gone) await until(`${saveFile} is gone`, () => !fs.existsSync(saveFile));
    else if (saveFile) await until(`${saveFile} counts ${page.seen.visits}`, () => visitsIn(saveFile) === page.seen.visits);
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

module.exports = { freePort, visitsIn, savesOf, open, oneStart, threeStarts };
