// A hang planted for hang_is_named.js, not an entry of its own: the movie's
// exec is refused with a notice, and the case then waits for a notice that
// never comes, a step whose bound is ten seconds instead of minutes.
"use strict";

const { scriptedMovie } = require("../../player/swf.js");
const { main } = require("../browser_entry.js");
const { until } = require("../steps.js");
const { exec, watchedTab, withMovie } = require("./play.js");

const refused = scriptedMovie([[["exec", exec("sh", "-c", "touch x")]], [["tick", ""]]], 1);

main([
  ["a notice that never comes", (browser) => withMovie("planted.swf", refused, async (server) => {
    const { tab, said } = await watchedTab(browser);
    await tab.goto(server.address);
    await until("the movie's first tick", () => said.includes("tick"));
    await until("the notice „Spielstand gespeichert“",
      async () => /Spielstand gespeichert/.test(await tab.locator("#notice").innerText()), { bound: 10000 });
  })],
]);
