// How a shelf of many games answers: 2,000 games in 200 folders (a movie
// and nine other files each, as games ship), the first visit, later visits,
// a click, and what an opened game costs in memory and descriptors.
// Run through bench/shelf.
//
//   node shelf.js SCORES-WEB WORK
"use strict";

const fs = require("fs");
const path = require("path");
const { start } = require("../tests/web/server.js");
const { request } = require("../tests/web/http.js");

const [scoresWeb, work] = process.argv.slice(2).map((p) => path.resolve(p));
const FOLDERS = 200;
const GAMES_PER_FOLDER = 10;
const OPENED = 200;

function prepare() {
  const shelf = path.join(work, "shelf");
  fs.rmSync(shelf, { recursive: true, force: true });
  for (let f = 0; f < FOLDERS; f++) {
    for (let g = 0; g < GAMES_PER_FOLDER; g++) {
      const folder = path.join(shelf, `Reihe ${f}`, `Spiel ${g}`);
      fs.mkdirSync(folder, { recursive: true });
      fs.writeFileSync(path.join(folder, "spiel.swf"), Buffer.from("FWS\x06 a movie", "latin1"));
      for (let i = 0; i < 9; i++) fs.writeFileSync(path.join(folder, `bild${i}.jpg`), "");
    }
  }
  return shelf;
}

function held(pid) {
  const status = fs.readFileSync(`/proc/${pid}/status`, "utf8");
  const field = (name) => Number(new RegExp(`^${name}:\\s+(\\d+)`, "m").exec(status)[1]);
  return { rssKiB: field("VmRSS"), descriptors: fs.readdirSync(`/proc/${pid}/fd`).length, threads: field("Threads") };
}

async function timed(run) {
  const started = process.hrtime.bigint();
  const result = await run();
  return { ms: Number(process.hrtime.bigint() - started) / 1e6, result };
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function main() {
  const shelf = await start(scoresWeb, prepare());
  try {
    const page = () => request(shelf, "GET", `/${shelf.secret}/`);
    const first = await timed(page);
    const links = [...first.result.body.matchAll(/href="(\.scores-web\/play\/[^"]+)"/g)].map((m) => m[1]);
    const later = [];
    for (let i = 0; i < 5; i++) later.push((await timed(page)).ms);
    const before = held(shelf.child.pid);
    const clicks = [];
    for (const link of links.slice(0, OPENED)) {
      const click = await timed(() => request(shelf, "GET", `/${shelf.secret}/${link}`,
        { headers: { "Sec-Fetch-Site": "same-origin" } }));
      if (click.result.status !== 303) throw new Error(`a click answered ${click.result.status}`);
      clicks.push(click.ms);
    }
    const after = held(shelf.child.pid);
    console.log(`games listed:        ${links.length} in ${FOLDERS} folders (${FOLDERS * GAMES_PER_FOLDER * 11} entries)`);
    console.log(`first visit:         ${first.ms.toFixed(0)} ms`);
    console.log(`later visits:        ${median(later).toFixed(0)} ms (median of ${later.length})`);
    console.log(`a click:             ${median(clicks).toFixed(1)} ms (median of ${clicks.length}; slowest ${Math.max(...clicks).toFixed(1)} ms)`);
    console.log(`an opened game:      ${((after.rssKiB - before.rssKiB) / OPENED).toFixed(1)} KiB of memory, ` +
      `${((after.descriptors - before.descriptors) / OPENED).toFixed(1)} descriptors (${OPENED} opened)`);
    console.log(`threads:             ${before.threads} before, ${after.threads} after`);
  } finally {
    await shelf.stop();
  }
}

main().catch((error) => { console.error(error); process.exit(1); });
