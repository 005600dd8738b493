// What a movie sees when it loads our files, checked in a real Flash player
// against what the README says, value by value.
//
//   node check.js FOLDER DATE AS3MOVIE
//
// FOLDER holds t1.txt (first kind), t2.txt (second kind) and config.dat, as
// player_test.sh has the real program write them; DATE is the date text the
// program wrote in its German locale; AS3MOVIE the compiled As3Reader.hx.
"use strict";

const fs = require("fs");
const path = require("path");
const { see } = require("./player.js");

const [folder, date, as3Movie] = process.argv.slice(2);

// The text an ActionScript 3 movie gets for a file: its bytes as UTF-8,
// where a byte that starts no valid UTF-8 sequence reads as the character of
// its value (the single byte E4 as "ä").
function playerText(file) {
  const bytes = fs.readFileSync(path.join(folder, file));
  const utf8 = new TextDecoder("utf-8", { fatal: true });
  let text = "";
  for (let i = 0; i < bytes.length;) {
    const b = bytes[i];
    const size = b < 0x80 ? 1 : b >= 0xc2 && b < 0xe0 ? 2 : b >= 0xe0 && b < 0xf0 ? 3 : b >= 0xf0 && b < 0xf5 ? 4 : 0;
    try {
      if (size === 0) throw new Error("no UTF-8");
      text += utf8.decode(bytes.subarray(i, i + size));
      i += size;
    } catch {
      text += String.fromCharCode(b);
      i += 1;
    }
  }
  return text;
}
const notUtf8 = "J\uFFFDger"; // the byte E4 (ä in the Windows code page) is no UTF-8

// [movie, variable, value the README says, the README's words]
const facts = [
  ["t1.txt", "n1", "Anna Maria", "a name with blanks reads whole"],
  ["t1.txt", "p1", "500", "a score reads as its digits"],
  ["t1.txt", "d1", `${date}\r\n`, "the last pair of a CR LF line keeps the line end"],
  ["t1.txt", "ok", "1\r\n", "the closing line's value keeps the line end"],
  ["t1.txt", "n2", "x&y", "%26 reads as &"],
  ["t1.txt", "n3", "a b", "+ reads as a blank"],
  ["t1.txt", "n4", notUtf8, "a code-page byte that is no UTF-8 reads as U+FFFD"],
  ["t1.txt", "n5", "Jäger", "UTF-8 bytes read as UTF-8"],
  ["t1.txt", "n6", "", "an empty row has an empty name"],
  ["t1.txt", "p6", "0", "and the score 0"],
  ["t1.txt", "d6", "\r\n", "and a date of the line end alone"],
  ["t1.txt:codepage", "codepage", "true", "System.useCodepage was set"],
  ["t1.txt:codepage", "n4", notUtf8, "Ruffle reads UTF-8 with System.useCodepage too"],
  ["t1.txt:codepage", "n5", "Jäger", "Ruffle reads UTF-8 with System.useCodepage too"],
  ["t2.txt", "name1", "Anna Maria", "a second-kind name reads whole"],
  ["t2.txt", "punkte1", "7", "points read as digits"],
  ["t2.txt", "zeit1", "7", "the time is the points"],
  ["t2.txt", "datum1", `${date}\r\n`, "the last pair keeps the line end"],
  ["config.dat", "name", "Anna Maria", "a value with blanks reads whole"],
  ["config.dat", "amp", "x&y", "%26 reads as &"],
  ["config.dat", "plus", "a b", "+ reads as a blank"],
  ["config.dat", "latin", notUtf8, "a code-page byte reads as U+FFFD"],
  ["config.dat", "utf8", "Jäger", "the last value has no line end"],
];
// What an ActionScript 3 movie gets: URLLoader's text is the file's whole
// text, line ends and all; URLVariables refuses it.
// [movie, report, test, the README's words]
const as3Facts = [
  ["as3:t1.txt", "text", (got) => got === playerText("t1.txt"), "URLLoader gives the whole text"],
  ["as3:t1.txt", "text", (got) => got.includes("&n4=J\u00e4ger&") && got.includes("&n5=J\u00e4ger&"),
    "a code-page byte and UTF-8 both read as \u00e4 there"],
  ["as3:config.dat", "text", (got) => got === playerText("config.dat"), "URLLoader gives the whole text"],
  ["as3:t1.txt", "urlvariables", (got) => /^refused: .*2101/.test(got), "URLVariables refuses the file (error 2101)"],
  ["as3:config.dat", "urlvariables", (got) => /^refused: .*2101/.test(got), "URLVariables refuses the file (error 2101)"],
  ["as3:t1.txt", "without_first", (got) => got === "accepted", "it is the leading & that URLVariables refuses"],
  ["as3:config.dat", "without_first", (got) => got === "accepted", "it is the leading & that URLVariables refuses"],
];

// How many variables each movie sees: every pair of the file, no more.
const counts = [["t1.txt", 301], ["t2.txt", 401], ["config.dat", 5]];

async function main() {
  const movies = [...new Set([...facts, ...as3Facts].map(([movie]) => movie))];
  const seen = await see(folder, movies, as3Movie);
  let failed = 0;
  const report_ = (ok, line) => {
    console.log(`${ok ? "ok  " : "FAIL"} ${line}`);
    if (!ok) failed++;
  };
  for (const [movie, name, expected, words] of facts) {
    const got = name === "codepage" ? seen[movie].codepage : seen[movie].vars[name];
    report_(got === expected,
      `${movie} ${name} = ${JSON.stringify(got)}${got === expected ? "" : `, the README says ${JSON.stringify(expected)}`}: ${words}`);
  }
  for (const [movie, report, holds, words] of as3Facts) {
    const got = seen[movie][report];
    const shown = report === "text" ? `${got === undefined ? "nothing" : `${got.length} characters`}` : JSON.stringify(got);
    report_(holds(got), `${movie} ${report}: ${shown}: ${words}`);
  }
  for (const [movie, count] of counts) {
    const got = Object.keys(seen[movie].vars).length;
    report_(got === count, `${movie}: ${got} variables${got === count ? "" : `, expected ${count}`}`);
  }
  for (const movie of movies.filter((m) => !m.startsWith("as3:"))) {
    report_(seen[movie].loaded === "true", `${movie}: onLoad(${seen[movie].loaded})`);
  }
  if (failed) {
    console.log(`${failed} of the README's facts do not hold in the player`);
    process.exit(1);
  }
}

main().catch((error) => {
  console.error(`check: ${error.stack || error}`);
  process.exit(1);
});
