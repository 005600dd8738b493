// Headless Chromium as the browser tests start it: Debian's, with nothing
// that reaches for the network beyond this machine (the closed network
// would refuse it, many times at each start).
"use strict";

const { chromium } = require("playwright-core");

function launch(timeout) {
  return chromium.launch({
    timeout,
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync"],
  });
}

module.exports = { launch };
