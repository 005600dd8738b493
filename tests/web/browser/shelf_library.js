// A shelf as a player's library of games.
"use strict";

const assert = require("assert/strict");
const fs = require("fs");
const path = require("path");
const { scriptedMovie } = require("../../player/swf.js");
const { main, scoresWeb } = require("../browser_entry.js");
const { freshFolder, projector } = require("../folders.js");
const { start } = require("../server.js");
const { until } = require("../steps.js");
const { newTab } = require("../watched_tabs.js");
const { watchedTab } = require("./play.js");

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
  const shots = freshFolder("screenshots");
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
    await until("the game found by the search starts", () => said.includes("started"));
    // Back in the tab's history: the shelf again.
    await tab.goBack();
    await tab.waitForURL(server.address);
    await tab.locator("#search").waitFor();
    // Another game, and back by the page's own button.
    await tab.locator("#search").fill("");
    await tab.locator("#groups a.game", { hasText: /^Rennen$/ }).click();
    await tab.waitForURL(/#shelf$/);
    await until("the second game starts", () => said.filter((command) => command === "started").length === 2);
    await tab.locator("#tables summary").click();
    await tab.locator("#to-shelf").click();
    await tab.waitForURL(server.address);
    assert.deepEqual(errors, []);
    await tab.close();
    // Started again: a new address, the games played last on top.
    await server.stop();
    server = await start(scoresWeb, shelf, [], env);
    const again = await newTab(browser, { viewport: { width: 1024, height: 768 } });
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

// A shelf of the home: a movie downloaded straight into it is listed with
// why it does not start, and is no link; Enter in the search passes it by.
async function aGameInTheHome(browser) {
  const home = freshFolder("home");
  const movie = scriptedMovie([[["started", ""]], [["tick", ""]]], 1);
  fs.writeFileSync(path.join(home, "Download.swf"), movie);
  fs.mkdirSync(path.join(home, "Spiele", "Pacman"), { recursive: true });
  fs.writeFileSync(path.join(home, "Spiele", "Pacman", "Pacman.swf"), movie);
  const server = await start(scoresWeb, home, [], { env: { ...process.env, HOME: home, XDG_DATA_HOME: freshFolder("home-data") } });
  try {
    const { tab, said, errors } = await watchedTab(browser, { width: 1024, height: 700 });
    await tab.goto(server.address);
    assert.deepEqual(await tab.locator("#groups a.game").allInnerTexts(), ["Pacman"]);
    const refused = tab.locator("#groups a.refused");
    assert.equal(await refused.count(), 1);
    assert.match(await refused.innerText(), /^Download\s+Liegt im persönlichen Ordner oder darüber/);
    assert.equal(await refused.getAttribute("href"), null, "a refused game is a link");
    await tab.screenshot({ path: path.join(freshFolder("screenshots"), "shelf-game-in-the-home.png") });
    // Narrowed to it, the search has no game for Enter to open.
    await tab.locator("#search").fill("download");
    assert.equal(await tab.locator("a.game:visible").count(), 0);
    assert.equal(await refused.isVisible(), true);
    await tab.keyboard.press("Enter");
    await tab.locator("#search").fill("pacman");
    await tab.keyboard.press("Enter");
    await until("the game found by the search starts", () => said.includes("started"));
    assert.deepEqual(errors, []);
    await tab.close();
    return "Download listed with \"Liegt im persönlichen Ordner oder darüber ...\", no link, Enter passed it by; " +
      "Pacman in its own folder plays";
  } finally {
    await server.stop();
  }
}

main([["the library", theLibrary], ["a game in the home: listed with why, never started", aGameInTheHome]]);
