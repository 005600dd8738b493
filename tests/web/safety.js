// What a hostile web page, another local user's program or a careless
// client may send scores-web, one case each: every answer is checked, and
// so is what is (not) on disk afterwards and that the server still answers.
// Each line printed gives the case and what the server answered.
//
//   node safety.js SCORES-WEB WORK
"use strict";

const assert = require("assert/strict");
const fs = require("fs");
const net = require("net");
const os = require("os");
const path = require("path");
const { execFileSync, spawn } = require("child_process");
const { start } = require("./server.js");
const { raw, request, command } = require("./http.js");

const [scoresWeb, work] = process.argv.slice(2).map((p) => path.resolve(p));
const root = path.join(work, "safety");
const folder = path.join(root, "movie");
const outside = path.join(root, "outside.txt");
// Only catches a hang: what it bounds takes seconds on a quiet machine.
const HANG = 120000;
const pause = (ms) => new Promise((r) => setTimeout(r, ms));

async function stillAnswers(server) {
  const page = await request(server, "GET", `/${server.secret}/`);
  assert.equal(page.status, 200, "the server still serves its page");
}

// A case that fills the server's connections runs on a server of its own,
// for the same movie: the server takes its time to let go of closed
// connections, and until then a later case's requests would find no room.
async function ownServer(shared, run) {
  const s = await start(scoresWeb, path.join(folder, "game.swf"));
  try {
    return await run(s);
  } finally {
    await s.stop();
  }
}

// Another program holding a folder's table lock (as a run of the program
// takes it) until it is killed; given once it holds it.
function holdLock(dir) {
  return new Promise((resolve, reject) => {
    // No fork: the killed process is the one that holds the lock.
    const holder = spawn("flock", ["--no-fork", dir, "-c", "echo held; exec sleep 600"], { stdio: ["ignore", "pipe", "inherit"] });
    holder.on("error", reject);
    holder.on("exit", (code) => reject(new Error(`the lock holder ended (${code})`)));
    holder.stdout.on("data", () => resolve(holder));
  });
}

const entered = { ran: true, dialogs: [], notice: null };
const waitedOut = { ran: true, dialogs: [{ caption: "scores", text: "E/A-Fehler 32." }], notice: null };

function listing() {
  return fs.readdirSync(root).sort();
}

const TAB = "\t";

const cases = [
  ["no secret, or a wrong one: not found", async (s) => {
    const wrong = s.secret.slice(0, -1) + (s.secret.endsWith("A") ? "B" : "A");
    const answers = [];
    for (const target of ["/", "/game.swf", `/${wrong}/`, `/${wrong}/game.swf`, `/${s.secret.slice(0, 16)}/game.swf`,
      `/${s.secret}x/game.swf`]) {
      const a = await request(s, "GET", target);
      assert.equal(a.status, 404, target);
      assert.ok(!a.body.includes("FWS") && !a.body.includes(s.secret), target);
      answers.push(a.status);
    }
    const page = await request(s, "GET", `/${s.secret}/game.swf`);
    assert.equal(page.status, 200);
    assert.equal(page.headers["cache-control"], "no-store");
    assert.equal(page.headers["content-type"], "application/x-shockwave-flash");
    return answers.join(", ") + "; the right one 200";
  }],
  ["a wrong Host: refused", async (s) => {
    const answers = [];
    for (const host of ["evil.example", `evil.example:${s.port}`, `127.0.0.1:${s.port + 1}`, `localhost.evil.example:${s.port}`,
      `192.168.1.1:${s.port}`, null]) {
      const a = await request(s, "GET", `/${s.secret}/game.swf`, { headers: { Host: host } });
      assert.ok(a.status === 403 || a.status === 400, `${host}: ${a.status}`);
      assert.ok(!a.body.includes("FWS"));
      answers.push(`${host ?? "none"} ${a.status}`);
    }
    const local = await request(s, "GET", `/${s.secret}/game.swf`, { headers: { Host: `localhost:${s.port}` } });
    assert.equal(local.status, 200);
    return answers.join(", ") + `; localhost:${s.port} 200`;
  }],
  ["a command from another Origin or site: refused, nothing written", async (s) => {
    const entry = ["scores.exe", "hs_eintrag", "t.txt", "Eve", "999"].join(TAB);
    const answers = [];
    for (const headers of [
      { Origin: "http://evil.example" },
      { Origin: `http://127.0.0.1:${s.port + 1}` },
      { Origin: "null" },
      { Origin: null },
      { "Sec-Fetch-Site": "cross-site" },
      { "Sec-Fetch-Site": "same-site" },
      { "Sec-Fetch-Site": null },
    ]) {
      const a = await command(s, entry, headers);
      assert.equal(a.status, 403, JSON.stringify(headers));
      answers.push(`${JSON.stringify(headers)} ${a.status}`);
    }
    const get = await request(s, "GET", `/${s.secret}/.scores-web/exec`);
    assert.equal(get.status, 405);
    assert.ok(!fs.existsSync(path.join(folder, "t.txt")));
    return answers.join(", ") + `; GET ${get.status}`;
  }],
  ["paths out of the folder: nothing read", async (s) => {
    const answers = [];
    const targets = [
      "../outside.txt", "%2e%2e/outside.txt", "%2E%2E%2Foutside.txt", "sub/..%2f..%2foutside.txt", "sub%2f..%2f..%2foutside.txt",
      "..%5coutside.txt", "sub\\..\\..\\outside.txt", "%2fetc%2fpasswd", "/etc/passwd", "//etc/passwd",
      encodeURIComponent(outside), "link-out", "link-out-folder/outside.txt", "sub/link-up", "fifo", "sub", "sub/", ".",
      "%00game.swf", "game.swf%00.txt",
    ];
    for (const target of targets) {
      const a = await request(s, "GET", `/${s.secret}/${target}`);
      assert.ok(a.status === 404 || a.status === 400, `${target}: ${a.status}`);
      assert.ok(!a.body.includes("OUTSIDE") && !a.body.includes("root:") && !a.body.includes("inner.txt"), target);
      answers.push(`${target} ${a.status}`);
    }
    const inner = await request(s, "GET", `/${s.secret}/sub/inner.txt`);
    assert.equal(inner.status, 200);
    assert.equal(inner.body, "&inner=1&");
    const within = await request(s, "GET", `/${s.secret}/link-in`);
    assert.equal(within.status, 200, "a link that stays in the folder is served");
    return answers.join(", ") + "; sub/inner.txt 200";
  }],
  ["hidden names: neither read nor written, whatever the way to them", async (s) => {
    fs.mkdirSync(path.join(folder, ".hidden"), { recursive: true });
    fs.writeFileSync(path.join(folder, ".hidden", "t.txt"), "&n1=Anna&p1=1&d1=\r\n");
    fs.writeFileSync(path.join(folder, ".t.txt"), "&n1=Anna&p1=1&d1=\r\n");
    const said = [];
    for (const name of [".hidden/t.txt", ".t.txt", "sub/../.t.txt", "sub%2F..%2F.t.txt", ".hidden%2Ft.txt"]) {
      const a = await request(s, "GET", `/${s.secret}/${name}`);
      assert.equal(a.status, 404, name);
      said.push(`${name} ${a.status}`);
    }
    for (const name of [".hidden/t.txt", ".t.txt", "sub/../.t.txt", "sub\\..\\.hidden\\t.txt", ".x.txt"]) {
      const outcome = JSON.parse((await command(s, ["scores.exe", "hs_eintrag", name, "x", "5"].join(TAB))).body);
      assert.equal(outcome.dialogs[0].text, "Dateizugriff verweigert.", name);
      assert.match(outcome.notice, /mit einem Punkt/, name);
    }
    assert.equal(fs.readFileSync(path.join(folder, ".hidden", "t.txt"), "latin1"), "&n1=Anna&p1=1&d1=\r\n");
    assert.equal(fs.readFileSync(path.join(folder, ".t.txt"), "latin1"), "&n1=Anna&p1=1&d1=\r\n");
    assert.ok(!fs.existsSync(path.join(folder, ".x.txt")));
    // The folder itself on the way is no hidden name.
    assert.deepEqual(JSON.parse((await command(s, ["scores.exe", "hs_reset", ".\\dot.txt"].join(TAB))).body), entered);
    assert.ok(fs.existsSync(path.join(folder, "dot.txt")));
    fs.rmSync(path.join(folder, ".hidden"), { recursive: true });
    for (const name of [".t.txt", "dot.txt"]) fs.unlinkSync(path.join(folder, name));
    return said.join(", ") + "; five commands: error 5 with a notice; .\\dot.txt written";
  }],
  ["hs_reset of a table outside the folder: nothing written", async (s) => {
    const absolute = path.join(root, "absolute-x");
    const answers = [];
    for (const name of ["../x", "..\\x", absolute, "/tmp/x", "sub/../../x", "link-out-folder/x", "C:\\x", "\\\\host\\share\\x"]) {
      const existed = fs.existsSync("/tmp/x");
      const a = await command(s, ["scores.exe", "hs_reset", name].join(TAB));
      assert.equal(a.status, 200);
      const outcome = JSON.parse(a.body);
      assert.equal(outcome.ran, true);
      assert.equal(outcome.dialogs.length, 1, `${name}: a report`);
      if (!existed) assert.ok(!fs.existsSync("/tmp/x"), "/tmp/x");
      answers.push(`${name}: "${outcome.dialogs[0].text}"`);
    }
    assert.deepEqual(listing(), ["movie", "outside", "outside.txt"]);
    assert.deepEqual(fs.readdirSync(path.join(root, "outside")), ["kept.txt"]);
    return answers.join(", ");
  }],
  ["an exec of another program: nothing started", async (s) => {
    const answers = [];
    for (const text of [["sh", "-c", "touch pwned"].join(TAB), ["cmd.exe", "/c", "echo>pwned"].join(TAB),
      "scores.exe;touch pwned", ["scores.exe;touch pwned", "hs_reset", "t.txt"].join(TAB), "/bin/touch pwned",
      ["scoresx", "hs_reset", "t.txt"].join(TAB), ["$(touch pwned)", "hs_reset", "t.txt"].join(TAB), "`touch pwned`"]) {
      const a = await command(s, text);
      assert.equal(a.status, 200);
      assert.equal(JSON.parse(a.body).ran, false, text);
      answers.push(`${JSON.stringify(text)} ran=false`);
    }
    for (const where of [folder, process.cwd(), root]) assert.ok(!fs.existsSync(path.join(where, "pwned")), where);
    assert.ok(!fs.existsSync(path.join(folder, "t.txt")));
    return answers.join(", ");
  }],
  ["Flash MX batch files with anything but calls of this program: refused whole, nothing written", async (s) => {
    // Each file's first line is a harmless call: it must not run either.
    const batch = path.join(folder, "fscommand");
    fs.mkdirSync(batch, { recursive: true });
    const harmful = {
      "percent.bat": "scores.exe hs_reset %1",
      "redirect.bat": "scores.exe hs_reset t.txt > pwned",
      "chain.bat": "scores.exe hs_reset t.txt & echo x>pwned",
      "caret.cmd": "scores.exe hs_reset t^.txt",
      "cd.bat": "cd ..",
      "other.bat": "cmd /c echo x>pwned",
      "start.bat": "start pwned.exe",
      "umlaut.bat": "scores.exe hs_eintrag t.txt J\u00fcrgen 1",
    };
    for (const [name, line] of Object.entries(harmful)) {
      fs.writeFileSync(path.join(batch, name), `@echo off\r\nscores.exe hs_reset t.txt\r\n${line}\r\n`);
    }
    fs.symlinkSync(path.join(root, "outside.bat"), path.join(batch, "link-out.bat"));
    fs.writeFileSync(path.join(root, "outside.bat"), "scores.exe hs_reset t.txt\r\n");
    execFileSync("mkfifo", [path.join(batch, "fifo.bat")]);
    const answers = [];
    for (const name of [...Object.keys(harmful), "link-out.bat", "fifo.bat", "missing.bat"]) {
      const a = await command(s, name);
      assert.equal(a.status, 200, name);
      const outcome = JSON.parse(a.body);
      assert.equal(outcome.ran, false, name);
      assert.deepEqual(outcome.dialogs, [], name);
      const line = /Zeile (\d+)/.exec(outcome.notice);
      if (name in harmful) assert.equal(line && line[1], "3", `${name}: ${outcome.notice}`);
      else assert.match(outcome.notice, /gibt es hier nicht/, name);
      answers.push(`${name} ${line ? "line " + line[1] : "not there"}`);
    }
    // More calls than a game makes at a time: none of them runs.
    let calls = "@echo off\r\n";
    for (let i = 0; i < 101; i++) calls += "scores.exe hs_reset t.txt\r\n";
    fs.writeFileSync(path.join(batch, "many.bat"), calls);
    const many = JSON.parse((await command(s, "many.bat")).body);
    assert.equal(many.ran, false);
    assert.match(many.notice, /mehr als 100 Aufrufe/);
    answers.push("101 calls refused");
    for (const where of [folder, batch, root]) assert.ok(!fs.existsSync(path.join(where, "pwned")), where);
    assert.ok(!fs.existsSync(path.join(folder, "t.txt")), "a call of a refused file ran");
    fs.rmSync(batch, { recursive: true });
    fs.rmSync(path.join(root, "outside.bat"));
    return answers.join(", ");
  }],
  ["a 10 MB body and 10 MB of headers: refused, the server still answers", async (s) => {
    const big = "x".repeat(10 * 1024 * 1024);
    // Announced too long: refused as soon as the head is in, before a byte
    // of the body is read.
    const announced = await raw(s.port, `POST /${s.secret}/.scores-web/exec HTTP/1.1\r\nHost: 127.0.0.1:${s.port}\r\n` +
      `Origin: http://127.0.0.1:${s.port}\r\nSec-Fetch-Site: same-origin\r\nContent-Length: ${big.length}\r\n\r\n`, { end: false });
    assert.equal(announced.status, 413);
    // Sent along, the body stays unread, and the reset for it may overtake
    // the answer on its way to a client that is still sending.
    const body = await command(s, big);
    assert.ok(body.status === 413 || body.status === 0, `body: ${body.status}`);
    const chunked = await raw(s.port, `POST /${s.secret}/.scores-web/exec HTTP/1.1\r\nHost: 127.0.0.1:${s.port}\r\n` +
      `Origin: http://127.0.0.1:${s.port}\r\nSec-Fetch-Site: same-origin\r\nTransfer-Encoding: chunked\r\n\r\n` +
      `${(big.length).toString(16)}\r\n${big}\r\n0\r\n\r\n`);
    assert.ok(chunked.status === 413 || chunked.status === 0, `chunked: ${chunked.status}`);
    const headers = await raw(s.port, `GET /${s.secret}/ HTTP/1.1\r\nHost: 127.0.0.1:${s.port}\r\nX-Big: ${big}\r\n\r\n`);
    assert.ok(headers.status === 431 || headers.status === 413 || headers.status === 400 || headers.status === 0,
      `headers: ${headers.status}`);
    let many = `GET /${s.secret}/ HTTP/1.1\r\nHost: 127.0.0.1:${s.port}\r\n`;
    for (let i = 0; i < 200000; i++) many += `X-${i}: y\r\n`;
    const count = await raw(s.port, many + "\r\n");
    assert.ok(count.status !== 200, `many headers: ${count.status}`);
    const line = await raw(s.port, `GET /${s.secret}/${"a".repeat(10 * 1024 * 1024)} HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n`);
    assert.ok(line.status !== 200, `request line: ${line.status}`);
    await stillAnswers(s);
    const status = (a) => a.status || "closed";
    return `announced ${announced.status}, body ${status(body)}, chunked body ${status(chunked)}, one 10 MB header ${status(headers)}, ` +
      `200000 headers ${status(count)}, 10 MB request line ${status(line)}; then the page 200`;
  }],
  ["a header that may come once, twice, or a head a strict server refuses: 400, nothing written", async (s) => {
    const text = ["scores.exe", "hs_eintrag", "twice.txt", "Anna", "5"].join(TAB);
    const head = (extra) => `POST /${s.secret}/.scores-web/exec HTTP/1.1\r\n${extra}Content-Type: text/plain;charset=UTF-8\r\n` +
      `Content-Length: ${Buffer.byteLength(text)}\r\nConnection: close\r\n\r\n${text}`;
    const host = `Host: 127.0.0.1:${s.port}\r\n`;
    const origin = `Origin: http://127.0.0.1:${s.port}\r\n`;
    const site = "Sec-Fetch-Site: same-origin\r\n";
    const answers = [];
    for (const [what, extra] of [
      ["Origin", host + origin + "Origin: http://evil.example\r\n" + site],
      ["Origin, the other first", host + "Origin: http://evil.example\r\n" + origin + site],
      ["Host", host + "Host: evil.example\r\n" + origin + site],
      ["Sec-Fetch-Site", host + origin + site + "Sec-Fetch-Site: cross-site\r\n"],
      // What a strict server refuses, which a proxy or a browser may read
      // otherwise: the library hands all three on.
      ["Sec-Fetch-Site with a blank before its colon", host + origin + site + "Sec-Fetch-Site : cross-site\r\n"],
      ["a second Content-Length", host + origin + site + "Content-Length: 0\r\n"],
      ["Content-Length with chunked", host + origin + site + "Transfer-Encoding: chunked\r\n"],
    ]) {
      const a = await raw(s.port, head(extra));
      assert.equal(a.status, 400, what);
      answers.push(`${what} ${a.status}`);
    }
    assert.ok(!fs.existsSync(path.join(folder, "twice.txt")));
    const once = await raw(s.port, head(host + origin + site), { end: false });
    assert.equal(once.status, 200, "the same request with each header once");
    return answers.join(", ") + "; each once 200";
  }],
  ["only the page is a document: a file opened as one is a sandboxed download", async (s) => {
    fs.writeFileSync(path.join(folder, "evil.html"), "<script>fetch('.scores-web/exec', {method: 'POST'})</script>");
    const opened = await request(s, "GET", `/${s.secret}/evil.html`, { headers: { "Sec-Fetch-Mode": "navigate" } });
    assert.equal(opened.status, 200);
    assert.equal(opened.headers["content-disposition"], "attachment");
    assert.equal(opened.headers["content-security-policy"], "sandbox; default-src 'none'");
    assert.equal(opened.headers["cross-origin-resource-policy"], "same-origin");
    assert.equal(opened.headers["referrer-policy"], "no-referrer");
    const loaded = await request(s, "GET", `/${s.secret}/game.swf`, { headers: { "Sec-Fetch-Mode": "no-cors" } });
    assert.equal(loaded.status, 200);
    assert.equal(loaded.headers["content-disposition"], undefined, "what the movie loads is no download");
    const page = await request(s, "GET", `/${s.secret}/`, { headers: { "Sec-Fetch-Mode": "navigate" } });
    assert.ok(!/sandbox/.test(page.headers["content-security-policy"]), "the page itself runs");
    return "evil.html opened: attachment, sandbox; game.swf loaded: no download; the page: its own policy";
  }],
  ["a 1.5 GB table without a line end: the report, in little memory", async (s) => {
    const peak = () => Number(/^VmHWM:\s*(\d+) kB$/m.exec(fs.readFileSync(`/proc/${s.child.pid}/status`, "utf8"))[1]);
    const normal = await command(s, ["scores.exe", "hs_eintrag", "normal.txt", "Anna", "5"].join(TAB));
    assert.deepEqual(JSON.parse(normal.body), entered);
    const before = peak();
    const huge = path.join(folder, "huge.txt");
    // A table's start (a command replaces only a table), then a hole.
    fs.writeFileSync(huge, "&n1=" + "x".repeat(4096));
    fs.truncateSync(huge, 1536 * 1024 * 1024);
    try {
      const a = await command(s, ["scores.exe", "hs_eintrag", "huge.txt", "Anna", "5"].join(TAB));
      assert.deepEqual(JSON.parse(a.body),
        { ran: true, dialogs: [{ caption: "scores", text: "Zu wenig Arbeitsspeicher." }], notice: null });
      assert.equal(fs.statSync(huge).size, 1536 * 1024 * 1024, "the table is unchanged");
    } finally {
      fs.rmSync(huge);
    }
    const grown = peak() - before;
    // Sanitizer builds inflate absolute numbers; what the line costs is 1 MiB.
    assert.ok(grown < 64 * 1024, `the server's peak memory grew by ${grown} kB`);
    return `the report; peak memory ${before} kB before, grown by ${grown} kB`;
  }],
  ["a command shorter than its announced length: not run", async (s) => {
    // The bytes sent are a whole command; the rest of the announced body
    // never comes, and the client ends its side.
    const text = ["scores.exe", "hs_eintrag", "short.txt", "Anna", "5"].join(TAB);
    const a = await raw(s.port, `POST /${s.secret}/.scores-web/exec HTTP/1.1\r\nHost: 127.0.0.1:${s.port}\r\n` +
      `Origin: http://127.0.0.1:${s.port}\r\nSec-Fetch-Site: same-origin\r\nContent-Type: text/plain;charset=UTF-8\r\n` +
      `Content-Length: ${Buffer.byteLength(text) + 20}\r\n\r\n${text}`);
    assert.ok(a.status !== 200, `answered ${a.status}`);
    assert.ok(!fs.existsSync(path.join(folder, "short.txt")), "the command ran on a cut body");
    await stillAnswers(s);
    return `${a.status || "closed"}, nothing written; then the page 200`;
  }],
  ["malformed requests: 400, the server still answers", async (s) => {
    const answers = [];
    for (const bytes of ["GARBAGE\r\n\r\n", "GET\r\n\r\n", "GET / \r\n\r\n", `GET /${s.secret}/ HTTP/9.9\r\nHost: 127.0.0.1:${s.port}\r\n\r\n`,
      `GET /${s.secret}/ HTTP/1.1\r\n\r\n`, `GET /${s.secret}/ HTTP/1.1\r\nHost: 127.0.0.1:${s.port}\r\nNo colon here\r\n\r\n`,
      `POST /${s.secret}/.scores-web/exec HTTP/1.1\r\nHost: 127.0.0.1:${s.port}\r\nContent-Length: -1\r\n\r\n`,
      `POST /${s.secret}/.scores-web/exec HTTP/1.1\r\nHost: 127.0.0.1:${s.port}\r\nContent-Length: 99999999999999999999\r\n\r\n`,
      "\x00\x01\x02\xff\r\n\r\n"]) {
      const a = await raw(s.port, Buffer.from(bytes, "latin1"), { wait: 5000 });
      assert.ok(a.status >= 400 || a.status === 0, `${JSON.stringify(bytes)}: ${a.status}`);
      answers.push(a.status || "closed");
    }
    await stillAnswers(s);
    return answers.join(", ") + "; then the page 200";
  }],
  ["64 clients that drip their heads and reconnect: the page still gets in", (shared) => ownServer(shared, async (s) => {
    // Each sends a request line, then a header line now and then, and never
    // ends its head; where the server ends the connection it comes again.
    let dripping = true;
    let ended = 0;
    const sockets = new Set();
    const drip = () => {
      if (!dripping) return;
      const socket = net.connect({ port: s.port, host: "127.0.0.1" });
      sockets.add(socket);
      socket.on("error", () => {});
      socket.on("connect", () => socket.write(`GET /${s.secret}/game.swf HTTP/1.1\r\nHost: 127.0.0.1:${s.port}\r\n`));
      const timer = setInterval(() => socket.write("X-Drip: 1\r\n"), 1000);
      socket.on("close", () => { clearInterval(timer); sockets.delete(socket); ended++; setTimeout(drip, 10); });
    };
    for (let i = 0; i < 64; i++) drip();
    await pause(500);
    const started = Date.now();
    let page;
    for (;;) {
      page = await request(s, "GET", `/${s.secret}/`, { wait: HANG });
      if (page.status === 200 || Date.now() - started > HANG) break;
    }
    // And their connections are cut for coming too slowly.
    for (const waited = Date.now(); ended === 0 && Date.now() - waited < HANG;) await pause(100);
    // They stop only now: the page came while they dripped.
    dripping = false;
    for (const socket of sockets) socket.destroy();
    assert.equal(page.status, 200, "the page while 64 clients drip");
    assert.ok(ended > 0, "the server ended none of their connections");
    return `the page ${page.status} while they dripped; the server had ended ${ended} of their connections`;
  })],
  ["400 sockets that connect, send nothing and reconnect at once: the page and an entry get in", (shared) =>
    ownServer(shared, async (s) => {
      let reconnecting = true;
      let ended = 0;
      const sockets = new Set();
      const connect = () => {
        if (!reconnecting) return;
        const socket = net.connect({ port: s.port, host: "127.0.0.1" });
        sockets.add(socket);
        socket.on("error", () => {});
        socket.on("close", () => { sockets.delete(socket); ended++; setImmediate(connect); });
      };
      for (let i = 0; i < 400; i++) connect();
      await pause(500);
      const started = Date.now();
      let page;
      let entry;
      for (;;) {
        page = await request(s, "GET", `/${s.secret}/`, { wait: HANG });
        entry = await command(s, ["scores.exe", "hs_eintrag", "crowd.txt", "Anna", "5"].join(TAB));
        if ((page.status === 200 && entry.status === 200) || Date.now() - started > HANG) break;
      }
      const took = Date.now() - started;
      const open = sockets.size;
      // They stop only now: the page and the entry came while they reconnected.
      reconnecting = false;
      for (const socket of sockets) socket.destroy();
      assert.equal(page.status, 200, "the page while 400 sockets reconnect");
      assert.equal(entry.body, JSON.stringify(entered), "the entry while 400 sockets reconnect");
      assert.match(fs.readFileSync(path.join(folder, "crowd.txt"), "latin1"), /^&n1=Anna&p1=5&/);
      return `the page ${page.status} and the entry in ${took} ms while ${open} sockets were open; ` +
        `${ended} of theirs ended meanwhile`;
    })],
  ["idle connections: the page gets in again once they time out", (shared) => ownServer(shared, async (s) => {
    const idle = [];
    for (let i = 0; i < 80; i++) {
      const socket = net.connect({ port: s.port, host: "127.0.0.1" });
      socket.on("error", () => {});
      idle.push(socket);
    }
    const started = Date.now();
    let page;
    for (;;) {
      page = await request(s, "GET", `/${s.secret}/`, { wait: 3000 });
      if (page.status === 200 || Date.now() - started > HANG) break;
      await pause(500);
    }
    idle.forEach((socket) => socket.destroy());
    assert.equal(page.status, 200, "the page after 80 idle connections");
    return `80 idle connections, then the page ${page.status} after ${Math.round((Date.now() - started) / 1000)} s`;
  })],
  ["files while commands wait for a held lock: the files are answered first", async (s) => {
    // Three commands queue up behind the lock (each gives up after 5 s): a
    // server that serves files on the commands' thread answers a file only
    // once the command ahead of it has ended, so the second file finds all
    // three ended.
    const holder = await holdLock(folder);
    let open = 3;
    let openAtFiles = 0;
    const files = [];
    let waiting = [];
    let entries;
    try {
      waiting = ["held-a.txt", "held-b.txt", "held-c.txt"].map((name) =>
        command(s, ["scores.exe", "hs_eintrag", name, "Anna", "5"].join(TAB)).finally(() => { open--; }));
      await pause(300); // the commands are in first (were they later, the files would be first all the more)
      for (let i = 0; i < 2; i++) files.push((await request(s, "GET", `/${s.secret}/game.swf`)).status);
      assert.deepEqual(files, [200, 200]);
      openAtFiles = open;
      assert.ok(openAtFiles > 0, "the files were answered only after the commands");
    } finally {
      holder.kill("SIGKILL");
      entries = (await Promise.all(waiting)).map((a) => (a.status === 200 ? JSON.parse(a.body) : { status: a.status }));
    }
    // Once the lock is free the entries land; a command that had waited
    // 5 s by then reports 32, as the program promises.
    for (const entry of entries) {
      assert.ok([entered, waitedOut].some((e) => JSON.stringify(entry) === JSON.stringify(e)), JSON.stringify(entry));
    }
    return `game.swf ${files.join(", ")} while ${openAtFiles} of 3 commands still waited; then the commands ` +
      entries.map((e) => (e.dialogs.length ? e.dialogs[0].text : "entered")).join(", ");
  }],
  ["two pages entering scores at once: every entry lands", async (s) => {
    const entries = [];
    for (let i = 0; i < 12; i++) entries.push(["scores.exe", "hs_eintrag", "both.txt", `page${i % 2}-${i}`, String(100 + i)].join(TAB));
    const answers = await Promise.all(entries.map((e) => command(s, e)));
    for (const a of answers) assert.equal(a.body, JSON.stringify(entered), `${a.status} ${a.body}`);
    const table = fs.readFileSync(path.join(folder, "both.txt"), "latin1");
    for (let i = 0; i < 12; i++) assert.ok(table.includes(`=page${i % 2}-${i}&p`), `entry ${i}`);
    return "12 entries from two pages at once, all 12 in the table";
  }],
];

function prepare() {
  fs.rmSync(root, { recursive: true, force: true });
  fs.mkdirSync(path.join(folder, "sub"), { recursive: true });
  fs.mkdirSync(path.join(root, "outside"));
  fs.writeFileSync(outside, "&secret=OUTSIDE&");
  fs.writeFileSync(path.join(root, "outside", "kept.txt"), "&kept=OUTSIDE&");
  fs.writeFileSync(path.join(folder, "game.swf"), Buffer.from("FWS\x05 a movie", "latin1"));
  fs.writeFileSync(path.join(folder, "sub", "inner.txt"), "&inner=1&");
  fs.symlinkSync(outside, path.join(folder, "link-out"));
  fs.symlinkSync(path.join(root, "outside"), path.join(folder, "link-out-folder"));
  fs.symlinkSync("../..", path.join(folder, "sub", "link-up"));
  fs.symlinkSync("sub/inner.txt", path.join(folder, "link-in"));
  execFileSync("mkfifo", [path.join(folder, "fifo")]);
}

function tcpListeners(port) {
  const hex = port.toString(16).toUpperCase().padStart(4, "0");
  const found = [];
  for (const file of ["/proc/net/tcp", "/proc/net/tcp6"]) {
    if (!fs.existsSync(file)) continue;
    for (const line of fs.readFileSync(file, "utf8").split("\n").slice(1)) {
      const f = line.trim().split(/\s+/);
      if (f.length > 3 && f[1].endsWith(":" + hex) && f[3] === "0A") found.push(`${path.basename(file)} ${f[1]}`);
    }
  }
  return found;
}

function connects(host, port) {
  return new Promise((resolve) => {
    const socket = net.connect({ host, port });
    socket.on("connect", () => { socket.destroy(); resolve(true); });
    socket.on("error", () => resolve(false));
  });
}

// --open with a stand-in for xdg-open that records what it was given, which
// signals it was started with held back and which descriptors it inherited.
async function openTheBrowser() {
  const bin = path.join(root, "bin");
  const runtime = path.join(root, "runtime");
  const record = path.join(root, "opened");
  fs.mkdirSync(bin, { recursive: true });
  fs.mkdirSync(runtime, { recursive: true, mode: 0o700 });
  // Perl, which leaves the signal mask and dispositions it was started with
  // as they are (dash clears the mask, Python ignores SIGPIPE). It stays, as
  // a starter that hands the page to a running browser may, or fails with a
  // word on its output, as the environment says.
  fs.writeFileSync(path.join(bin, "xdg-open"), `#!/usr/bin/perl
opendir(my $fds, "/proc/self/fd") or die;
my $inherited = join("", map { "inherited " . readlink("/proc/self/fd/$_") . "\\n" }
  grep { /^\\d+$/ && $_ > 2 && readlink("/proc/self/fd/$_") !~ m{^/proc/\\d+/fd$} } readdir($fds));
closedir($fds);
open(my $status, "<", "/proc/self/status") or die;
my $signals = join("", grep { /^Sig(Blk|Ign):/ } <$status>);
open(my $page, "<", $ARGV[0]) or die;
my $text = do { local $/; <$page> };
open(my $out, ">", ${JSON.stringify(record + ".part")}) or die;
printf $out "args %s\\n%spid %d\\noutput %s\\nmode %o\\n%s%s", join(" ", @ARGV), $signals, $$,
  readlink("/proc/self/fd/1"), (stat($ARGV[0]))[2] & 0777, $inherited, $text;
close($out);
rename(${JSON.stringify(record + ".part")}, ${JSON.stringify(record)}) or die;
if ($ENV{STARTER_FAILS}) {
  print "xdg-open: $ENV{STARTER_SAYS}\\nsecond line\\n";
  exit $ENV{STARTER_FAILS};
}
sleep 600;
`, { mode: 0o755 });
  const env = { ...process.env, PATH: `${bin}:${process.env.PATH}`, XDG_RUNTIME_DIR: runtime };
  const tables = `scores-web: the tables are kept in ${fs.realpathSync(folder)}\n`;
  const waitFor = async (done) => {
    for (const started = Date.now(); !done() && Date.now() - started < HANG;) await pause(50);
  };

  // Whatever fails, no server or stand-in outlives the case.
  const leftovers = [];
  try {
    return await openAndCheck(env, record, tables, waitFor, leftovers);
  } finally {
    for (const pid of leftovers) {
      try { process.kill(pid, "SIGKILL"); } catch { /* already gone */ }
    }
  }
}

async function openAndCheck(env, record, tables, waitFor, leftovers) {
  fs.rmSync(record, { force: true });
  const s = await start(scoresWeb, path.join(folder, "game.swf"), ["--open"], { env });
  leftovers.push(s.child.pid);
  // The record appears whole, once the stand-in has written it.
  await waitFor(() => fs.existsSync(record));
  const said = fs.readFileSync(record, "utf8");
  const page = /^args (.*)$/m.exec(said)[1];
  const starter = Number(/^pid (\d+)$/m.exec(said)[1]);
  leftovers.push(starter);
  assert.ok(!page.includes(s.secret), "the secret is on xdg-open's command line");
  assert.match(said, /^SigBlk:\s*0+$/m, "the browser starts with signals held back");
  // Perl ignores SIGFPE itself, and the C library keeps its own signals
  // (32, 33) from a started program: the ones the server changes are what
  // count.
  const ignored = BigInt("0x" + /^SigIgn:\s*([0-9a-f]+)$/m.exec(said)[1]);
  for (const [name, number] of [["SIGHUP", 1n], ["SIGINT", 2n], ["SIGPIPE", 13n], ["SIGTERM", 15n], ["SIGXFSZ", 25n]]) {
    assert.equal((ignored >> (number - 1n)) & 1n, 0n, `the browser starts with ${name} ignored`);
  }
  assert.doesNotMatch(said, /^output pipe:/m, "the starter's output is a pipe a browser would inherit");
  // No folder, socket or file of the server reaches the browser.
  const inherited = [...said.matchAll(/^inherited (.*)$/gm)].map((m) => m[1]);
  assert.deepEqual(inherited, [], "the browser inherited descriptors of the server");
  assert.match(said, /^mode 600$/m);
  assert.ok(said.includes(s.address), "the page forwards to the address");
  // SIGTERM ends the server while the starter still runs.
  let timer;
  const { code } = await Promise.race([s.stop(), new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error("SIGTERM did not end the server while the starter ran")), HANG);
  })]).finally(() => clearTimeout(timer));
  assert.equal(code, 0);
  assert.ok(fs.existsSync(`/proc/${starter}`), "the starter had ended before the server did");
  process.kill(starter, "SIGKILL");
  assert.equal(s.stderr(), tables);
  assert.ok(!fs.existsSync(page), "the page is removed at the end");

  // xdg-open finds no browser (it ends 3): plain words; it fails otherwise:
  // its own first line, the only clue.
  for (const [code, says, told] of [
    ["3", "no method available for opening the page", "no browser found: open the address above yourself"],
    ["4", "the browser could not start", "no browser opened: xdg-open failed: xdg-open: the browser could not start; " +
      "open the address above"],
  ]) {
    fs.rmSync(record, { force: true });
    const failing = await start(scoresWeb, path.join(folder, "game.swf"), ["--open"],
      { env: { ...env, STARTER_FAILS: code, STARTER_SAYS: says } });
    leftovers.push(failing.child.pid);
    await waitFor(() => failing.stderr().includes("no browser"));
    await failing.stop();
    assert.equal(failing.stderr(), `${tables}scores-web: ${told}\n`);
  }
  return `xdg-open got ${page}, mode 600, no signal held back or ignored, no descriptor but 0 to 2, its output no pipe; ` +
    "SIGTERM ended the server while it still ran; a failing one told in one line";
}

// Files that are no movie are refused before anything is served, each with
// what is wrong with it.
async function badMovies() {
  const bad = path.join(root, "bad");
  fs.mkdirSync(bad, { recursive: true });
  const trailer = (length) => { const b = Buffer.alloc(8); b.write("\x56\x34\x12\xfa", 0, "latin1"); b.writeUInt32LE(length, 4); return b; };
  const cases = [
    ["page.swf", Buffer.from("<html><script>alert(1)</script>"), /is no movie: it does not start as one/],
    ["empty.swf", Buffer.alloc(0), /is no movie: it does not start as one/],
    ["stub.exe", Buffer.from("MZ a program without a movie"), /no projector that carries a movie: it does not end with a projector's marker/],
    ["long.exe", Buffer.concat([Buffer.from("MZ"), Buffer.from("FWS\x05"), trailer(1000000)]), /length at its end is beyond the file/],
    ["other.exe", Buffer.concat([Buffer.from("MZ"), Buffer.from("GIF89a"), trailer(6)]), /does not start as a movie/],
  ];
  const said = [];
  for (const [name, bytes, reason] of cases) {
    fs.writeFileSync(path.join(bad, name), bytes);
    const error = await start(scoresWeb, path.join(bad, name)).then(async (s) => { await s.stop(); return null; },
      (e) => e.message);
    assert.ok(error && reason.test(error), `${name}: ${error}`);
    said.push(`${name}: ${error.replace(/^.*scores-web: /s, "")}`);
  }
  return said.join("; ");
}

// A movie in the home (downloaded right there): refused at start with what
// to do, the home's files untouched; the same movie in a folder of its own
// below the home plays.
async function movieInTheHome() {
  const home = path.join(root, "home");
  fs.rmSync(home, { recursive: true, force: true });
  fs.mkdirSync(path.join(home, ".ssh"), { recursive: true });
  fs.mkdirSync(path.join(home, "Spiele", "Zähler"), { recursive: true });
  const key = "ssh-ed25519 AAAA the user's own key\n";
  fs.writeFileSync(path.join(home, ".ssh", "authorized_keys"), key);
  const movie = fs.readFileSync(path.join(folder, "game.swf"));
  fs.writeFileSync(path.join(home, "game.swf"), movie);
  fs.writeFileSync(path.join(home, "Spiele", "Zähler", "game.swf"), movie);
  const env = { env: { ...process.env, HOME: home } };
  const error = await start(scoresWeb, path.join(home, "game.swf"), [], env)
    .then(async (s) => { await s.stop(); return null; }, (e) => e.message);
  assert.match(String(error), /lies in your home folder or a folder above it.*put the game in a folder of its own/s);
  // Through a link to the home too.
  fs.symlinkSync(home, path.join(root, "home-link"));
  try {
    const linked = await start(scoresWeb, path.join(root, "home-link", "game.swf"), [], env)
      .then(async (s) => { await s.stop(); return null; }, (e) => e.message);
    assert.match(String(linked), /lies in your home folder/);
  } finally {
    fs.unlinkSync(path.join(root, "home-link"));
  }
  const own = await start(scoresWeb, path.join(home, "Spiele", "Zähler", "game.swf"), [], env);
  try {
    const entry = await command(own, ["scores.exe", "hs_eintrag", "t.txt", "Anna", "5"].join(TAB));
    assert.deepEqual(JSON.parse(entry.body), entered);
    for (const name of ["../../.ssh/authorized_keys", ".ssh/authorized_keys"]) {
      const refused = JSON.parse((await command(own, ["scores.exe", "hs_reset", name].join(TAB))).body);
      assert.equal(refused.dialogs[0].text, "Dateizugriff verweigert.", name);
    }
  } finally {
    await own.stop();
  }
  assert.equal(fs.readFileSync(path.join(home, ".ssh", "authorized_keys"), "utf8"), key);
  assert.deepEqual(fs.readdirSync(home).sort(), [".ssh", "Spiele", "game.swf"]);
  fs.rmSync(home, { recursive: true });
  return error.replace(/^.*scores-web: /s, "") + "; Spiele/Zähler/game.swf plays and keeps t.txt";
}

// Games linked into one folder: the link's target is the movie, and its
// folder is the one served and written.
async function linkedMovie() {
  const real = path.join(root, "real-game");
  const shelf = path.join(root, "shelf");
  fs.mkdirSync(real, { recursive: true });
  fs.mkdirSync(shelf, { recursive: true });
  fs.writeFileSync(path.join(real, "game.swf"), Buffer.from("FWS\x05 a linked movie", "latin1"));
  fs.symlinkSync(path.join(real, "game.swf"), path.join(shelf, "linked.swf"));
  const s = await start(scoresWeb, path.join(shelf, "linked.swf"));
  try {
    const movie = await request(s, "GET", `/${s.secret}/game.swf`);
    assert.equal(movie.status, 200, "the real movie is served");
    assert.equal(movie.body, "FWS\x05 a linked movie");
    const page = await request(s, "GET", `/${s.secret}/`);
    assert.ok(page.body.includes("game.swf"), "the page loads the real movie's name");
    const a = await command(s, ["scores.exe", "hs_eintrag", "linked.txt", "Anna", "5"].join(TAB));
    assert.deepEqual(JSON.parse(a.body), entered);
    assert.ok(fs.existsSync(path.join(real, "linked.txt")), "the table lands in the real folder");
    assert.ok(!fs.existsSync(path.join(shelf, "linked.txt")));
    assert.equal(s.stderr(), `scores-web: the tables are kept in ${fs.realpathSync(real)}\n`);
  } finally {
    await s.stop();
  }
  return `game.swf 200 from the real folder, the table written there, stderr names it`;
}

// The classic shared score file: a table every player may write in a game
// folder no player may add to. It is rewritten in place, keeping its inode,
// owner and mode, and no kept copy is made. As root the server runs as
// nobody (root may add to any folder), from a copy of the program beside a
// stand-in Ruffle where nobody can reach them.
async function sharedScoreFile() {
  const base = fs.mkdtempSync(path.join(os.tmpdir(), "scores-shared-"));
  const asRoot = process.getuid() === 0;
  const game = path.join(base, "game");
  const table = path.join(game, "highscores.txt");
  try {
    fs.chmodSync(base, 0o755);
    fs.mkdirSync(path.join(base, "bin"));
    fs.copyFileSync(scoresWeb, path.join(base, "bin", "scores-web"));
    fs.chmodSync(path.join(base, "bin", "scores-web"), 0o755);
    fs.mkdirSync(path.join(base, "share", "scores", "ruffle"), { recursive: true });
    fs.writeFileSync(path.join(base, "share", "scores", "ruffle", "ruffle.js"), "");
    // Where a kept copy would go, were the table taken for one that cannot
    // be written: open to the server, so that such a mistake shows.
    const data = path.join(base, "data");
    fs.mkdirSync(data, { mode: 0o777 });
    fs.chmodSync(data, 0o777);
    fs.mkdirSync(game);
    fs.writeFileSync(path.join(game, "game.swf"), Buffer.from("FWS\x05 a shared game", "latin1"));
    fs.writeFileSync(table, Array.from({ length: 100 }, (_, i) => `&n${i + 1}=&p${i + 1}=0&d${i + 1}=\r\n`).join(""));
    fs.chmodSync(table, 0o666);
    if (!asRoot) fs.chmodSync(game, 0o555);
    const before = fs.statSync(table);
    const s = await start(path.join(base, "bin", "scores-web"), path.join(game, "game.swf"), [],
      { env: { ...process.env, HOME: data, XDG_DATA_HOME: data }, ...(asRoot ? { uid: 65534, gid: 65534 } : {}) });
    try {
      const a = await command(s, ["scores.exe", "hs_eintrag", "highscores.txt", "Anna", "120"].join(TAB));
      assert.deepEqual(JSON.parse(a.body), entered);
    } finally {
      await s.stop();
    }
    const after = fs.statSync(table);
    assert.deepEqual([after.ino, after.uid, after.mode], [before.ino, before.uid, before.mode], "the table was replaced");
    assert.match(fs.readFileSync(table, "latin1"), /^&n1=Anna&p1=120&/);
    assert.deepEqual(fs.readdirSync(game).sort(), ["game.swf", "highscores.txt"]);
    assert.deepEqual(fs.readdirSync(data), [], "a kept copy was made");
  } finally {
    if (!asRoot) fs.chmodSync(game, 0o755);
    fs.rmSync(base, { recursive: true, force: true });
  }
  return `entered in place${asRoot ? " by nobody" : ""}: the same inode, owner and mode; no kept copy`;
}

// A stop while commands wait: the one under way ends (here after the
// lock's wait), the queued ones are answered 503 and run never, the server
// ends with 0.
async function stopWhileCommandsWait() {
  const s = await start(scoresWeb, path.join(folder, "game.swf"));
  const holder = await holdLock(folder);
  try {
    const entry = (name) => command(s, ["scores.exe", "hs_eintrag", name, "Anna", "5"].join(TAB));
    const first = entry("stop-first.txt");
    await pause(300);
    const queued = [entry("stop-a.txt"), entry("stop-b.txt")];
    await pause(300);
    const { code } = await s.stop();
    assert.equal(code, 0);
    const a = await first;
    // Where it had not reached the server before the stop: refused or closed.
    assert.ok(a.status === 503 || a.status === 0 || JSON.stringify(JSON.parse(a.body)) === JSON.stringify(waitedOut),
      `the command under way: ${a.status} ${a.body}`);
    const rest = await Promise.all(queued);
    for (const q of rest) assert.ok(q.status === 503 || q.status === 0, `a queued command: ${q.status} ${q.body}`);
    for (const name of ["stop-first.txt", "stop-a.txt", "stop-b.txt"]) assert.ok(!fs.existsSync(path.join(folder, name)), name);
    return `exit 0; the command under way ${a.status} ${a.body.trim()}, the queued ${rest.map((q) => q.status || "closed").join(", ")}`;
  } finally {
    holder.kill("SIGKILL");
    s.child.kill("SIGKILL");
  }
}

async function main() {
  let failed = 0;
  const report = (ok, name, text) => {
    if (!ok) failed++;
    console.log(`${ok ? "ok  " : "FAIL"} ${name}: ${text}`);
  };
  // A case passes when run returns what the server answered, and fails
  // with what it threw.
  const check = async (name, run) => {
    try {
      report(true, name, await run());
    } catch (error) {
      report(false, name, error.message);
    }
  };
  prepare();
  const server = await start(scoresWeb, path.join(folder, "game.swf"), [], { cwd: root });
  for (const [name, run] of cases) await check(name, () => run(server));

  await check("the socket is bound to 127.0.0.1 only", async () => {
    const listeners = tcpListeners(server.port);
    assert.deepEqual(listeners, [`tcp 0100007F:${server.port.toString(16).toUpperCase().padStart(4, "0")}`]);
    assert.equal(await connects("127.0.0.2", server.port), false, "127.0.0.2 gets no connection");
    return `${listeners.join(", ")}; 127.0.0.2 refused`;
  });
  await check("a second server on the same port: a clear error", async () => {
    const second = await start(scoresWeb, path.join(folder, "game.swf"), ["--port", String(server.port)])
      .then(async (s) => { await s.stop(); return null; }, (error) => error.message);
    assert.ok(second && /in use/.test(second), String(second));
    await stillAnswers(server);
    return second;
  });
  await check("--port N again at once after a stop, twice, with the browser's connection kept alive", async () => {
    // A port found free now; each server on it is stopped while a client
    // holds a kept-alive connection to it, and the next one takes it at once.
    const probe = await start(scoresWeb, path.join(folder, "game.swf"));
    const port = probe.port;
    await probe.stop();
    const said = [];
    for (let round = 1; round <= 3; round++) {
      const s = await start(scoresWeb, path.join(folder, "game.swf"), ["--port", String(port)]);
      assert.equal(s.port, port);
      const kept = net.connect({ port, host: "127.0.0.1" });
      kept.on("error", () => {});
      const answered = new Promise((resolve) => kept.once("data", resolve));
      kept.write(`GET /${s.secret}/ HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nConnection: keep-alive\r\n\r\n`);
      await answered;
      const { code } = await s.stop();
      kept.destroy();
      assert.equal(code, 0);
      said.push(`start ${round} on ${port}`);
    }
    return said.join(", ");
  });
  await check("--open: the secret on no command line, a private page, a browser that signals can stop", openTheBrowser);
  await check("movies refused at start, each with its reason", badMovies);
  await check("a movie in the home: refused at start, the home's files untouched", movieInTheHome);
  await check("a linked movie: its real folder is served and holds the tables", linkedMovie);
  await check("the shared score file: a writable table in a folder that takes no new file", sharedScoreFile);
  await check("SIGTERM while commands wait: the one under way finishes, the queued ones get 503", stopWhileCommandsWait);

  for (const signal of ["SIGINT", "SIGHUP", "SIGTERM"]) {
    const s = signal === "SIGTERM" ? server : await start(scoresWeb, path.join(folder, "game.swf"));
    const { code } = await s.stop(signal);
    report(code === 0, `${signal} ends the server`, `exit code ${code}`);
  }
  assert.ok(!fs.existsSync(path.join(root, "pwned")));
  if (failed) {
    console.log(`${failed} safety case(s) failed`);
    process.exit(1);
  }
}

main().catch((error) => { console.error(error); process.exit(1); });
