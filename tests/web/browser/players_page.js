// What a player sees around the movie: a loading word from the first moment,
// the stage filling the window, the tab titled with the movie, a notice for
// a refused exec, an ended game that stops, and a plain word when the server
// has gone. Screenshots go to WORK/screenshots.
"use strict";

const assert = require("assert/strict");
const fs = require("fs");
const path = require("path");
const { gameMovie, scriptedMovie } = require("../../player/swf.js");
const { main } = require("../browser_entry.js");
const { freshFolder } = require("../folders.js");
const { until } = require("../steps.js");
const { colours, near, fitted, dark, white } = require("./picture.js");
const { exec, watchedTab, withMovie } = require("./play.js");

const shots = freshFolder("screenshots");
const loaded = scriptedMovie([[["exec", exec("sh", "-c", "touch x")]], [["tick", ""]]], 1);

const quitting = scriptedMovie([[["tick", ""]], [["tick", ""]], [["quit", ""]], [["tick", ""]]], 3);

const entering = gameMovie({ execs: [exec("scores.exe", "hs_eintrag", "t.txt", "Anna", "5")] });

main([
  ["the page around the movie: a loading word with its name, the stage filling the window, " +
    "the tab's title, a notice for a refused exec, the panel's button beside the movie",
  (browser) => withMovie("Mein Spiel.swf", loaded, async (server) => {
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
    await until("the movie's first tick", () => said.includes("tick"));
    await tab.locator("#loading").waitFor({ state: "hidden" });
    // 550 x 400 fills 1920 x 1080 as 1485 x 1080, centred, with the panel's
    // button beside it.
    const box = await tab.locator("ruffle-player").boundingBox();
    assert.ok(near(box.height, 1080) && near(box.width, 1485) && near(box.x, (1920 - box.width) / 2), JSON.stringify(box));
    const shot = await tab.screenshot({ path: path.join(shots, "playing-1920x1080.png") });
    const across = await colours(browser, shot, [[100, 540], [960, 540], [1820, 540]]);
    assert.ok(dark(across[0]) && white(across[1]) && dark(across[2]), JSON.stringify(across));
    await tab.setViewportSize({ width: 800, height: 1000 });
    await until("the movie fitted to 800 x 1000", async () => fitted(await tab.locator("ruffle-player").boundingBox(), 800, 1000));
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
      await until(`the movie fitted to ${width} x ${height}`,
        async () => fitted(await tab.locator("ruffle-player").boundingBox(), width, height));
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
  })],
  ["a game that quits: the movie gone, no frame after it, and it starts again",
  (browser) => withMovie("quit.swf", quitting, async (server) => {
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
    await until("the movie started again quits again", () => said.filter((command) => command === "quit").length === 2);
    assert.deepEqual(errors, []);
    await tab.close();
    return "quit: the movie gone, no frame after it, \"Das Spiel ist zu Ende.\", and it starts again";
  })],
  ["the server gone: the dialog says the entry was not kept, without the address",
  (browser) => withMovie("game.swf", entering, async (server, folder) => {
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
  })],
]);
