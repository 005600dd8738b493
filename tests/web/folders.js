// Folders and files the browser tests lay out in their entry's own folder.
"use strict";

const fs = require("fs");
const path = require("path");
const { execFileSync } = require("child_process");
const { scores, work } = require("./browser_entry.js");

function freshFolder(name) {
  const folder = path.join(work, name);
  fs.rmSync(folder, { recursive: true, force: true });
  fs.mkdirSync(folder, { recursive: true });
  return folder;
}

// What the program itself writes for the same command, in a folder of its own.
function programWrites(args, file) {
  const folder = freshFolder("program-" + file);
  execFileSync(scores, args, { cwd: folder });
  return fs.readFileSync(path.join(folder, file));
}

// A projector as the test makes one: a stub, the movie, the marker and the
// movie's length.
function projector(movie) {
  const length = Buffer.alloc(4);
  length.writeUInt32LE(movie.length);
  return Buffer.concat([Buffer.from("MZ" + "stub ".repeat(200)), movie, Buffer.from([0x56, 0x34, 0x12, 0xfa]), length]);
}

// The folder made read-only until the function given back is called: for
// root (whom no mode stops) a read-only bind mount over itself, for another
// user modes 0555 and 0444.
function readOnly(folder) {
  if (process.getuid() === 0) {
    execFileSync("mount", ["--bind", folder, folder]);
    execFileSync("mount", ["-o", "remount,bind,ro", folder]);
    return () => execFileSync("umount", [folder]);
  }
  const files = fs.readdirSync(folder);
  for (const name of files) fs.chmodSync(path.join(folder, name), 0o444);
  fs.chmodSync(folder, 0o555);
  return () => {
    fs.chmodSync(folder, 0o755);
    for (const name of files) fs.chmodSync(path.join(folder, name), 0o644);
  };
}

module.exports = { freshFolder, programWrites, projector, readOnly };
