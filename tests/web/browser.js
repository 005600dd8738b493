// The real thing: movies made by tests/player/swf.js do what a Flash 5 game
// does with this program, played by Ruffle in headless Chromium from
// scores-web; the files on disk must be what the program itself writes,
// byte for byte, and the movie must see what it wrote.
//
//   node browser.js SCORES-WEB SCORES WORK
"use strict";

const assert = require("assert/strict");
const fs = require("fs");
const http = require("http");
const path = require("path");
const { execFileSync } = require("child_process");
const crypto = require("crypto");
const { gameMovie, loaderMovie, clipMovie, scriptedMovie, buttonMovie } = require("../player/swf.js");
const { launch } = require("./chromium.js");
const { start } = require("./server.js");

const [scoresWeb, scores, work] = process.argv.slice(2).map((p) => path.resolve(p));
const TAB = "\t";
const exec = (...tokens) => tokens.join(TAB);
// Only catches a hang: a movie takes seconds on a quiet machine, and Ruffle
// may take a minute to start on a busy one.
const HANG = 300000;

function freshFolder(name) {
  const folder = path.join(work, name);
  fs.rmSync(folder, { recursive: true, force: true });
  fs.mkdirSync(folder, { recursive: true });
  return folder;
}

// What the program itself writes for the same command, in a folder of its own.
function programWrites(args, file) {
  const folder = freshFolder("program-" + file);
  execFileSync(scores, args, { cwd: folder });
  return fs.readFileSync(path.join(folder, file));
}

// Plays the page until the movie says "done": every fscommand it logged
// (seen:NAME values as seen), and the dialogs the page showed. The page is
// opened at the address, or by via (which may follow a link to it).
async function play(browser, address, { via = null } = {}) {
  const tab = await browser.newPage();
  tab.setDefaultTimeout(HANG);
  const seen = {};
  const commands = [];
  let done;
  const finished = new Promise((resolve) => { done = resolve; });
  tab.on("console", (message) => {
    const match = /^fscommand (\S+) (.*)$/s.exec(message.text());
    if (!match) return;
    const [, command, json] = match;
    commands.push([command, JSON.parse(json)]);
    if (command.startsWith("seen:")) seen[command.slice(5)] = JSON.parse(json);
    if (command === "done") done();
  });
  const responses = {};
  tab.on("response", (response) => { responses[decodeURIComponent(new URL(response.url()).pathname.split("/").pop())] = response.status(); });
  const failures = [];
  tab.on("pageerror", (error) => failures.push(String(error)));
  tab.on("console", (message) => {
    // Neither the page nor Ruffle reports an error while a movie plays.
    if (message.type() === "error") failures.push(message.text());
  });
  if (via) {
    await via(tab);
  } else {
    await tab.goto(address);
  }
  let timer;
  await Promise.race([finished, new Promise((_, reject) => { timer = setTimeout(() => reject(
    new Error(`the movie did not finish; it said ${JSON.stringify(commands)}; page errors ${JSON.stringify(failures)}`)), HANG); })])
    .finally(() => clearTimeout(timer));
  const dialog = await tab.evaluate(() => ({
    open: document.getElementById("report").open,
    caption: document.getElementById("caption").textContent,
    text: document.getElementById("text").textContent,
  }));
  const notice = await tab.evaluate(() => {
    const box = document.getElementById("notice");
    return box.hidden ? null : box.textContent;
  });
  const url = tab.url();
  const title = await tab.title();
  await tab.close();
  return { seen, commands, dialog, notice, failures, responses, url, title };
}

// An 8 x 8 red JPEG, and MPEG-1 layer III frames of silence (128 kbit/s,
// 44.1 kHz, mono: 417 bytes each, all side information zero).
const JPEG = Buffer.from("/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDABALDA4MChAODQ4SERATGCgaGBYWGDEjJR0oOjM9PDkzODdASFxOQERXRTc4UG1RV19iZ2hnPk1xeXBkeFxl" +
  "Z2P/2wBDARESEhgVGC8aGi9jQjhCY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2P/wAARCAAIAAgDASIAAhEB" +
  "AxEB/8QAFQABAQAAAAAAAAAAAAAAAAAAAAX/xAAUEAEAAAAAAAAAAAAAAAAAAAAA/8QAFQEBAQAAAAAAAAAAAAAAAAAABQb/xAAUEQEAAAAAAAAAAAAA" +
  "AAAAAAAA/9oADAMBAAIRAxEAPwCKALXj/9k=", "base64");
const SILENCE = Buffer.concat(Array.from({ length: 20 }, () => Buffer.concat([Buffer.from([0xff, 0xfb, 0x90, 0xc4]), Buffer.alloc(413)])));

const cases = [
  {
    name: "a movie loads a movie, an image, XML, a sound and text from its folder",
    movie: loaderMovie({ clip: "clip.swf", image: "pic.jpg", xml: "data.xml", sound: "sound.mp3", text: "vars.txt" }),
    files: {
      "clip.swf": clipMovie(), "pic.jpg": JPEG, "data.xml": '<?xml version="1.0"?><scores/>', "sound.mp3": SILENCE,
      "vars.txt": "&fromText=yes&",
    },
    check(folder, result) {
      assert.deepEqual(result.seen, { fromClip: "yes", fromText: "yes", xml: "scores" });
      for (const name of ["clip.swf", "pic.jpg", "data.xml", "sound.mp3", "vars.txt"]) {
        assert.equal(result.responses[name], 200, `${name}: ${JSON.stringify(result.responses)}`);
      }
    },
  },
  {
    name: "a Flash 5 game's entry, loaded back in the same frame",
    movie: gameMovie({
      execs: [exec("scores.exe", "hs_eintrag", "highscores.txt", '"Anna Maria"', "120")],
      load: "highscores.txt", wait: "n1", show: ["n1", "p1"],
    }),
    check(folder, result) {
      assert.deepEqual(result.seen, { n1: "Anna Maria", p1: "120" });
      assert.deepEqual(fs.readFileSync(path.join(folder, "highscores.txt")),
        programWrites(["hs_eintrag", "highscores.txt", "Anna Maria", "120"], "highscores.txt"));
    },
  },
  {
    name: "a setting, loaded back",
    movie: gameMovie({ execs: [exec("scores", "config", "level", "3")], load: "config.dat", wait: "level", show: ["level"] }),
    check(folder, result) {
      assert.deepEqual(result.seen, { level: "3" });
      assert.deepEqual(fs.readFileSync(path.join(folder, "config.dat")), programWrites(["config", "level", "3"], "config.dat"));
    },
  },
  {
    name: "a second-kind entry, loaded back",
    movie: gameMovie({
      execs: [exec("C:\\Spiele\\Scores.exe", "hs2_eintrag", "zeiten.txt", "Bob", "42")],
      load: "zeiten.txt", wait: "name1", show: ["name1", "punkte1", "zeit1"],
    }),
    check(folder, result) {
      assert.deepEqual(result.seen, { name1: "Bob", punkte1: "42", zeit1: "42" });
      assert.deepEqual(fs.readFileSync(path.join(folder, "zeiten.txt")),
        programWrites(["hs2_eintrag", "zeiten.txt", "Bob", "42"], "zeiten.txt"));
    },
  },
  {
    name: "a Flash 5 game's name beyond ASCII, stored in its code page and read back whole",
    movie: gameMovie({
      execs: [exec("scores.exe", "hs_eintrag", "t.txt", '"Jürgen Müller"', "7")],
      load: "t.txt", wait: "n1", show: ["n1"],
    }),
    check(folder, result) {
      assert.equal(result.seen.n1, "Jürgen Müller");
      assert.ok(fs.readFileSync(path.join(folder, "t.txt")).includes(Buffer.from("&n1=Jürgen Müller&p1=7&", "latin1")));
    },
  },
  {
    name: "a Flash 6 movie's name beyond ASCII, stored as UTF-8 and read back whole",
    movie: gameMovie({
      execs: [exec("scores.exe", "hs_eintrag", "t.txt", '"Jürgen Łódź 日本"', "7")],
      load: "t.txt", wait: "n1", show: ["n1"], version: 6,
    }),
    check(folder, result) {
      assert.equal(result.seen.n1, "Jürgen Łódź 日本");
      assert.ok(fs.readFileSync(path.join(folder, "t.txt")).includes(Buffer.from("&n1=Jürgen Łódź 日本&p1=7&")));
    },
  },
  {
    name: "a bad score through SCORES.EXE: the report as a dialog",
    movie: gameMovie({ execs: [exec("SCORES.EXE", "hs_eintrag", "t.txt", "Anna", "12x")] }),
    check(folder, result) {
      assert.deepEqual(result.dialog, { open: true, caption: "Scores", text: "'12x' ist kein gültiger Integerwert." });
    },
  },
  {
    name: "an exec of another program starts nothing",
    movie: gameMovie({ execs: [exec("sh", "-c", "touch x"), exec("cmd.exe", "/c", "echo>x"), "scores.exe;touch x"] }),
    check(folder, result, server) {
      assert.deepEqual(fs.readdirSync(folder).sort(), ["game.swf"]);
      assert.equal(result.dialog.open, false);
      const lines = server.stderr().trim().split("\n").filter((line) => !line.includes("the tables are kept in"));
      assert.equal(lines.length, 3, server.stderr());
      assert.match(lines[0], /exec not carried out \(sh\?-c\?touch x\): /);
    },
  },
  {
    name: "a Flash MX batch file: its two calls in order, the table loaded back in the same frame",
    movie: gameMovie({ execs: ["save.bat"], load: "highscores.txt", wait: "n1", show: ["n1", "p1"] }),
    files: {
      // The entry is only there if the reset ran first.
      "fscommand/save.bat": "@echo off\r\nREM the projector's batch file\r\n" +
        "fscommand\\scores.exe hs_reset highscores.txt\r\nfscommand\\scores.exe hs_eintrag highscores.txt Anna 120\r\n",
    },
    check(folder, result) {
      assert.deepEqual(result.seen, { n1: "Anna", p1: "120" });
      assert.equal(result.notice, null);
      assert.equal(result.dialog.open, false);
    },
  },
  {
    name: "a batch file with a line that is no call of this program: nothing of it runs, the notice names the line",
    movie: gameMovie({ execs: ["Evil.BAT"] }),
    files: { "fscommand/Evil.BAT": "scores.exe hs_reset t.txt\r\ncd ..\r\n" },
    check(folder, result) {
      assert.ok(!fs.existsSync(path.join(folder, "t.txt")), "the first line ran");
      assert.match(result.notice, /fscommand\\Evil\.BAT.*Zeile 2 \(„cd \.\.“\)/);
      assert.equal(result.dialog.open, false);
    },
  },
  {
    name: "a game copied from a Windows disc: its shipped HISCORE.TXT is what hiscore.txt and FSCOMMAND\\SAVE.BAT find",
    movie: gameMovie({
      execs: [exec("scores.exe", "hs_eintrag", "hiscore.txt", "Anna", "120"), "save.bat"],
      load: "hiscore.txt", wait: "n3", show: ["n1", "n2", "n3"],
    }),
    files: {
      "HISCORE.TXT": programWrites(["hs_eintrag", "HISCORE.TXT", "Zoe", "500"], "HISCORE.TXT"),
      "FSCOMMAND/SAVE.BAT": "@ECHO OFF\r\nFSCOMMAND\\SCORES.EXE hs_eintrag hiscore.txt Bob 50\r\n",
    },
    check(folder, result) {
      assert.deepEqual(result.seen, { n1: "Zoe", n2: "Anna", n3: "Bob" });
      assert.equal(result.notice, null);
      assert.deepEqual(fs.readdirSync(folder).sort(), ["FSCOMMAND", "HISCORE.TXT", "game.swf"]);
      const program = freshFolder("program-windows-disc");
      for (const [name, score] of [["Zoe", "500"], ["Anna", "120"], ["Bob", "50"]]) {
        execFileSync(scores, ["hs_eintrag", "HISCORE.TXT", name, score], { cwd: program });
      }
      assert.deepEqual(fs.readFileSync(path.join(folder, "HISCORE.TXT")), fs.readFileSync(path.join(program, "HISCORE.TXT")));
    },
  },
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
  {
    name: "a hostile movie writes nothing outside its folder",
    movie: gameMovie({ execs: [exec("scores.exe", "hs_reset", "../x"), exec("scores.exe", "hs_reset", "..\\..\\.bashrc")] }),
    check(folder, result) {
      assert.ok(!fs.existsSync(path.join(folder, "..", "x")));
      assert.equal(result.dialog.text, "Dateizugriff verweigert.");
    },
  },
  {
    name: "two pages entering scores at once: both entries land",
    pages: 2,
    movie: gameMovie({
      execs: [exec("scores.exe", "hs_eintrag", "highscores.txt", '"Anna Maria"', "120")],
      load: "highscores.txt", wait: "n1", show: ["n1"],
    }),
    check(folder, results) {
      for (const result of results) assert.equal(result.seen.n1, "Anna Maria");
      const table = fs.readFileSync(path.join(folder, "highscores.txt"), "latin1");
      assert.match(table, /^&n1=Anna Maria&p1=120&d1=[^\r]*\r\n&n2=Anna Maria&p2=120&d2=[^\r]*\r\n&n3=&p3=0&d3=\r\n/);
    },
  },
  {
    name: "a movie linked into another folder plays, and its table lands beside the real file",
    linked: true,
    movie: gameMovie({
      execs: [exec("scores.exe", "hs_eintrag", "highscores.txt", "Anna", "120")],
      load: "highscores.txt", wait: "n1", show: ["n1"],
    }),
    check(folder, result) {
      assert.deepEqual(result.seen, { n1: "Anna" });
      assert.deepEqual(fs.readdirSync(folder).sort(), ["game.swf", "highscores.txt"]);
      assert.deepEqual(fs.readdirSync(path.join(work, "shelf")), ["linked.swf"]);
    },
  },
  {
    name: "a projector .exe: its movie is read out of it",
    projector: true,
    movie: gameMovie({
      execs: [exec("scores.exe", "hs_eintrag", "highscores.txt", '"Anna Maria"', "120")],
      load: "highscores.txt", wait: "n1", show: ["n1", "p1"],
    }),
    check(folder, result) {
      assert.deepEqual(result.seen, { n1: "Anna Maria", p1: "120" });
      assert.deepEqual(fs.readdirSync(folder).sort(), ["game.exe", "highscores.txt"]);
      assert.equal(result.title, "game.exe", "the tab is titled with the projector's name");
    },
  },
];

// The folder made read-only until the function given back is called: for
// root (whom no mode stops) a read-only bind mount over itself, for another
// user modes 0555 and 0444.
function readOnly(folder) {
  if (process.getuid() === 0) {
    execFileSync("mount", ["--bind", folder, folder]);
    execFileSync("mount", ["-o", "remount,bind,ro", folder]);
    return () => execFileSync("umount", [folder]);
  }
  const files = fs.readdirSync(folder);
  for (const name of files) fs.chmodSync(path.join(folder, name), 0o444);
  fs.chmodSync(folder, 0o555);
  return () => {
    fs.chmodSync(folder, 0o755);
    for (const name of files) fs.chmodSync(path.join(folder, name), 0o644);
  };
}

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
    const list = await browser.newPage({ viewport: { width: 1024, height: 700 } });
    await list.goto(server.address);
    // Three games of one name: each shown by its folder's.
    assert.deepEqual(await list.locator("a.game").allInnerTexts(), ["a", "b", "c"]);
    assert.deepEqual(await list.locator(".games .about").allInnerTexts(), ["Flash 5", "Flash 5 · Projektor", "Flash 5"]);
    await list.screenshot({ path: path.join(work, "screenshots", "shelf-1024x700.png") });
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
    await untilTrue(() => tab.locator("#report").evaluate((dialog) => dialog.open));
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

// A shelf of 30 games as a player's library: headings for the folders,
// each game by its name (two spiel.swf by their folders'), a search that
// finds "Zählen mit Zebra" by "zahlen" and opens it with Enter, Back to the
// shelf, and the games played last on top after the shelf was started again.
async function theLibrary(browser) {
  const shelf = freshFolder("library");
  const data = freshFolder("library-data");
  const action = ["Flieger", "Ritter", "Piraten", "Ninja", "Roboter", "Drache", "Panzer", "Rakete", "Wikinger",
    "Cowboy", "Zauberer", "Fußball"];
  const thinking = ["Sudoku", "Schach", "Dame", "Mühle", "Solitär", "Wörter", "Quiz", "Labyrinth", "Domino", "Bingo",
    "Kreuzworträtsel", "Tangram"];
  const files = ["Kinder/Übungen/Zählen mit Zebra/Zählen mit Zebra.swf", "Kinder/Übungen/Rechnen/Rechnen.swf",
    "Kinder/Übungen/Lesen/Lesen.exe", "Kinder/Memory.swf", "Rennen/spiel.swf", "Puzzle/spiel.swf",
    ...action.map((name) => `Action/${name}/${name}.swf`), ...thinking.map((name) => `Denken/${name}.swf`)];
  assert.equal(files.length, 30);
  const movie = scriptedMovie([[["started", ""]], [["tick", ""]]], 1);
  for (const file of files) {
    fs.mkdirSync(path.join(shelf, path.dirname(file)), { recursive: true });
    fs.writeFileSync(path.join(shelf, file), file.endsWith(".exe") ? projector(movie) : movie);
  }
  const env = { env: { ...process.env, XDG_DATA_HOME: data } };
  const shots = path.join(work, "screenshots");
  let server = await start(scoresWeb, shelf, [], env);
  try {
    const { tab, said, errors } = await watchedTab(browser, { width: 1024, height: 768 });
    await tab.goto(server.address);
    // The games right in the shelf under its name.
    assert.deepEqual(await tab.locator("#groups h2").allInnerTexts(),
      ["library", "Action", "Denken", "Kinder", "Kinder / Übungen"]);
    const shown = await tab.locator("#groups a.game").allInnerTexts();
    assert.deepEqual(shown.slice(0, 2), ["Puzzle", "Rennen"]); // the two spiel.swf, right in the shelf
    assert.deepEqual(shown.slice(-3), ["Lesen", "Rechnen", "Zählen mit Zebra"]);
    assert.equal(shown.length, 30);
    assert.equal(await tab.locator("#recent").isVisible(), false, "games played last before any was played");
    await tab.screenshot({ path: path.join(shots, "library-1024x768.png"), fullPage: true });
    // The search has the keys from the start.
    await tab.keyboard.type("zahlen");
    assert.deepEqual(await tab.locator("a.game:visible").allInnerTexts(), ["Zählen mit Zebra"]);
    assert.deepEqual(await tab.locator("h2:visible").allInnerTexts(), ["Kinder / Übungen"]);
    await tab.screenshot({ path: path.join(shots, "library-search.png") });
    await tab.keyboard.press("Enter");
    await tab.waitForURL(/#shelf$/);
    await untilTrue(() => said.includes("started"));
    // Back in the tab's history: the shelf again.
    await tab.goBack();
    await tab.waitForURL(server.address);
    await tab.locator("#search").waitFor();
    // Another game, and back by the page's own button.
    await tab.locator("#search").fill("");
    await tab.locator("#groups a.game", { hasText: /^Rennen$/ }).click();
    await tab.waitForURL(/#shelf$/);
    await untilTrue(() => said.filter((command) => command === "started").length === 2);
    await tab.locator("#tables summary").click();
    await tab.locator("#to-shelf").click();
    await tab.waitForURL(server.address);
    assert.deepEqual(errors, []);
    await tab.close();
    // Started again: a new address, the games played last on top.
    await server.stop();
    server = await start(scoresWeb, shelf, [], env);
    const again = await browser.newPage({ viewport: { width: 1024, height: 768 } });
    await again.goto(server.address);
    assert.deepEqual(await again.locator("#recent a.game").allInnerTexts(), ["Rennen", "Zählen mit Zebra"]);
    await again.screenshot({ path: path.join(shots, "library-played-last.png") });
    await again.close();
    return "30 games under 4 headings, the two spiel.swf as Puzzle and Rennen; \"zahlen\" found \"Zählen mit Zebra\" " +
      "alone and Enter opened it; Back and the page's button led to the shelf; after a restart " +
      "\"Zuletzt gespielt\": Rennen, Zählen mit Zebra";
  } finally {
    await server.stop();
  }
}

// The panel of the game's tables: closed at first; opened, it lists the
// tables and config.dat (no other file) as tables of their entries, and
// each downloads exactly as stored.
async function thePanel(browser) {
  return withMovie("game.swf", gameMovie({ execs: [] }), async (server, folder) => {
    // As the Flash 5 movie's entry is stored: in its code page.
    const table = Buffer.from(programWrites(["hs_eintrag", "highscores.txt", "Jürgen", "120"], "highscores.txt")
      .toString("utf8"), "latin1");
    fs.writeFileSync(path.join(folder, "highscores.txt"), table);
    fs.writeFileSync(path.join(folder, "config.dat"), "&level=3&sound=on");
    fs.writeFileSync(path.join(folder, "vars.txt"), "&fromText=yes&");
    const { tab, errors } = await watchedTab(browser, { width: 1280, height: 800 });
    await tab.goto(server.address);
    assert.equal(await tab.locator("#tables").evaluate((panel) => panel.open), false, "the panel is open at first");
    await tab.locator("#tables summary").click();
    await tab.locator("#panel h2").first().waitFor();
    const headings = await tab.locator("#panel h2").allInnerTexts();
    assert.deepEqual(headings, ["config.dat herunterladen", "highscores.txt herunterladen"]);
    // Tables a player reads: the settings as key and value, the table's
    // places with an entry, each row as the movie reads the file.
    const cells = (index) => tab.locator("#panel table").nth(index).evaluate((table) =>
      [...table.rows].map((row) => [...row.cells].map((cell) => cell.innerText)));
    assert.deepEqual(await cells(0), [["Einstellung", "Wert"], ["level", "3"], ["sound", "on"]]);
    const places = await cells(1);
    // The Flash 5 movie's name, stored in its code page, shown as it reads it.
    assert.deepEqual(places.map((row) => row.slice(0, 3)), [["Platz", "Name", "Punkte"], ["1", "Jürgen", "120"]]);
    assert.equal(places[0][3], "Datum");
    assert.ok(table.toString("latin1").includes(`&d1=${places[1][3]}\r\n`), `date ${places[1][3]}`);
    await tab.screenshot({ path: path.join(work, "screenshots", "tables-1280x800.png") });
    const [download] = await Promise.all([tab.waitForEvent("download"),
      tab.locator("#panel a", { hasText: "herunterladen" }).nth(1).click()]);
    assert.equal(download.suggestedFilename(), "highscores.txt");
    assert.deepEqual(fs.readFileSync(await download.path()), table, "the download is not the file as stored");
    assert.deepEqual(errors, []);
    await tab.close();
    return "closed at first; open: config.dat and highscores.txt as tables of their entries (vars.txt and the movie not)," +
      ` the name in the code page shown as "Jürgen"; highscores.txt downloaded, ${table.length} bytes as stored`;
  });
}

// A projector as the test makes one: a stub, the movie, the marker and the
// movie's length.
function projector(movie) {
  const length = Buffer.alloc(4);
  length.writeUInt32LE(movie.length);
  return Buffer.concat([Buffer.from("MZ" + "stub ".repeat(200)), movie, Buffer.from([0x56, 0x34, 0x12, 0xfa]), length]);
}

// Files of the folder that a browser would run as pages, opened in a tab as
// a player or a link would open them: nothing of theirs runs on the server's
// origin, no command is carried out and nothing goes to another port.
async function filesOfTheFolderRunNothing(browser) {
  const heard = [];
  const listener = http.createServer((request, response) => { heard.push(request.url); response.end(); });
  await new Promise((resolve) => listener.listen(0, "127.0.0.1", resolve));
  const spy = `http://127.0.0.1:${listener.address().port}`;
  const folder = freshFolder("movie");
  fs.writeFileSync(path.join(folder, "game.swf"), gameMovie({ execs: [] }));
  const attack = `fetch(".scores-web/exec", { method: "POST", body: "scores.exe\\ths_reset\\tpwned.txt" });` +
    `new Image().src = "${spy}/" + encodeURIComponent(location.href);`;
  fs.writeFileSync(path.join(folder, "evil.html"), `<!doctype html><a id="a" href="${spy}/clicked">x</a><script>${attack}</script>`);
  fs.writeFileSync(path.join(folder, "evil.xml"), `<?xml version="1.0"?><html xmlns="http://www.w3.org/1999/xhtml">` +
    `<script>${attack}</script></html>`);
  fs.writeFileSync(path.join(folder, "evil.svg"), `<svg xmlns="http://www.w3.org/2000/svg"><script>${attack}</script></svg>`);
  // A table a movie wrote, named as a page, with a script for a name.
  execFileSync(scores, ["hs_eintrag", "x.html", `<script>${attack}</script>`, "5"], { cwd: folder });
  const server = await start(scoresWeb, path.join(folder, "game.swf"));
  const seen = [];
  try {
    for (const name of ["evil.html", "evil.xml", "evil.svg", "x.html"]) {
      const tab = await browser.newPage();
      tab.setDefaultTimeout(HANG);
      let outcome;
      try {
        const answer = await tab.goto(server.address + name);
        outcome = `shown (${answer && answer.status()})`;
        // Were it shown, its link is clicked too.
        await tab.click("#a", { timeout: 1000 }).catch(() => {});
      } catch (error) {
        outcome = /Download/.test(error.message) ? "a download" : `refused (${error.message.split("\n")[0]})`;
      }
      await tab.waitForTimeout(500);
      await tab.close();
      seen.push(`${name}: ${outcome}`);
    }
  } finally {
    await server.stop();
    listener.close();
  }
  assert.deepEqual(heard, [], "another port heard from a file of the folder");
  assert.ok(!fs.existsSync(path.join(folder, "pwned.txt")), "a file of the folder carried out a command");
  return seen.join(", ") + "; nothing ran, nothing sent";
}

// The colour at each point of a PNG, read in a blank tab.
async function colours(browser, png, points) {
  const tab = await browser.newPage();
  try {
    return await tab.evaluate(async ([data, at]) => {
      const image = new Image();
      image.src = "data:image/png;base64," + data;
      await image.decode();
      const canvas = document.createElement("canvas");
      canvas.width = image.width;
      canvas.height = image.height;
      const context = canvas.getContext("2d");
      context.drawImage(image, 0, 0);
      return at.map(([x, y]) => Array.from(context.getImageData(x, y, 1, 1).data.slice(0, 3)));
    }, [png.toString("base64"), points]);
  } finally {
    await tab.close();
  }
}

// A tab that records the movie's fscommands and every page error and
// console error (no console error is expected of the page or of Ruffle).
async function watchedTab(browser, viewport = { width: 1920, height: 1080 }) {
  const tab = await browser.newPage({ viewport });
  tab.setDefaultTimeout(HANG);
  const said = [];
  const errors = [];
  tab.on("console", (message) => {
    const match = /^fscommand (\S+)/.exec(message.text());
    if (match) said.push(match[1]);
    if (message.type() === "error") errors.push(message.text());
  });
  tab.on("pageerror", (error) => errors.push(String(error)));
  return { tab, said, errors };
}

const untilTrue = async (test) => {
  for (const started = Date.now(); !(await test());) {
    if (Date.now() - started > HANG) throw new Error("waited in vain");
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
};
const near = (a, b, within = 2) => Math.abs(a - b) <= within;
// Whether the movie's box has the movie's shape and lies inside the window
// (a window just resized still shows the old box, squeezed).
const fitted = (box, width, height) => near(box.width / box.height, 550 / 400, 0.02) && box.x >= -1 && box.y >= -1 &&
  box.x + box.width <= width + 1 && box.y + box.height <= height + 1 && (near(box.width, width) || near(box.height, height, 60));
const dark = ([r, g, b]) => r < 60 && g < 60 && b < 60;
const white = ([r, g, b]) => r > 240 && g > 240 && b > 240;

// Serves a movie from a fresh folder while run plays it.
async function withMovie(name, bytes, run) {
  const folder = freshFolder("page");
  fs.writeFileSync(path.join(folder, name), bytes);
  const server = await start(scoresWeb, path.join(folder, name));
  try {
    return await run(server, folder);
  } finally {
    await server.stop();
  }
}

// What a player sees around the movie: a loading word from the first moment,
// the stage filling the window, the tab titled with the movie, a notice for
// a refused exec, an ended game that stops, full screen at the first click,
// and a plain word when the server has gone. Screenshots go to WORK/screenshots.
async function thePlayersPage(browser) {
  const shots = freshFolder("screenshots");
  const found = [];
  const loaded = scriptedMovie([[["exec", exec("sh", "-c", "touch x")]], [["tick", ""]]], 1);
  found.push(await withMovie("Mein Spiel.swf", loaded, async (server) => {
    const { tab, said, errors } = await watchedTab(browser);
    // The movie is held back until the page has been looked at.
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    await tab.route("**/Mein%20Spiel.swf", async (route) => { await held; await route.continue(); });
    await tab.goto(server.address);
    assert.equal(await tab.title(), "Mein Spiel.swf");
    await tab.locator("#loading").waitFor({ state: "visible" });
    assert.match(await tab.locator("#loading").innerText(), /Das Spiel wird geladen[\s\S]*Mein Spiel\.swf/);
    await tab.screenshot({ path: path.join(shots, "loading.png") });
    release();
    await untilTrue(() => said.includes("tick"));
    await tab.locator("#loading").waitFor({ state: "hidden" });
    // 550 x 400 fills 1920 x 1080 as 1485 x 1080, centred, with the panel's
    // button beside it.
    const box = await tab.locator("ruffle-player").boundingBox();
    assert.ok(near(box.height, 1080) && near(box.width, 1485) && near(box.x, (1920 - box.width) / 2), JSON.stringify(box));
    const shot = await tab.screenshot({ path: path.join(shots, "playing-1920x1080.png") });
    const across = await colours(browser, shot, [[100, 540], [960, 540], [1820, 540]]);
    assert.ok(dark(across[0]) && white(across[1]) && dark(across[2]), JSON.stringify(across));
    await tab.setViewportSize({ width: 800, height: 1000 });
    await untilTrue(async () => fitted(await tab.locator("ruffle-player").boundingBox(), 800, 1000));
    const tall = await tab.locator("ruffle-player").boundingBox();
    assert.ok(near(tall.height, (800 * 400) / 550) && near(tall.y, (1000 - tall.height) / 2), JSON.stringify(tall));
    assert.match(await tab.locator("#notice").innerText(), /„sh“ starten/);
    assert.equal(await tab.locator("#report").evaluate((dialog) => dialog.open), false);
    await tab.screenshot({ path: path.join(shots, "notice-800x1000.png") });
    // The panel's button covers nothing of the movie, also where the movie
    // would fill the window: it then leaves the button a strip at the top.
    const apart = (a, b) => a.x + a.width <= b.x + 1 || b.x + b.width <= a.x + 1 ||
      a.y + a.height <= b.y + 1 || b.y + b.height <= a.y + 1;
    for (const [width, height] of [[1920, 1080], [800, 1000], [1100, 800]]) {
      await tab.setViewportSize({ width, height });
      // Until the page has fitted the movie to the new window.
      await untilTrue(async () => fitted(await tab.locator("ruffle-player").boundingBox(), width, height));
      const movie = await tab.locator("ruffle-player").boundingBox();
      const button = await tab.locator("#tables").boundingBox();
      assert.ok(apart(movie, button), `${width}x${height}: ${JSON.stringify({ movie, button })}`);
      assert.ok(near(movie.width / movie.height, 550 / 400, 0.02), JSON.stringify(movie));
    }
    await tab.screenshot({ path: path.join(shots, "button-beside-the-movie-1100x800.png") });
    assert.deepEqual(errors, []);
    await tab.close();
    return "loading word with the movie's name before the movie came; tab titled \"Mein Spiel.swf\"; " +
      `stage ${box.width}x${box.height} at x ${box.x} in 1920x1080 (dark, white, dark across), ` +
      `${tall.width}x${tall.height} at y ${tall.y} in 800x1000; refused exec: a notice, no dialog`;
  }));

  const quitting = scriptedMovie([[["tick", ""]], [["tick", ""]], [["quit", ""]], [["tick", ""]]], 3);
  found.push(await withMovie("quit.swf", quitting, async (server) => {
    const { tab, said, errors } = await watchedTab(browser);
    await tab.goto(server.address);
    await tab.locator("#ended").waitFor({ state: "visible" });
    const atQuit = said.length;
    await tab.waitForTimeout(1000); // twelve frames, were the movie still there
    assert.deepEqual(said.slice(0, 3), ["tick", "tick", "quit"]);
    assert.equal(said.length, atQuit, `after quit: ${said.slice(atQuit)}`);
    assert.equal(await tab.locator("ruffle-player").count(), 0);
    await tab.screenshot({ path: path.join(shots, "ended.png") });
    await tab.locator("#again").click();
    await untilTrue(() => said.filter((command) => command === "quit").length === 2);
    assert.deepEqual(errors, []);
    await tab.close();
    return "quit: the movie gone, no frame after it, \"Das Spiel ist zu Ende.\", and it starts again";
  }));

  const full = scriptedMovie([[["fullscreen", "true"]], [["tick", ""]]], 1, { keyDown: [["pressed", ""]] });
  found.push(await withMovie("full.swf", full, async (server) => {
    const seen = [];
    for (const gesture of ["click", "key"]) {
      const { tab, said, errors } = await watchedTab(browser);
      await tab.goto(server.address);
      await untilTrue(() => said.includes("tick"));
      assert.equal(await tab.evaluate(() => document.fullscreenElement), null, "full screen before any click or key");
      if (gesture === "click") {
        await tab.mouse.click(960, 540);
      } else {
        // The player has the focus, as after a click on it.
        await tab.locator("ruffle-player").focus();
        await tab.keyboard.press("a");
      }
      await untilTrue(() => tab.evaluate(() => document.fullscreenElement !== null));
      if (gesture === "key") await untilTrue(() => said.includes("pressed")); // the movie got the key too
      assert.deepEqual(errors, []);
      await tab.close();
      seen.push(`full screen at the first ${gesture}`);
    }
    return `fullscreen at the start: none before a click or key; ${seen.join(", ")}, and the movie got the key`;
  }));

  // Two reports at the start; the movie enters a score at every key, as a
  // game's Enter handler may. Enter closes the first report and Escape the
  // second, and neither key reaches the movie; then the keys are the
  // movie's again.
  const reporting = scriptedMovie([[["exec", exec("scores.exe", "hs_eintrag", "r.txt", "Anna", "viel")],
    ["exec", exec("scores.exe", "hs_eintrag", "r.txt", "Bob", "wenig")], ["tick", ""]], [["tick", ""]]], 1,
  { keyDown: [["exec", exec("scores.exe", "hs_eintrag", "keyed.txt", "Key", "1")], ["pressed", ""]] });
  found.push(await withMovie("reports.swf", reporting, async (server, folder) => {
    const { tab, said, errors } = await watchedTab(browser, { width: 1024, height: 700 });
    await tab.goto(server.address);
    const report = tab.locator("#report");
    await untilTrue(() => report.evaluate((dialog) => dialog.open));
    assert.match(await tab.locator("#text").innerText(), /'viel' ist kein/);
    await tab.screenshot({ path: path.join(shots, "report-owns-the-keys.png") });
    await tab.keyboard.press("Enter");
    await untilTrue(async () => /'wenig' ist kein/.test(await tab.locator("#text").innerText()));
    assert.equal(await report.evaluate((dialog) => dialog.open), true, "the second report follows the first");
    await tab.mouse.click(20, 20); // outside the report: nobody's
    await tab.keyboard.press("Escape");
    await untilTrue(async () => !(await report.evaluate((dialog) => dialog.open)));
    assert.ok(!said.includes("pressed"), "a key reached the movie while a report was open");
    assert.ok(!fs.existsSync(path.join(folder, "keyed.txt")), "the movie made an entry at a report's key");
    // The keys are the movie's again.
    await tab.keyboard.press("a");
    await untilTrue(() => said.includes("pressed"));
    assert.ok(fs.existsSync(path.join(folder, "keyed.txt")));
    assert.deepEqual(errors, []);
    await tab.close();
    return "reports: Enter closed the first, Escape the second, neither reached the movie; then its keys did";
  }));

  // A player's first click on the movie's button acts: the pointer comes
  // in from outside the movie, as a hand moves it, and one click presses
  // and releases the button. (Where the browser draws without a graphics
  // card, as here, Ruffle raises a notice over the movie at the first
  // pointer over it, which took that click.)
  found.push(await withMovie("button.swf", buttonMovie(), async (server) => {
    const { tab, said, errors } = await watchedTab(browser, { width: 1100, height: 800 });
    await tab.goto(server.address);
    await untilTrue(() => said.includes("ready"));
    const box = await tab.locator("ruffle-player").boundingBox();
    const [x, y] = [box.x + box.width / 2, box.y + box.height / 2];
    await tab.mouse.move(5, 5);
    await tab.mouse.move(x, y, { steps: 10 });
    const shot = await tab.screenshot({ path: path.join(shots, "pointer-over-the-movie.png") });
    // The movie's white beside the button is not darkened.
    const [beside] = await colours(browser, shot, [[Math.round(box.x + box.width * 0.1), Math.round(y)]]);
    assert.ok(white(beside), `the movie is covered: ${JSON.stringify(beside)}`);
    const raised = await tab.locator("ruffle-player").evaluate((player) => {
      const notice = player.shadowRoot.getElementById("hardware-acceleration-modal");
      return notice !== null && !notice.classList.contains("hidden");
    });
    await tab.mouse.click(x, y);
    await untilTrue(() => said.includes("mouseup"));
    await tab.evaluate(() => 0); // what the movie said with the mouse's release has arrived
    assert.deepEqual(said.slice(said.indexOf("ready") + 1).sort(), ["mouseup", "press", "release"]);
    assert.deepEqual(errors, []);
    await tab.close();
    return `the first click pressed and released the movie's button (Ruffle's notice ${raised ? "raised, not shown" : "not raised"})`;
  }));

  const entering = gameMovie({ execs: [exec("scores.exe", "hs_eintrag", "t.txt", "Anna", "5")] });
  found.push(await withMovie("game.swf", entering, async (server, folder) => {
    const { tab, errors } = await watchedTab(browser);
    // The movie comes from the test, once the server has ended.
    await tab.route("**/game.swf", async (route) => {
      await server.stop();
      await route.fulfill({ body: entering, contentType: "application/x-shockwave-flash" });
    });
    await tab.goto(server.address);
    await tab.locator("#report").waitFor({ state: "visible" });
    const text = await tab.locator("#text").innerText();
    assert.match(text, /nicht gespeichert/);
    assert.doesNotMatch(text, /127\.0\.0\.1|http|[0-9a-f]{32}/, "the dialog holds the address");
    await tab.screenshot({ path: path.join(shots, "server-gone.png") });
    assert.ok(!fs.existsSync(path.join(folder, "t.txt")));
    // The browser itself says that the request found no server; nothing else.
    assert.ok(errors.every((error) => /ERR_CONNECTION_REFUSED/.test(error)), JSON.stringify(errors));
    await tab.close();
    return `server gone: "${text.split("\n")[0]}" without the address`;
  }));
  return found.join("; ");
}

async function main() {
  const browser = await launch(HANG);
  let failed = 0;
  try {
    // BROWSER_ONLY=Windows runs the parts whose name holds "Windows", for a quick look.
    const wanted = (name) => !process.env.BROWSER_ONLY || name.includes(process.env.BROWSER_ONLY);
    for (const c of cases) {
      if (!wanted(c.name)) continue;
      const folder = freshFolder("movie");
      const file = path.join(folder, c.projector ? "game.exe" : "game.swf");
      fs.writeFileSync(file, c.projector ? projector(c.movie) : c.movie);
      for (const [name, bytes] of Object.entries(c.files || {})) {
        fs.mkdirSync(path.dirname(path.join(folder, name)), { recursive: true });
        fs.writeFileSync(path.join(folder, name), bytes);
      }
      const data = freshFolder("data");
      let writable = () => {};
      if (c.readOnly) writable = readOnly(folder);
      let served = file;
      if (c.linked) {
        served = path.join(freshFolder("shelf"), "linked.swf");
        fs.symlinkSync(file, served);
      }
      const server = await start(scoresWeb, served, [], { env: { ...process.env, XDG_DATA_HOME: data } });
      try {
        if (c.pages) {
          const results = await Promise.all(Array.from({ length: c.pages }, () => play(browser, server.address)));
          for (const result of results) assert.deepEqual(result.failures, [], "the pages ran without errors or refusals");
          c.check(folder, results, server);
        } else {
          const result = await play(browser, server.address);
          assert.deepEqual(result.failures, [], "the page ran without errors or refusals");
          await c.check(folder, result, server, data, browser);
        }
        console.log(`ok   ${c.name}`);
      } catch (error) {
        failed++;
        console.log(`FAIL ${c.name}: ${error.message}`);
      } finally {
        const { code } = await server.stop();
        writable();
        if (code !== 0) {
          failed++;
          console.log(`FAIL ${c.name}: scores-web ended with ${code} on SIGTERM`);
        }
      }
    }
    if (wanted("the player's page")) try {
      console.log(`ok   the player's page: ${await thePlayersPage(browser)}`);
    } catch (error) {
      failed++;
      console.log(`FAIL the player's page: ${error.message}`);
    }
    if (wanted("the shelf")) try {
      console.log(`ok   the shelf: ${await theShelf(browser)}`);
    } catch (error) {
      failed++;
      console.log(`FAIL the shelf: ${error.message}`);
    }
    if (wanted("the library")) try {
      console.log(`ok   the library: ${await theLibrary(browser)}`);
    } catch (error) {
      failed++;
      console.log(`FAIL the library: ${error.message}`);
    }
    if (wanted("the panel of tables")) try {
      console.log(`ok   the panel of tables: ${await thePanel(browser)}`);
    } catch (error) {
      failed++;
      console.log(`FAIL the panel of tables: ${error.message}`);
    }
    if (wanted("files of the folder opened as pages")) try {
      console.log(`ok   files of the folder opened as pages: ${await filesOfTheFolderRunNothing(browser)}`);
    } catch (error) {
      failed++;
      console.log(`FAIL files of the folder opened as pages: ${error.message}`);
    }
  } finally {
    await browser.close();
  }
  if (failed) process.exit(1);
}

main().catch((error) => {
  console.error(`browser: ${error.stack || error}`);
  process.exit(1);
});
