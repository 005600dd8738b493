// Starts scores-web for a movie and gives its address, what it said on
// standard error, and a way to stop it. A server that never says its
// address, or never ends after its signal, fails within the steps' bound
// instead of holding the test.
"use strict";

const { spawn } = require("child_process");
const { BOUND } = require("./steps.js");

const running = new Set();

function start(program, movie, args = [], options = {}) {
  return new Promise((resolve, reject) => {
    const child = spawn(program, [...args, movie], { stdio: ["ignore", "pipe", "pipe"], ...options });
    running.add(child);
    let out = "";
    let err = "";
    const exited = new Promise((done) => child.on("exit", (code, signal) => { running.delete(child); done({ code, signal }); }));
    const silent = setTimeout(() => {
      child.kill("SIGKILL");
      reject(new Error(`scores-web said no address in ${BOUND / 1000} s: ${err.trim()}`));
    }, BOUND);
    child.stderr.on("data", (d) => { err += d; });
    child.stdout.on("data", (d) => {
      out += d;
      const line = out.split("\n");
      if (line.length > 1) {
        clearTimeout(silent);
        const address = line[0];
        const port = Number(new URL(address).port);
        resolve({
          address, port, child, exited,
          secret: new URL(address).pathname.split("/")[1],
          stderr: () => err,
          stop: (signal = "SIGTERM") => stop(child, exited, signal),
        });
      }
    });
    exited.then(({ code, signal }) => {
      clearTimeout(silent);
      reject(new Error(`scores-web ended (${code ?? signal}) before it served: ${err.trim()}`));
    });
  });
}

// Sends the signal and gives how the server ended; one still running after
// the bound is killed and said to have hung.
async function stop(child, exited, signal) {
  child.kill(signal);
  let timer;
  const hung = new Promise((_, reject) => {
    timer = setTimeout(() => {
      child.kill("SIGKILL");
      reject(new Error(`scores-web did not end within ${BOUND / 1000} s of ${signal}`));
    }, BOUND);
  });
  return Promise.race([exited, hung]).finally(() => clearTimeout(timer));
}

// Kills what a failed case left running.
function killAll() {
  for (const child of running) child.kill("SIGKILL");
}

module.exports = { start, killAll };
