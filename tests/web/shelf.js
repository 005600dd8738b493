// A shelf that no file or link in its folder can take down, and games that
// cost a socket, not threads: scores-web on a shelf, spoken to as a browser
// would, with what the process holds (threads, descriptors, peak memory)
// read from /proc. Each line printed gives the case and what was measured.
//
//   node shelf.js SCORES-WEB WORK
"use strict";

const assert = require("assert/strict");
const fs = require("fs");
const net = require("net");
const path = require("path");
const { start } = require("./server.js");
const { request, command, HANG } = require("./http.js");

const [scoresWeb, work] = process.argv.slice(2).map((p) => path.resolve(p));
const root = path.join(work, "shelf");

function fresh(name) {
  const folder = path.join(root, name);
  fs.rmSync(folder, { recursive: true, force: true });
  fs.mkdirSync(folder, { recursive: true });
  return folder;
}

function game(file) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, Buffer.from("FWS\x06 a movie", "latin1"));
}

// A projector whose end claims a movie of `length` bytes: a few KB on disk.
function sparseProjector(file, length) {
  const fd = fs.openSync(file, "w");
  fs.writeSync(fd, Buffer.from("MZFWS\x09", "latin1"), 0, 6, 0);
  const end = Buffer.alloc(8);
  end.writeUInt32LE(0xfa123456, 0);
  end.writeUInt32LE(length, 4);
  fs.writeSync(fd, end, 0, 8, 2 + length);
  fs.closeSync(fd);
}

// What the process holds now.
function held(pid) {
  const status = fs.readFileSync(`/proc/${pid}/status`, "utf8");
  const field = (name) => Number(new RegExp(`^${name}:\\s+(\\d+)`, "m").exec(status)[1]);
  return { threads: field("Threads"), peakKiB: field("VmHWM"), descriptors: fs.readdirSync(`/proc/${pid}/fd`).length };
}

// The paths of the games the shelf's page lists.
function listed(page) {
  const listing = /<script type="application\/json" id="listing">(.*?)<\/script>/s.exec(page);
  assert.ok(listing, page);
  return JSON.parse(listing[1]).groups.flatMap((group) => group.games.map((game) => game.path));
}

async function visit(shelf) {
  const page = await request(shelf, "GET", `/${shelf.secret}/`);
  assert.equal(page.status, 200, `the shelf's page: ${page.status} ${page.body.slice(0, 200)}`);
  return Buffer.from(page.body, "latin1").toString("utf8");
}

// A click on the game's link: its origin, as {port, secret}, or the answer.
async function click(shelf, name) {
  const answer = await request(shelf, "GET", `/${shelf.secret}/.scores-web/play/${encodeURIComponent(name)}`,
    { headers: { "Sec-Fetch-Site": "same-origin" } });
  if (answer.status !== 303) return { answer };
  const url = new URL(answer.headers.location);
  return { port: Number(url.port), secret: url.pathname.split("/")[1] };
}

// The first bytes of a served file, and the connection dropped: a browser
// that stops a download.
function firstBytes(site, name, count) {
  return new Promise((resolve, reject) => {
    const socket = net.connect({ port: site.port, host: "127.0.0.1" });
    let got = Buffer.alloc(0);
    const timer = setTimeout(() => { socket.destroy(); reject(new Error(`${name}: nothing came`)); }, HANG);
    socket.on("connect", () => socket.write(`GET /${site.secret}/${name} HTTP/1.1\r\nHost: 127.0.0.1:${site.port}\r\n\r\n`));
    socket.on("data", (d) => {
      got = Buffer.concat([got, d]);
      if (got.length >= count) { clearTimeout(timer); socket.destroy(); resolve(got); }
    });
    socket.on("error", reject);
    socket.on("close", () => { clearTimeout(timer); resolve(got); });
  });
}

async function entryLands(site, folder, name) {
  const done = await command(site, `scores.exe\ths_eintrag\tt.txt\t${name}\t5`);
  assert.equal(done.status, 200, `the entry: ${done.status} ${done.body}`);
  assert.match(fs.readFileSync(path.join(folder, "t.txt"), "latin1"), new RegExp(`&n1=${name}&p1=5&`));
}

async function withShelf(folder, run, { limit = null } = {}) {
  const args = limit ? ["-c", `ulimit -n ${limit} && exec "$0" "$@"`, scoresWeb] : [];
  const data = fresh("data");
  const shelf = await start(limit ? "/bin/sh" : scoresWeb, folder, args, { env: { ...process.env, XDG_DATA_HOME: data } });
  try {
    return await run(shelf);
  } finally {
    const { code } = await shelf.stop();
    assert.equal(code, 0, `scores-web ended with ${code} on SIGTERM`);
  }
}

// Peak memory a server may reach here; a sanitizer's build needs far more
// than the program itself.
const PEAK_KIB = (process.env.SCORES_SANITIZE ? 512 : 64) * 1024;

async function sparseProjectors() {
  const folder = fresh("sparse");
  for (const n of [1, 2, 3]) sparseProjector(path.join(folder, `huge${n}.exe`), 1500000000);
  return withShelf(folder, async (shelf) => {
    const page = await visit(shelf);
    for (const n of [1, 2, 3]) {
      assert.ok(listed(page).includes(`huge${n}.exe`), page);
      const site = await click(shelf, `huge${n}.exe`);
      assert.ok(site.port, `huge${n}.exe: ${JSON.stringify(site.answer)}`);
      const movie = await firstBytes(site, "movie.swf", 1 << 20);
      assert.match(movie.toString("latin1"), /^HTTP\/1\.1 200 [^]*\r\n\r\nFWS\x09/);
      assert.equal((await request(site, "GET", `/${site.secret}/`)).status, 200);
    }
    const { peakKiB } = held(shelf.child.pid);
    assert.ok(peakKiB < PEAK_KIB, `peak memory ${peakKiB} KiB`);
    return `each of three 1.5 GB projectors answers; peak memory ${Math.round(peakKiB / 1024)} MiB (bound ${PEAK_KIB / 1024})`;
  });
}

async function fourHundredGames() {
  const folder = fresh("many");
  const names = Array.from({ length: 400 }, (_, i) => `g${String(i).padStart(3, "0")}/game.swf`);
  for (const name of names) game(path.join(folder, name));
  return withShelf(folder, async (shelf) => {
    await visit(shelf);
    const before = held(shelf.child.pid);
    const sites = [];
    for (const name of names) {
      const site = await click(shelf, name);
      assert.ok(site.port, `${name}: ${JSON.stringify(site.answer)}`);
      sites.push(site);
    }
    const after = held(shelf.child.pid);
    assert.equal(after.threads, before.threads, "threads stay as they were");
    const perGame = (after.descriptors - before.descriptors) / names.length;
    assert.ok(perGame <= 2.1, `descriptors per game: ${perGame}`);
    await entryLands(sites[0], path.join(folder, "g000"), "Erste");
    await entryLands(sites[399], path.join(folder, "g399"), "Letzte");
    return `threads ${before.threads} before and after 400 games; descriptors ${before.descriptors} -> ` +
      `${after.descriptors} (${perGame} per game); peak memory ${before.peakKiB} -> ${after.peakKiB} KiB; ` +
      "entries into the first and the last land";
  });
}

async function linkToRoot() {
  const folder = fresh("root-link");
  game(path.join(folder, "one.swf"));
  fs.symlinkSync("/", path.join(folder, "root"));
  return withShelf(folder, async (shelf) => {
    const started = Date.now();
    const page = await visit(shelf);
    const took = Date.now() - started;
    assert.ok(listed(page).includes("one.swf"));
    for (const pseudo of ["root/proc/", "root/sys/", "root/dev/"]) {
      assert.ok(!listed(page).some((game) => game.startsWith(pseudo)), `${pseudo} is listed`);
    }
    // Other requests are answered while a visit's scan runs.
    const again = request(shelf, "GET", `/${shelf.secret}/`);
    const css = await request(shelf, "GET", `/${shelf.secret}/.scores-web/shelf.css`);
    assert.equal(css.status, 200);
    assert.equal((await again).status, 200);
    return `the visit answers (${took} ms), no /proc, /sys or /dev entry listed` +
      (page.includes("aufgehört") ? "; the page says the scan stopped at its bound" : "");
  });
}

async function outOfDescriptors() {
  const folder = fresh("limit");
  const names = Array.from({ length: 120 }, (_, i) => `g${String(i).padStart(3, "0")}/game.swf`);
  for (const name of names) game(path.join(folder, name));
  return withShelf(folder, async (shelf) => {
    await visit(shelf);
    const opened = [];
    let refusal = null;
    for (const name of names) {
      const site = await click(shelf, name);
      if (!site.port) { refusal = site.answer; break; }
      opened.push(site);
    }
    assert.ok(refusal, `all ${names.length} games opened under a limit of 250 descriptors`);
    assert.equal(refusal.status, 503);
    assert.match(Buffer.from(refusal.body, "latin1").toString("utf8"), /Zu viele Spiele sind offen/);
    assert.ok(opened.length > 0, "not one game opened");
    await entryLands(opened[0], path.join(folder, "g000"), "Erste");
    await entryLands(opened.at(-1), path.join(folder, names[opened.length - 1].split("/")[0]), "Letzte");
    assert.ok(listed(await visit(shelf)).includes("g000/game.swf"));
    return `${opened.length} games opened under a limit of 250 descriptors, then the page's sentence; ` +
      "entries into the games already open land, and the shelf still lists";
  }, { limit: 250 });
}

// An image or a link on another page makes the browser ask for a play link
// too: it starts nothing.
async function playFromElsewhere() {
  const folder = fresh("elsewhere");
  game(path.join(folder, "one.swf"));
  return withShelf(folder, async (shelf) => {
    await visit(shelf);
    const said = [];
    for (const site of ["cross-site", "same-site", null]) {
      const answer = await request(shelf, "GET", `/${shelf.secret}/.scores-web/play/one.swf`,
        { headers: { "Sec-Fetch-Site": site } });
      assert.equal(answer.status, 403, `Sec-Fetch-Site ${site}`);
      said.push(`${site ?? "none sent"} ${answer.status}`);
    }
    assert.ok(!shelf.stderr().includes("plays on an origin of its own"), shelf.stderr());
    assert.ok((await click(shelf, "one.swf")).port, "the shelf's own page starts it");
    return `${said.join(", ")}; no game started; from the shelf's own page it starts`;
  });
}

// Each folder belongs to the nearest game at or above it: a movie beside
// another game's folder writes nothing into it, while a CD game writes
// beside its own data movie, which is no game of the shelf.
async function gamesOwnTheirFolders() {
  const folder = fresh("owners");
  game(path.join(folder, "x.swf"));
  game(path.join(folder, "Pacman", "pacman.swf"));
  const table = "&n1=Pac&p1=900&d1=\r\n";
  fs.writeFileSync(path.join(folder, "Pacman", "t.txt"), table);
  fs.symlinkSync("Pacman", path.join(folder, "zu-pacman"));
  fs.mkdirSync(path.join(folder, "CD", "daten"), { recursive: true });
  const movie = Buffer.from("FWS\x06 a CD's movie", "latin1");
  const length = Buffer.alloc(4);
  length.writeUInt32LE(movie.length);
  fs.writeFileSync(path.join(folder, "CD", "START.EXE"),
    Buffer.concat([Buffer.from("MZ"), movie, Buffer.from([0x56, 0x34, 0x12, 0xfa]), length]));
  game(path.join(folder, "CD", "daten", "intro.swf"));
  return withShelf(folder, async (shelf) => {
    assert.deepEqual(listed(await visit(shelf)).sort(), ["CD/START.EXE", "Pacman/pacman.swf", "x.swf"]);
    const x = await click(shelf, "x.swf");
    const said = [];
    for (const name of ["Pacman/t.txt", "pacman\\t.txt", "zu-pacman/t.txt", "Pacman/neu.txt"]) {
      for (const exec of [["hs_eintrag", name, "x", "5"], ["hs_reset", name], ["hs_check", name]]) {
        const outcome = JSON.parse((await command(x, ["scores.exe", ...exec].join("\t"))).body);
        assert.equal(outcome.dialogs[0] && outcome.dialogs[0].text, "Dateizugriff verweigert.", exec.join(" "));
        assert.match(outcome.notice, /einem anderen Spiel/);
      }
      said.push(`${name} refused`);
    }
    assert.equal(fs.readFileSync(path.join(folder, "Pacman", "t.txt"), "latin1"), table);
    assert.ok(!fs.existsSync(path.join(folder, "Pacman", "neu.txt")));
    // Its own folder and one no game owns are its own.
    assert.equal(JSON.parse((await command(x, "scores.exe\ths_reset\tbilder\\t.txt")).body).dialogs.length, 1,
      "bilder does not exist: the command itself reports");
    fs.mkdirSync(path.join(folder, "bilder"));
    for (const name of ["t.txt", "bilder/t.txt"]) {
      assert.deepEqual(JSON.parse((await command(x, `scores.exe\ths_reset\t${name}`)).body),
        { ran: true, dialogs: [], notice: null }, name);
    }
    const cd = await click(shelf, "CD/START.EXE");
    assert.deepEqual(JSON.parse((await command(cd, "scores.exe\ths_eintrag\tdaten\\highscore.txt\tAnna\t7")).body),
      { ran: true, dialogs: [], notice: null });
    assert.match(fs.readFileSync(path.join(folder, "CD", "daten", "highscore.txt"), "latin1"), /^&n1=Anna&p1=7&/);
    // The CD game still loads its own data movie.
    assert.equal((await request(cd, "GET", `/${cd.secret}/daten/intro.swf`)).status, 200);
    return `${said.join(", ")} (as hs_eintrag, hs_reset and hs_check); x writes t.txt and bilder/t.txt; ` +
      "CD/daten/intro.swf not listed, CD/START.EXE writes daten/highscore.txt and loads daten/intro.swf";
  });
}

async function main() {
  let failed = 0;
  for (const [name, run] of [
    ["three sparse projectors of 1.5 GB", sparseProjectors],
    ["400 games opened", fourHundredGames],
    ["a link to / in the shelf", linkToRoot],
    ["a descriptor limit reached", outOfDescriptors],
    ["a play link asked for by another page", playFromElsewhere],
    ["games own their folders: none writes into another's, a CD game beside its data", gamesOwnTheirFolders],
  ]) {
    try {
      console.log(`ok   ${name}: ${await run()}`);
    } catch (error) {
      failed++;
      console.log(`FAIL ${name}: ${error.message}`);
    }
  }
  if (failed) process.exit(1);
}

main().catch((error) => { console.error(error); process.exit(1); });
