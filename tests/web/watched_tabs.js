// Every tab a browser test opens is watched: the last request it made and
// its answer, the last thing its movie said and the last error. When a case
// fails, each tab still open tells where it stood, with the page's notice and open
// report, so that a hang shows what the page was waiting for.
"use strict";

const { BOUND, sleep } = require("./steps.js");

const watched = new Map();

// A request's address without the origin and the page's secret.
const shown = (url) => {
  const { pathname, search } = new URL(url);
  return decodeURIComponent(pathname.replace(/^\/[0-9a-f]{32,}\//, "/")) + search;
};

// A new tab of the browser or of a context (a browser's profile), watched,
// whose waits end only at the steps' bound.
async function newTab(where, options = {}) {
  const tab = await where.newPage(options);
  tab.setDefaultTimeout(BOUND);
  const last = { request: "none", said: "nothing", error: "none" };
  const answers = new WeakMap();
  let request = null;
  const describe = () => {
    if (!request) return;
    last.request = `${request.method()} ${shown(request.url())} ${answers.get(request) || "(no answer yet)"}`;
  };
  tab.on("request", (sent) => { request = sent; describe(); });
  tab.on("response", (response) => { answers.set(response.request(), `→ ${response.status()}`); describe(); });
  tab.on("requestfailed", (failed) => { answers.set(failed, `failed: ${failed.failure().errorText}`); describe(); });
  tab.on("console", (message) => {
    const match = /^fscommand (\S+)/.exec(message.text());
    if (match) last.said = match[1];
    if (message.type() === "error") last.error = message.text();
  });
  tab.on("pageerror", (error) => { last.error = String(error); });
  tab.on("close", () => watched.delete(tab));
  watched.set(tab, last);
  return tab;
}

// What each open tab shows and did last, a line each; a page that does not
// answer within seconds is said to be so.
async function whereTabsStand() {
  const lines = [];
  for (const [tab, last] of watched) {
    const page = await Promise.race([
      tab.evaluate(() => {
        const notice = document.getElementById("notice");
        const report = document.getElementById("report");
        return {
          notice: notice && notice.textContent ? notice.textContent + (notice.hidden ? " (hidden by now)" : "") : "none",
          report: report && report.open ? document.getElementById("text").textContent : "none",
        };
      }).catch((error) => ({ notice: `unknown (${error.message.split("\n")[0]})`, report: "unknown" })),
      sleep(5000).then(() => ({ notice: "unknown (the page did not answer)", report: "unknown" })),
    ]);
    lines.push(`  tab ${shown(tab.url())}: the page's last notice: ${page.notice}; open report: ${page.report}; ` +
      `last request: ${last.request}; its movie said last: ${last.said}; last error: ${last.error}`);
  }
  return lines.length ? lines.join("\n") : "  no tab was open";
}

// Closes every tab still open, so that what waits on one ends.
async function closeTabs() {
  await Promise.all([...watched.keys()].map((tab) => tab.close().catch(() => {})));
}

module.exports = { newTab, whereTabsStand, closeTabs };
