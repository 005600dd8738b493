// The keys and clicks of a player: full screen at the first click or key,
// a report that owns the keys while open, and a first click on the movie
// that acts. Screenshots go to WORK/screenshots.
"use strict";

const assert = require("assert/strict");
const fs = require("fs");
const path = require("path");
const { buttonMovie, scriptedMovie } = require("../../player/swf.js");
const { main } = require("../browser_entry.js");
const { freshFolder } = require("../folders.js");
const { until } = require("../steps.js");
const { colours, white } = require("./picture.js");
const { exec, watchedTab, withMovie } = require("./play.js");

const shots = freshFolder("screenshots");

const full = scriptedMovie([[["fullscreen", "true"]], [["tick", ""]]], 1, { keyDown: [["pressed", ""]] });

// Two reports at the start; the movie enters a score at every key, as a
// game's Enter handler may. Enter closes the first report and Escape the
// second, and neither key reaches the movie; then the keys are the
// movie's again.
const reporting = scriptedMovie([[["exec", exec("scores.exe", "hs_eintrag", "r.txt", "Anna", "viel")],
  ["exec", exec("scores.exe", "hs_eintrag", "r.txt", "Bob", "wenig")], ["tick", ""]], [["tick", ""]]], 1,
  { keyDown: [["exec", exec("scores.exe", "hs_eintrag", "keyed.txt", "Key", "1")], ["pressed", ""]] });

main([
  ["full screen asked for at the start: at the first click, and at the first key, which the movie gets too",
  (browser) => withMovie("full.swf", full, async (server) => {
    const seen = [];
    for (const gesture of ["click", "key"]) {
      const { tab, said, errors } = await watchedTab(browser);
      await tab.goto(server.address);
      await until("the movie's first tick", () => said.includes("tick"));
      assert.equal(await tab.evaluate(() => document.fullscreenElement), null, "full screen before any click or key");
      if (gesture === "click") {
        await tab.mouse.click(960, 540);
      } else {
        // The player has the focus, as after a click on it.
        await tab.locator("ruffle-player").focus();
        await tab.keyboard.press("a");
      }
      await until(`full screen after the ${gesture}`, () => tab.evaluate(() => document.fullscreenElement !== null));
      if (gesture === "key") await until("the movie gets the key", () => said.includes("pressed")); // too
      assert.deepEqual(errors, []);
      await tab.close();
      seen.push(`full screen at the first ${gesture}`);
    }
    return `fullscreen at the start: none before a click or key; ${seen.join(", ")}, and the movie got the key`;
  })],
  ["two reports at the start: Enter closes the first and Escape the second, neither reaches the movie, " +
    "then its keys do",
  (browser) => withMovie("reports.swf", reporting, async (server, folder) => {
    const { tab, said, errors } = await watchedTab(browser, { width: 1024, height: 700 });
    await tab.goto(server.address);
    const report = tab.locator("#report");
    await until("the first report", () => report.evaluate((dialog) => dialog.open));
    assert.match(await tab.locator("#text").innerText(), /'viel' ist kein/);
    await tab.screenshot({ path: path.join(shots, "report-owns-the-keys.png") });
    await tab.keyboard.press("Enter");
    await until("the second report", async () => /'wenig' ist kein/.test(await tab.locator("#text").innerText()));
    assert.equal(await report.evaluate((dialog) => dialog.open), true, "the second report follows the first");
    await tab.mouse.click(20, 20); // outside the report: nobody's
    await tab.keyboard.press("Escape");
    await until("the report closed by Escape", async () => !(await report.evaluate((dialog) => dialog.open)));
    assert.ok(!said.includes("pressed"), "a key reached the movie while a report was open");
    assert.ok(!fs.existsSync(path.join(folder, "keyed.txt")), "the movie made an entry at a report's key");
    // The keys are the movie's again.
    await tab.keyboard.press("a");
    await until("the movie gets a key after the reports", () => said.includes("pressed"));
    assert.ok(fs.existsSync(path.join(folder, "keyed.txt")));
    assert.deepEqual(errors, []);
    await tab.close();
    return "reports: Enter closed the first, Escape the second, neither reached the movie; then its keys did";
  })],
  // A player's first click on the movie's button acts: the pointer comes
  // in from outside the movie, as a hand moves it, and one click presses
  // and releases the button. (Where the browser draws without a graphics
  // card, as here, Ruffle raises a notice over the movie at the first
  // pointer over it, which took that click.)
  ["a player's first click on the movie's button presses and releases it",
  (browser) => withMovie("button.swf", buttonMovie(), async (server) => {
    const { tab, said, errors } = await watchedTab(browser, { width: 1100, height: 800 });
    await tab.goto(server.address);
    await until("the movie is ready", () => said.includes("ready"));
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
    await until("the movie hears the mouse released", () => said.includes("mouseup"));
    await tab.evaluate(() => 0); // what the movie said with the mouse's release has arrived
    assert.deepEqual(said.slice(said.indexOf("ready") + 1).sort(), ["mouseup", "press", "release"]);
    assert.deepEqual(errors, []);
    await tab.close();
    return `the first click pressed and released the movie's button (Ruffle's notice ${raised ? "raised, not shown" : "not raised"})`;
  })],
]);
