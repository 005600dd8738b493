// The panel that shows a game's tables to the player.
"use strict";

const assert = require("assert/strict");
const fs = require("fs");
const path = require("path");
const { gameMovie } = require("../../player/swf.js");
const { main } = require("../browser_entry.js");
const { freshFolder, programWrites } = require("../folders.js");
const { watchedTab, withMovie } = require("./play.js");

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
    await tab.screenshot({ path: path.join(freshFolder("screenshots"), "tables-1280x800.png") });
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

main([["the panel of tables", thePanel]]);
