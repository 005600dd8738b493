// Starts scores-web for a movie and gives its address, what it said on
// standard error, and a way to stop it.
"use strict";

const { spawn } = require("child_process");

function start(program, movie, args = [], options = {}) {
  return new Promise((resolve, reject) => {
    const child = spawn(program, [...args, movie], { stdio: ["ignore", "pipe", "pipe"], ...options });
    let out = "";
    let err = "";
    const exited = new Promise((done) => child.on("exit", (code, signal) => done({ code, signal })));
    child.stderr.on("data", (d) => { err += d; });
    child.stdout.on("data", (d) => {
      out += d;
      const line = out.split("\n");
      if (line.length > 1) {
        const address = line[0];
        const port = Number(new URL(address).port);
        resolve({
          address, port, child, exited,
          secret: new URL(address).pathname.split("/")[1],
          stderr: () => err,
          stop: async (signal = "SIGTERM") => { child.kill(signal); return exited; },
        });
      }
    });
    exited.then(({ code, signal }) => reject(new Error(`scores-web ended (${code ?? signal}) before it served: ${err.trim()}`)));
  });
}

module.exports = { start };
