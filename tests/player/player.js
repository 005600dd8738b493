// Loads files that the real program wrote into a real Flash player (Ruffle
// in Debian's Chromium, headless) and gives, for each movie, every variable
// the movie saw.
//
//   see(folder, ["t1.txt", "t1.txt:codepage", "as3:t1.txt", ...], as3Movie)
//
// The folder holds the files; ":codepage" makes the ActionScript 2 movie set
// System.useCodepage = true before it loads the file; "as3:" loads the file
// with the ActionScript 3 movie as3Movie (a compiled As3Reader.hx). Only
// 127.0.0.1 is served: the page, Ruffle, the movies and the files.
"use strict";

const fs = require("fs");
const http = require("http");
const path = require("path");
const { chromium } = require("playwright-core");
const { movie } = require("./swf.js");

const ruffle = path.dirname(require.resolve("@ruffle-rs/ruffle/package.json"));
const types = { ".js": "text/javascript", ".wasm": "application/wasm", ".html": "text/html", ".swf": "application/x-shockwave-flash" };

const page = `<!doctype html><html><body><div id="stage"></div>
<script src="/ruffle/ruffle.js"></script>
<script>
  window.RufflePlayer.config = { autoplay: "on", unmuteOverlay: "hidden", splashScreen: false, logLevel: "${process.env.PLAYER_DEBUG ? "info" : "error"}" };
  window.events = [];
  window.play = (url, parameters) => {
    const player = window.RufflePlayer.newest().createPlayer();
    document.getElementById("stage").replaceChildren(player);
    player.onFSCommand = (command, args) => {
      window.events.push([command, String(args)]);
      return true;
    };
    window.events = [];
    player.load({ url, parameters, allowScriptAccess: true });
  };
</script></body></html>`;

function serve(folder, as3Movie, request, response) {
  const url = new URL(request.url, "http://127.0.0.1");
  let body;
  let type = "text/plain";
  if (url.pathname === "/") {
    body = page;
    type = types[".html"];
  } else if (url.pathname === "/as3.swf") {
    body = fs.readFileSync(as3Movie);
    type = types[".swf"];
  } else if (url.pathname.endsWith(".swf")) {
    // The movies lie beside the files, as a movie lies beside its tables.
    const [file, variant] = decodeURIComponent(url.pathname.slice(1)).replace(/\.swf$/, "").split(":");
    body = movie(file, { codepage: variant === "codepage" });
    type = types[".swf"];
  } else if (url.pathname.startsWith("/ruffle/")) {
    const file = path.join(ruffle, path.basename(url.pathname));
    if (fs.existsSync(file)) {
      body = fs.readFileSync(file);
      type = types[path.extname(file)] || type;
    }
  } else {
    // A file the program wrote, loaded by the movie from beside itself.
    const file = path.join(folder, path.basename(decodeURIComponent(url.pathname)));
    if (fs.existsSync(file)) body = fs.readFileSync(file);
  }
  if (body === undefined) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, { "Content-Type": type }).end(body);
}

async function see(folder, requests, as3Movie) {
  const server = http.createServer((request, response) => serve(folder, as3Movie, request, response));
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const base = `http://127.0.0.1:${server.address().port}`;
  // The waits only catch a hang: a movie takes seconds on a quiet machine,
  // and Ruffle may take a minute to start on a busy one.
  const hang = Number(process.env.PLAYER_TIMEOUT_MS || 300000);
  const browser = await chromium.launch({
    timeout: hang,
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync"],
  });
  const results = {};
  try {
    const tab = await browser.newPage();
    tab.setDefaultTimeout(hang);
    if (process.env.PLAYER_DEBUG) tab.on("console", (m) => console.error(`console: ${m.text()}`));
    await tab.goto(base + "/");
    for (const request of requests) {
      const as3 = request.startsWith("as3:");
      const url = as3 ? "/as3.swf" : `/${encodeURIComponent(request)}.swf`;
      await tab.evaluate(([url, parameters]) => window.play(url, parameters), [url, as3 ? { file: request.slice(4) } : {}]);
      try {
        await tab.waitForFunction(() => window.events.some(([command]) => command === "done"), null, { timeout: hang });
      } catch (error) {
        const seen = await tab.evaluate(() => window.events.slice(0, 5));
        throw new Error(`${request}: the movie did not finish; its first reports: ${JSON.stringify(seen)}`);
      }
      const events = await tab.evaluate(() => window.events);
      const seen = { loaded: undefined, vars: {} };
      for (const [command, value] of events) {
        if (["loaded", "codepage", "text", "urlvariables", "without_first"].includes(command)) seen[command] = value;
        if (command.startsWith("var:")) seen.vars[command.slice(4)] = value;
      }
      delete seen.vars.onLoad; // the movie's own handler
      results[request] = seen;
    }
  } finally {
    await browser.close();
    server.close();
  }
  return results;
}

module.exports = { see };
