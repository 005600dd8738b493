// Movies played by Ruffle in headless Chromium from scores-web, as the
// browser tests play them: a page played until its movie says "done", a
// table of movie cases, and a tab that records what the movie says.
"use strict";

const assert = require("assert/strict");
const fs = require("fs");
const path = require("path");
const { scoresWeb } = require("../browser_entry.js");
const { freshFolder, projector, readOnly } = require("../folders.js");
const { start } = require("../server.js");
const { step } = require("../steps.js");
const { newTab } = require("../watched_tabs.js");

// A movie's exec text: the tokens as the movie gives them, tab-separated.
const exec = (...tokens) => tokens.join("\t");

// Plays the page until the movie says "done": every fscommand it logged
// (seen:NAME values as seen), and the dialogs the page showed. The page is
// opened at the address, or by via (which may follow a link to it).
async function play(browser, address, { via = null } = {}) {
  const tab = await newTab(browser);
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
  await step("the movie says done", () => finished);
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

// A case of a movie played from a folder of its own: c.movie as game.swf
// (game.exe in a projector with c.projector), c.files beside it, the folder
// read-only with c.readOnly, served through a link with c.linked, played in
// c.pages pages at once; c.check(folder, result or results, server, data,
// browser) judges what the movie saw and what the folder holds.
function movieCase(c) {
  return [c.name, async (browser) => {
    const folder = freshFolder("movie");
    const file = path.join(folder, c.projector ? "game.exe" : "game.swf");
    fs.writeFileSync(file, c.projector ? projector(c.movie) : c.movie);
    for (const [name, bytes] of Object.entries(c.files || {})) {
      fs.mkdirSync(path.dirname(path.join(folder, name)), { recursive: true });
      fs.writeFileSync(path.join(folder, name), bytes);
    }
    const data = freshFolder("data");
    const writable = c.readOnly ? readOnly(folder) : () => {};
    let served = file;
    if (c.linked) {
      served = path.join(freshFolder("shelf"), "linked.swf");
      fs.symlinkSync(file, served);
    }
    let server;
    let ended;
    try {
      server = await start(scoresWeb, served, [], { env: { ...process.env, XDG_DATA_HOME: data } });
      if (c.pages) {
        const results = await Promise.all(Array.from({ length: c.pages }, () => play(browser, server.address)));
        for (const result of results) assert.deepEqual(result.failures, [], "the pages ran without errors or refusals");
        await c.check(folder, results, server);
      } else {
        const result = await play(browser, server.address);
        assert.deepEqual(result.failures, [], "the page ran without errors or refusals");
        await c.check(folder, result, server, data, browser);
      }
    } finally {
      ended = server && await server.stop();
      writable();
    }
    assert.equal(ended.code, 0, "scores-web ended with 0 on SIGTERM");
  }];
}

// A tab that records the movie's fscommands and every page error and
// console error (no console error is expected of the page or of Ruffle).
async function watchedTab(browser, viewport = { width: 1920, height: 1080 }) {
  const tab = await newTab(browser, { viewport });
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

module.exports = { exec, play, movieCase, watchedTab, withMovie };
